/*
 * Checks what single keys do to the text, cursor, view and screen, and how the editor shares each
 * key with its caller. A set-up call draws the window and reads no key; after that, a call acts on
 * the key handed to it and then returns the next one, so the effect of an ordinary key shows one
 * call after it arrives. Tests step through these calls by hand or queue keys and let Run do it.
 * The params record carries the cursor, view and modes between calls and from one table case to
 * the next, so the loops set the fields they depend on and close each session before opening
 * another.
 */
#include <gtest/gtest.h>

#include "tests/interview/qedit_test_support.h"

namespace vd::qedit_test {
namespace {

class QEditKeys : public EditorSession {};

TEST_F(QEditKeys, SetUpClampsTheRecordAndTakesTheCorner) {
  // The fields the editor clamps, in the order checked below.
  struct Fields {
    // The cases below fill these by position, so a change of order here changes what their numbers
    // mean.
    int rows, cols, wrap, tab, cursorLine, cursorCol, firstLine, firstCol;
  };
  struct Case {
    const char* name;
    int frame;
    Fields in, want;
    int wantTop, wantLeft;
  };
  // Everything but the tab width is beyond its limit. The text has six lines, so both line numbers
  // come down to 6, while the margin and both column numbers stop at 255.
  const Fields large = {40, 90, 300, 8, 99, 400, 50, 300};
  // A margin of 5 is raised to 10, but 0 is left alone because it means no margin.
  const Case cases[] = {
      {"raised", 0, {1, 5, 5, 0, 0, 0, 0, 0}, {3, 11, 10, 1, 1, 1, 1, 1}, 15, 4},
      // Rows 15..25, columns 4..80.
      {"lowered", 0, large, {11, 77, 255, 8, 6, 255, 6, 255}, 15, 4},
      // Rows 16..24 and columns 5..79: the bottom border on 25, the right one on 80.
      {"framed", 1, large, {9, 75, 255, 8, 6, 255, 6, 255}, 16, 5},
      // A fresh record: no margin.
      {"no wrap", 0, {0, 0, 0, 0, 1, 1, 1, 1}, {3, 11, 0, 1, 1, 1, 1, 1}, 15, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set-up writes the clamped values back into the record, so each case needs a fresh one.
    params = EditorParams{};
    params.FrameFlag = c.frame;
    params.Rows = c.in.rows;
    params.Cols = c.in.cols;
    params.WrapColumn = c.in.wrap;
    params.TabWidth = c.in.tab;
    params.CursorLine = c.in.cursorLine;
    params.CursorColumn = c.in.cursorCol;
    params.FirstLine = c.in.firstLine;
    params.FirstColumn = c.in.firstCol;
    // A leftover status, which set-up has to clear.
    params.EditStatus = 2;
    Open(15, 4);
    // Set-up moves the action on by itself, so the next call edits. Close puts it back, and the
    // same variables can then serve the next case.
    EXPECT_EQ(action, kEditStep);
    EXPECT_TRUE(key.empty());
    EXPECT_EQ(params.EditStatus, 0);
    EXPECT_EQ(params.Rows, c.want.rows);
    EXPECT_EQ(params.Cols, c.want.cols);
    EXPECT_EQ(params.WrapColumn, c.want.wrap);
    EXPECT_EQ(params.TabWidth, c.want.tab);
    EXPECT_EQ(params.CursorLine, c.want.cursorLine);
    EXPECT_EQ(params.CursorColumn, c.want.cursorCol);
    EXPECT_EQ(params.FirstLine, c.want.firstLine);
    EXPECT_EQ(params.FirstColumn, c.want.firstCol);
    // With a frame the border takes the corner cell, so the text starts one row down and one
    // column in: 16 and 5 for a corner at 15 and 4.
    EXPECT_EQ(params.TopRow, c.wantTop);
    EXPECT_EQ(params.LeftColumn, c.wantLeft);
    Close();
    EXPECT_EQ(action, kEditSetUp);
  }
}

TEST_F(QEditKeys, CursorShapeFollowsInsertStateAndAdapter) {
  int start = 0, end = 0;
  // Here 1 means overwriting and 0 inserting, so the Ins key below brings the value to 0.
  params.InsertState = 1;
  Open();
  screen.CursorShape(start, end);
  EXPECT_EQ(start, 11);
  EXPECT_EQ(end, 12);
  Keys({key::kIns});
  Run();
  EXPECT_EQ(params.InsertState, 0);
  screen.CursorShape(start, end);
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 13);
  Close();
  // The adapter is changed between sessions, so the new set-up chooses the shape: overwriting now
  // gives 6 to 7 instead of 11 to 12.
  screen.SetDisplayAdapter(3);
  params.InsertState = 1;
  Open();
  screen.CursorShape(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 7);
}

TEST_F(QEditKeys, EveryKeyGoesToTheCallerBeforeTheEditorActs) {
  Open();
  terminal.Type("ab");
  // Returns the a without touching the text. The caller can keep, replace or pass back the key,
  // and the next call acts on whatever the variable then holds.
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(key, "a");
  EXPECT_EQ(lines[0], "");  // not yet acted on
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(key, "b");
  EXPECT_EQ(params.Changed, -1);
  EXPECT_EQ(params.LinesUsed, 1);
  // A key the caller keeps is never acted on; one passed back that the editor does
  // not use sets KeyNotUsed.
  terminal.Key(key::kEnter);
  // Acts on the b left from the call before, then brings in the Enter.
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(lines[0], "ab");
  terminal.Key(key::kF5);
  // Putting a tab in place of the Enter means the line is never split; the tab is the key the
  // editor finds no use for.
  key = "\t";
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(params.KeyNotUsed, -1);
  EXPECT_EQ(key, EditKey(key::kF5));
  terminal.Key(sentinel);
  // F5 is now the key passed back, and it is not used either.
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(params.KeyNotUsed, -1);
  EXPECT_EQ(lines[0], "ab");
  EXPECT_EQ(EditKeyCode(key), sentinel);
  EXPECT_EQ(EditKeyCode(EditKey(key::kShiftTab)), key::kShiftTab);
  // A key without a character is a NUL followed by a code byte, so the string needs its length
  // given or it would end at once.
  EXPECT_EQ(EditKey(key::kShiftTab), std::string("\0\x0F", 2));
}

TEST_F(QEditKeys, KeysTheEditorDoesNotUseChangeNothingAndSayNotUsed) {
  struct Case {
    const char* name;
    int code;
    int notUsed;
  };
  const Case cases[] = {
      {"tab", key::kTab, -1},       {"ctrl-a", 1, -1},
      {"esc", key::kEsc, -1},       {"ctrl-b", 2, -1},
      {"f5", key::kF5, -1},         {"alt-r", key::kAltR, -1},
      {"a used key", key::kEnd, 0},
  };
  lines[0] = "text";
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key = EditKey(c.code);  // the caller passes the key back
    // Gives the call something to return once it has dealt with the case's own key.
    terminal.Key('z', 0, 10);
    editor.EditText(lines, key, action, params);
    EXPECT_EQ(params.KeyNotUsed, c.notUsed);
    EXPECT_EQ(key, "z");
    EXPECT_EQ(lines, Sized({"text"}));
    // Drops the z, so that no call types it into the text.
    key.clear();
  }
  EXPECT_EQ(params.Changed, 0);
}

TEST_F(QEditKeys, ARecordSpoiledBetweenCallsIsClampedAgain) {
  lines[0] = "some text";
  Open();
  // No set-up follows these changes, so the next ordinary call has to clamp the values before it
  // uses them.
  params.CursorLine = 0;
  params.CursorColumn = 999;
  params.FirstLine = -4;
  params.WrapColumn = -1;
  params.TabWidth = 0;
  Type("x");
  // Shift-Tab moves by tab stops, so it needs the zero width raised to 1 first.
  Keys({key::kShiftTab});
  Run();
  EXPECT_EQ(params.WrapColumn, 10);
  EXPECT_EQ(params.TabWidth, 1);
  EXPECT_EQ(params.FirstLine, 1);
  EXPECT_GE(params.CursorLine, 1);
  EXPECT_EQ(lines[0], "some text");  // the x went past the margin to a new line
  EXPECT_EQ(params.LinesUsed, 2);
}

TEST_F(QEditKeys, FinishRestoresTheScreenSavedAtSetUp) {
  // Printed before Open, because set-up is what saves the screen under the window. The attribute
  // differs from the editor's 31, so the check covers colours as well as letters.
  screen.PrintAt("backdrop", 15, 4, 0x47);
  lines[0] = "text";
  Open();
  EXPECT_EQ(Row(15, 4, 8), "text    ");
  Close();
  EXPECT_EQ(action, kEditSetUp);
  EXPECT_EQ(Row(15, 4, 8), "backdrop");
  EXPECT_EQ(screen.CellAt(15, 4).attr, 0x47);
}

// One row of a key table: the text, cursor, margin and typing mode to start from, the keys, and
// the text and cursor expected afterwards. Both texts leave out the empty lines at the end, which
// Sized adds.
struct KeyCase {
  const char* name;
  Lines before;
  int line, col;
  int wrap;
  bool insert;
  std::vector<int> keys;
  Lines after;
  int endLine, endCol;
};

class QEditKeyTable : public EditorSession {
 protected:
  // Runs one case in a session of its own. The cases of a test share one fixture, so the text,
  // margin, typing mode, cursor and view are set anew here, or one case would start where the last
  // one stopped.
  void Check(const KeyCase& c) {
    SCOPED_TRACE(c.name);
    passAll = true;
    lines = Sized(c.before);
    params.WrapColumn = c.wrap;
    // The record's flag runs the other way: 0 inserts and 1 overwrites.
    params.InsertState = c.insert ? 0 : 1;
    params.CursorLine = c.line;
    params.CursorColumn = c.col;
    // A case that ends at column 255 has scrolled the view sideways, and the next must not begin
    // there.
    params.FirstLine = params.FirstColumn = 1;
    Open();
    Keys(c.keys);
    Run();
    EXPECT_EQ(lines, Sized(c.after));
    EXPECT_EQ(params.CursorLine, c.endLine);
    EXPECT_EQ(params.CursorColumn, c.endCol);
    Close();
  }
};

TEST_F(QEditKeyTable, Movement) {
  // In the first line, "indented" takes columns 3 to 10 and "words" 12 to 16, so 17 is the first
  // column after the text.
  const Lines text = {"  indented words", "end?", "", "last one"};
  // A margin links the lines: with 42, Left from column 1 goes to column 42 of the line above, and
  // Right from column 42 to column 1 below. Without one the cursor stops at columns 1 and 255. End
  // goes one past the last character, but one further after a question mark: "end?" has four
  // characters and the cursor lands on 6, leaving a blank before the next sentence.
  const KeyCase cases[] = {
      {"left at column 1 with wrap goes up", text, 2, 1, 42, true, {key::kLeft}, text, 1, 42},
      {"left at column 1 of line 1 stays", text, 1, 1, 42, true, {key::kLeft}, text, 1, 1},
      {"left at column 1 without wrap stays", text, 2, 1, 0, true, {key::kLeft}, text, 2, 1},
      {"right past the margin goes down", text, 1, 42, 42, true, {key::kRight}, text, 2, 1},
      {"right without wrap stops at 255", text, 1, 255, 0, true, {key::kRight}, text, 1, 255},
      {"down on line 6 stays", text, 6, 1, 42, true, {key::kDown}, text, 6, 1},
      {"up on line 1 stays", text, 1, 3, 42, true, {key::kUp}, text, 1, 3},
      {"down beyond the lines in use", text, 4, 1, 42, true, {key::kDown, key::kDown}, text, 6, 1},
      {"home to first non-blank", text, 1, 10, 42, true, {key::kHome}, text, 1, 3},
      {"second home to column 1", text, 1, 10, 42, true, {key::kHome, key::kHome}, text, 1, 1},
      {"end after a question mark", text, 2, 1, 42, true, {key::kEnd}, text, 2, 6},
      {"end on an empty line", text, 3, 7, 42, true, {key::kEnd}, text, 3, 1},
      {"end after a word", text, 4, 1, 42, true, {key::kEnd}, text, 4, 9},
      {"ctrl-right to next word", text, 1, 3, 42, true, {key::kCtrlRight}, text, 1, 12},
      {"ctrl-right after the last word", text, 1, 12, 42, true, {key::kCtrlRight}, text, 1, 17},
      {"ctrl-right past the end: next line", text, 1, 17, 42, true, {key::kCtrlRight}, text, 2, 1},
      {"ctrl-right past the end: column 1 of an indented line",
       {"ab", "  cd"},
       1,
       3,
       42,
       true,
       {key::kCtrlRight},
       {"ab", "  cd"},
       2,
       1},
      {"ctrl-right past the last line in use stays",
       {"ab"},
       1,
       3,
       42,
       true,
       {key::kCtrlRight},
       {"ab"},
       1,
       3},
      {"ctrl-left to word start", text, 1, 14, 42, true, {key::kCtrlLeft}, text, 1, 12},
      {"ctrl-left twice", text, 1, 14, 42, true, {key::kCtrlLeft, key::kCtrlLeft}, text, 1, 3},
      {"ctrl-left at column 1: end of previous",
       text,
       2,
       1,
       42,
       true,
       {key::kCtrlLeft},
       text,
       1,
       17},
      {"ctrl-left stops at separators",
       {"a(b)c=d"},
       1,
       8,
       42,
       true,
       {key::kCtrlLeft},
       {"a(b)c=d"},
       1,
       7},
  };
  for (const KeyCase& c : cases) Check(c);
}

// Enter splits a line while inserting and while the list has a free line; otherwise it can at most
// move the cursor. In the split case the d at column 7 moves down under the same indent of two,
// and the blank before it goes. Leaving a changed line drops its trailing blanks but not the
// cursor's column: "ab" with two blanks typed is "ab" again, with the cursor still on column 5.
TEST_F(QEditKeyTable, Editing) {
  // Joining with Backspace adds spacing to suit the end of the upper line: none after a blank, one
  // blank after a word, two after a full stop. "the end." has 8 characters, so "More" starts at
  // column 11. Shift-Tab goes back to column 9 or 1: from 10 it removes the i, from 5 it removes
  // abcd, and in overwrite it only moves. The bare numbers are control keys, coded by the letter's
  // place in the alphabet: 25 is Ctrl-Y, 14 Ctrl-N, 16 Ctrl-P.
  const KeyCase cases[] = {
      {"type inserts", {"ac"}, 1, 2, 42, true, {'b'}, {"abc"}, 1, 3},
      {"type overwrites", {"ac"}, 1, 2, 42, false, {'b'}, {"ab"}, 1, 3},
      {"type beyond the end fills blanks", {"a"}, 1, 4, 42, true, {'b'}, {"a  b"}, 1, 5},
      {"end on empty line then type", {""}, 1, 9, 42, true, {key::kEnd, 'x'}, {"x"}, 1, 2},
      {"del deletes at the cursor", {"abc"}, 1, 2, 0, true, {key::kDel}, {"ac"}, 1, 2},
      {"del beyond the end joins",
       {"ab", "  cd", "ef"},
       1,
       4,
       0,
       true,
       {key::kDel},
       {"ab cd", "ef"},
       1,
       4},
      {"del on the last line's end",
       {"", "", "", "", "", "ab"},
       6,
       3,
       0,
       true,
       {key::kDel},
       {"", "", "", "", "", "ab"},
       6,
       3},
      {"backspace in insert", {"abc"}, 1, 3, 0, true, {key::kBackspace}, {"ac"}, 1, 2},
      {"backspace in overwrite blanks", {"abc"}, 1, 3, 0, false, {key::kBackspace}, {"a c"}, 1, 2},
      {"backspace in overwrite removes last",
       {"abc"},
       1,
       4,
       0,
       false,
       {key::kBackspace},
       {"ab"},
       1,
       3},
      {"backspace joins after a full stop",
       {"the end.", "More"},
       2,
       1,
       42,
       true,
       {key::kBackspace},
       {"the end.  More"},
       1,
       11},
      {"backspace joins after a blank",
       {"words ", "more"},
       2,
       1,
       0,
       true,
       {key::kBackspace},
       {"words more"},
       1,
       7},
      {"backspace joins after a word",
       {"word", "more"},
       2,
       1,
       0,
       true,
       {key::kBackspace},
       {"word more"},
       1,
       6},
      {"enter splits and indents",
       {"  abc def"},
       1,
       7,
       42,
       true,
       {key::kEnter},
       {"  abc", "  def"},
       2,
       3},
      {"enter in overwrite never splits",
       {"  abc def", "x"},
       1,
       7,
       42,
       false,
       {key::kEnter},
       {"  abc def", "x"},
       2,
       3},
      {"enter on an empty line keeps the column",
       {"", "x"},
       1,
       5,
       42,
       false,
       {key::kEnter},
       {"", "x"},
       2,
       5},
      {"enter on line N does nothing",
       {"a", "b", "c", "d", "e", "f"},
       6,
       1,
       42,
       true,
       {key::kEnter},
       {"a", "b", "c", "d", "e", "f"},
       6,
       1},
      {"enter with all lines in use moves only",
       {"a b", "b", "c", "d", "e", "f"},
       1,
       2,
       42,
       true,
       {key::kEnter},
       {"a b", "b", "c", "d", "e", "f"},
       2,
       1},
      {"shift-tab 10 to 9 deleting",
       {"abcdefghijkl"},
       1,
       10,
       0,
       true,
       {key::kShiftTab},
       {"abcdefghjkl"},
       1,
       9},
      {"shift-tab 5 to 1", {"abcdefgh"}, 1, 5, 0, true, {key::kShiftTab}, {"efgh"}, 1, 1},
      {"shift-tab 3 to 1 in overwrite",
       {"abcdefgh"},
       1,
       3,
       0,
       false,
       {key::kShiftTab},
       {"abcdefgh"},
       1,
       1},
      {"shift-tab at 1 stays", {"ab"}, 1, 1, 0, true, {key::kShiftTab}, {"ab"}, 1, 1},
      {"shift-tab beyond the end only moves",
       {"ab"},
       1,
       10,
       0,
       true,
       {key::kShiftTab},
       {"ab"},
       1,
       9},
      {"ctrl-y deletes the line", {"a", "b", "c"}, 2, 1, 0, true, {25}, {"a", "c"}, 2, 1},
      {"ctrl-y below the text does nothing", {"a"}, 3, 1, 0, true, {25}, {"a"}, 3, 1},
      {"ctrl-n inserts a line", {"a", "b"}, 2, 1, 0, true, {14}, {"a", "", "b"}, 2, 1},
      {"ctrl-p takes a control character", {""}, 1, 1, 0, true, {16, 2}, {"\x02"}, 1, 2},
      {"leaving a changed line drops trailing blanks",
       {"ab"},
       1,
       3,
       0,
       true,
       {' ', ' ', key::kDown},
       {"ab"},
       2,
       5},
      {"an unchanged line keeps its blanks",
       {"ab  ", "c"},
       1,
       1,
       0,
       true,
       {key::kDown},
       {"ab  ", "c"},
       2,
       1},
  };
  for (const KeyCase& c : cases) Check(c);
}

TEST_F(QEditKeyTable, Paging) {
  // Twenty lines are more than the six rows in view, so there is somewhere to page to.
  lines.assign(20, "");
  for (int i = 0; i < 20; ++i) lines[static_cast<size_t>(i)] = "line " + std::to_string(i + 1);
  params.WrapColumn = 0;
  struct PageCase {
    const char* name;
    int firstLine, line;
    std::vector<int> keys;
    int wantFirst, wantLine, wantCol;
  };
  const PageCase cases[] = {
      {"pgdn moves view and cursor", 1, 2, {key::kPgDn}, 7, 8, 1},
      {"pgdn near the end shows the last rows", 10, 12, {key::kPgDn}, 15, 17, 1},
      {"pgup", 10, 12, {key::kPgUp}, 4, 6, 1},
      {"pgup not below line 1", 3, 5, {key::kPgUp}, 1, 3, 1},
      {"pgup at the top does nothing", 1, 3, {key::kPgUp}, 1, 3, 1},
      {"ctrl-pgup", 10, 12, {key::kCtrlPgUp}, 1, 1, 1},
      {"ctrl-pgdn to the end of the last line", 1, 1, {key::kCtrlPgDn}, 15, 20, 8},
      {"ctrl-home and ctrl-end", 5, 7, {key::kCtrlEnd}, 5, 10, 1},
      {"ctrl-home", 5, 7, {key::kCtrlHome}, 5, 5, 1},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    params.FirstLine = c.firstLine;
    params.CursorLine = c.line;
    params.CursorColumn = 1;
    params.FirstColumn = 1;
    Open();
    Keys(c.keys);
    Run();
    EXPECT_EQ(params.FirstLine, c.wantFirst);
    EXPECT_EQ(params.CursorLine, c.wantLine);
    EXPECT_EQ(params.CursorColumn, c.wantCol);
    // Padded to seven cells because a one-digit line number leaves the last one blank.
    EXPECT_EQ(Row(15, 4, 7), Pad("line " + std::to_string(c.wantFirst), 7));
    Close();
  }
}

TEST_F(QEditKeys, TheSameArrowWaitingMovesTwoStepsForOneKey) {
  lines[0] = "abcdefgh";
  params.CursorColumn = 1;
  Open();
  terminal.Key(key::kRight, 0, 10);
  terminal.Key(key::kRight);  // already waiting when the first is acted on
  terminal.Key(key::kLeft, 0, 10);
  terminal.Key(sentinel, 0, 10);
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(EditKeyCode(key), key::kRight);
  // Acts on the first Right and takes the waiting one with it, from column 1 to 3, then waits for
  // the Left.
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(params.CursorColumn, 3);
  EXPECT_EQ(EditKeyCode(key), key::kLeft);  // the second Right never reached the caller
  // No second Left is waiting, so this is a single step, from 3 to 2.
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(params.CursorColumn, 2);
  EXPECT_EQ(EditKeyCode(key), sentinel);
}

TEST_F(QEditKeys, TypingOverwritesOneCellAndScrollingMovesCells) {
  for (int i = 0; i < 6; ++i) lines[static_cast<size_t>(i)] = "row " + std::to_string(i + 1);
  lines.resize(10);
  // A seventh line gives the six-row view something to scroll to.
  lines[6] = "row 7";
  params.InsertState = 1;
  Open();
  // A mark the editor would overwrite if it redrew more than the typed cell.
  screen.PrintAt("#", 15, 6, 31);
  // Overwrites the r alone. Redrawing the whole row would put the w back where the mark stands.
  Type("R");
  Run();
  EXPECT_EQ(Row(15, 4, 5), "Ro# 1");
  // Scrolling one row down moves the kept rows (the mark moves up with row 2's
  // cells) and draws only the uncovered row.
  screen.PrintAt("@", 16, 10, 31);
  // The editor takes its cursor from the record on the next call, so this puts it on the last row
  // in view and one Down has to scroll.
  params.CursorLine = 6;
  Keys({key::kDown});
  Run();
  EXPECT_EQ(params.FirstLine, 2);
  EXPECT_EQ(screen.CellAt(15, 10).ch, '@');
  EXPECT_EQ(Row(20, 4, 5), "row 7");
  EXPECT_EQ(screen.CursorRow(), 20);
}

TEST_F(QEditKeys, ALongLineWithoutWrapScrollsSideways) {
  params.WrapColumn = 0;
  Open();
  const std::string text(82, 'x');
  // That makes 82 characters, so the cursor ends on column 83.
  Type(text.substr(0, 81) + "y");
  Run();
  EXPECT_EQ(lines[0], text.substr(0, 81) + "y");
  EXPECT_EQ(params.CursorColumn, 83);
  EXPECT_EQ(params.FirstColumn, 41);
  // The first 40 columns are out of view, so column 82 is drawn 41 cells to the right of the left
  // edge at 4, and the cursor one cell further.
  EXPECT_EQ(screen.CellAt(15, 4 + 81 - 40).ch, 'y');
  EXPECT_EQ(screen.CursorCol(), 4 + 42);
}

TEST_F(QEditKeys, ModalUseEndsOnTabAndTakesCtrlPControls) {
  screen.PrintAt("under", 15, 4, 7);
  terminal.Type("ab");
  terminal.Key(key::kCtrlP);
  terminal.Key(1);  // Ctrl-P Ctrl-A: character 1 in the text, not the end
  terminal.Key(key::kTab);
  lines[2] = std::string(30, 'a') + " " + std::string(20, 'b');  // re-wrapped at the start
  // In this mode one call sets up, edits and finishes, so all the keys have to be queued before
  // it.
  action = kEditModal;
  screen.Locate(15, 4);
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(lines, Sized({"ab\x01", "", std::string(30, 'a'), std::string(20, 'b')}));
  EXPECT_EQ(key, "\t");
  EXPECT_EQ(action, kEditSetUp);
  EXPECT_EQ(Row(15, 4, 5), "under");
}

TEST_F(QEditKeys, AnIdleEditorBlocksInsteadOfPolling) {
  Open();
  terminal.Key('a', 0, 60000);  // a minute of nothing, then a key
  const int64_t start = clock.NowMs();
  // Counting starts here, so the work done by Open is left out.
  recorder.Reset();
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(key, "a");
  EXPECT_EQ(clock.NowMs(), start + 60000);
  EXPECT_LE(recorder.calls, 3);
  // A single blocking wait covers the whole minute. The limit of 3 calls above leaves room for a
  // few short checks but not for a polling loop.
  EXPECT_EQ(recorder.blocking, 1);
}

TEST_F(QEditKeys, AKeyTrapSeesEveryKeyAndCanTakeIt) {
  // F10 takes over as the key that stops Run. The trap sees it too, so it closes the list of seen
  // keys.
  sentinel = key::kF10;
  // Keeps a screen for every recorded call, so the one that follows the trap can be found by its
  // index.
  recorder.keep = RecordingTerminal::Keep::kEvery;
  std::vector<int> seen;
  int wait = -1;  // the wait after F1 was taken
  editor.SetKeyTrap([&](int code, int) {
    seen.push_back(code);
    if (code != key::kF1) return KeyTrapAction::kPass;
    screen.PrintAt("HELP", 1, 1, 112);  // the caller's own window, closed again
    screen.PrintAt("    ", 1, 1, 7);
    // Leaves the cursor outside the text; the editor has to bring it back before it waits again.
    screen.Locate(1, 1);
    // The number of calls so far is also the index of the next screen to be kept, the first after
    // the trap returns.
    wait = recorder.calls;
    return KeyTrapAction::kTaken;
  });
  Open();
  Type("a");
  terminal.Key(key::kF1, 0, 10);
  Type("b");
  terminal.Key(key::kRight, 0, 10);
  terminal.Key(key::kRight);  // taken by the double step of the first Right
  Run();
  // The second Right is shown to the trap although the double step used it up and it never became
  // a key of its own for the caller.
  EXPECT_EQ(seen, (std::vector<int>{'a', key::kF1, 'b', key::kRight, key::kRight, key::kF10}));
  EXPECT_EQ(lines[0], "ab");
  // Typing two letters puts the cursor on column 3, and the double step adds two.
  EXPECT_EQ(params.CursorColumn, 5);
  EXPECT_FALSE(editor.ReturnedByTrap());
  // The editor's help never opened, and its cursor was back in the text for the
  // wait after the trap.
  for (const ScreenBuffer& s : recorder.screens) EXPECT_NE(s.at(2, 22).ch, 0xC9);
  // Stops the test here if no such screen was kept, since the next lines index it.
  ASSERT_GT(recorder.screens.size(), static_cast<size_t>(wait));
  EXPECT_EQ(recorder.screens[static_cast<size_t>(wait)].cursor.row, 15);
  // Screen column 5 is text column 2, just after the a, the one letter typed before F1.
  EXPECT_EQ(recorder.screens[static_cast<size_t>(wait)].cursor.col, 5);
}

TEST_F(QEditKeys, AKeyTrapCanReturnAKeyToTheCaller) {
  editor.SetKeyTrap([](int code, int) {
    return code == key::kF1 ? KeyTrapAction::kReturn : KeyTrapAction::kPass;
  });
  // Polled: the key comes back marked as the trap's, and a key the trap passes does not.
  Open();
  terminal.Key(key::kF1, 0, 10);
  terminal.Key('x', 0, 10);
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(EditKeyCode(key), key::kF1);
  EXPECT_TRUE(editor.ReturnedByTrap());
  // Without this the F1 would be passed back to the editor and acted on by the next call.
  key.clear();
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(key, "x");
  EXPECT_FALSE(editor.ReturnedByTrap());
  Close();

  // Modal: the trapped key ends editing, the screen restored.
  lines = Sized({});
  screen.PrintAt("under", 15, 4, 7);
  Type("ab");
  terminal.Key(key::kF1, 0, 10);
  // These letters are never typed: the trapped F1 ends the call first, so the line is "ab" and not
  // "abcd".
  Type("cd");
  action = kEditModal;
  screen.Locate(15, 4);
  editor.EditText(lines, key, action, params);
  EXPECT_EQ(EditKeyCode(key), key::kF1);
  EXPECT_TRUE(editor.ReturnedByTrap());
  EXPECT_EQ(action, kEditSetUp);
  EXPECT_EQ(lines[0], "ab");
  EXPECT_EQ(Row(15, 4, 5), "under");
}

TEST_F(QEditKeys, LowMemoryRefusesTypingWithTheBell) {
  // The budget leaves room for one more character beside "ab", so the x goes in and the y and z
  // are refused.
  QEdit tight{platform, 6 * 2 + 1280 + 262};
  lines[0] = "ab";
  screen.Locate(15, 4);
  action = kEditSetUp;
  tight.EditText(lines, key, action, params);
  terminal.Type("xyz");
  terminal.Key(sentinel);
  // Each key is acted on by the call after the one that returned it, so a fourth call is needed
  // for the z; it also brings back the sentinel.
  for (int i = 0; i < 4; ++i) tight.EditText(lines, key, action, params);
  EXPECT_EQ(EditKeyCode(key), sentinel);
  EXPECT_EQ(lines[0], "xab");
  EXPECT_EQ(params.EditStatus, 1);
  EXPECT_GE(terminal.BeepCount(), 1);
}

}  // namespace
}  // namespace vd::qedit_test
