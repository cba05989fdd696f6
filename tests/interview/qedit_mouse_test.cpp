/*
 * Scripted mouse events are queued on a headless terminal and the resulting cursor, marking, frame
 * and help window are checked. Events carry a delay in milliseconds and take effect once Step or
 * Run calls EditText; the clock is fake, so a button held for seconds costs no real time. A framed
 * fixture builds on the bare text area, while the help has a fixture of its own. Params, lines and
 * key live on between calls, so the loops that reopen the editor reset what a previous case
 * changed and close it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/interview/qedit_test_support.h"

namespace vd::qedit_test {
namespace {

// Both keys start with a NUL byte, so the length is given explicitly; built from the bare literal,
// the string would end at that byte and be empty.
const std::string kMouseKey("\0\x03", 2);
const std::string kMouseMarkedKey("\0\x04", 2);

// The number in the text tells which line a scrolled window shows. A count of 20 exceeds the six
// rows of the window, so there is something to scroll.
Lines Numbered(int count) {
  Lines out;
  for (int i = 1; i <= count; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

// The bare text area of the interview: rows 15..20, columns 4..46.
class QEditMouse : public EditorSession {
 protected:
  // The base SetUp has to run first, because it fills params with the interview's values and would
  // overwrite the WrapColumn of 0 with 42. The three lines have eight letters each, so a letter
  // identifies both its line and its column.
  void SetUp() override {
    EditorSession::SetUp();
    params.WrapColumn = 0;
    lines = Sized({"abcdefgh", "ijklmnop", "qrstuvwx"});
  }
  // One polled call, the returned key passed back by the next.
  std::string Step() {
    // EditText takes key as input and leaves its answer in the same string. A test that stops
    // stepping must clear it if the last key is not to be handed back.
    editor.EditText(lines, key, action, params);
    return key;
  }
  // Reads the limits within which the pointer may move, which the confinement test compares before
  // and after the release.
  MouseDriverState Mouse() const { return platform.input.SaveMouseState(); }
};

TEST_F(QEditMouse, APressPlacesTheCursorInTheViewAndOutsideGoesToTheCaller) {
  struct Case {
    const char* name;
    int firstLine, firstCol;
    int row, col;
    int wantLine, wantCol;
  };
  const Case cases[] = {
      {"view at the start", 1, 1, 16, 8, 2, 5},
      {"scrolled view", 2, 3, 15, 4, 2, 3},
      {"beyond the end of a line", 1, 1, 15, 30, 1, 27},
      {"below the lines in use", 1, 1, 20, 4, 6, 1},
      {"the window's last cell", 1, 1, 20, 46, 6, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    params.FirstLine = c.firstLine;
    params.FirstColumn = c.firstCol;
    // The starting position (3, 5) differs from each wanted one, so a press that failed to move
    // the cursor would show.
    params.CursorLine = 3;
    params.CursorColumn = 5;
    Open();
    terminal.Click(c.row, c.col);
    EXPECT_EQ(Step(), kMouseKey);
    EXPECT_EQ(params.CursorLine, c.wantLine);
    EXPECT_EQ(params.CursorColumn, c.wantCol);
    EXPECT_EQ(params.MousePresses, 1);
    EXPECT_EQ(params.MouseRow, c.row);
    EXPECT_EQ(params.MouseColumn, c.col);
    EXPECT_EQ(screen.CursorRow(), c.row);
    EXPECT_EQ(screen.CursorCol(), c.col);
    EXPECT_FALSE(editor.Marking());  // a click without movement marks nothing
    // A press outside the window is the caller's, with its cell left in the record.
    terminal.Click(3, 70);
    // This call hands the first press back and goes on to the second. The cursor must stay where
    // the first press put it, since the outside cell goes into MouseRow and MouseColumn alone.
    EXPECT_EQ(Step(), "\x01");
    EXPECT_EQ(params.MouseRow, 3);
    EXPECT_EQ(params.MouseColumn, 70);
    EXPECT_EQ(params.CursorLine, c.wantLine);
    EXPECT_EQ(params.CursorColumn, c.wantCol);
    EXPECT_EQ(lines, Sized({"abcdefgh", "ijklmnop", "qrstuvwx"}));
    // The caller has dealt with the outside press, so it is dropped here instead of going back to
    // the editor with Close.
    key.clear();
    Close();
  }
}

// The direction of the first move fixes the mode for the whole drag: sideways gives a column
// block, downwards a stream that runs on from line to line. The second move then goes the other
// way, which proves that the mode does not change. Del finally cuts the block, so the paste buffer
// shows exactly which characters were marked.
TEST_F(QEditMouse, TheFirstDragMoveChoosesColumnOrStreamMarking) {
  struct Case {
    const char* name;
    int pressCol;  // on row 15
    int firstRow, firstCol, secondRow, secondCol;
    bool column;
    Lines marks;  // rows 15..17, columns 4..11: # reversed
    Lines buffer, after;
    int wantCol;
  };
  // Dragging right leaves out the cell under the pointer: from screen column 5 to 8 marks 5..7,
  // "bcd". Dragging left takes in the pressed cell as well: from 8 to 6 marks 6..8, "cde". The
  // stream runs from "b" to the end of its line and up to, not including, "l".
  const Case cases[] = {
      {"right first: a column",
       5,
       15,
       8,
       17,
       8,
       true,
       {".###....", ".###....", ".###...."},
       {"bcd", "jkl", "rst"},
       Sized({"aefgh", "imnop", "quvwx"}),
       2},
      {"left first: a column",
       8,
       15,
       6,
       17,
       6,
       true,
       {"..###...", "..###...", "..###..."},
       {"cde", "klm", "stu"},
       Sized({"abfgh", "ijnop", "qrvwx"}),
       3},
      {"down first: a stream ('sentence')",
       5,
       16,
       5,
       16,
       7,
       false,
       {".#######", "###.....", "........"},
       {"bcdefgh", "ijk"},
       Sized({"almnop", "qrstuvwx"}),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Del of the previous case cut the text, so it is built anew.
    lines = Sized({"abcdefgh", "ijklmnop", "qrstuvwx"});
    params.CursorLine = params.CursorColumn = 1;
    Open();
    terminal.Press(15, c.pressCol, button::kLeft, 10);
    terminal.Move(c.firstRow, c.firstCol, button::kLeft, 10);
    terminal.Move(c.secondRow, c.secondCol, button::kLeft, 10);
    // One Step handles one event: the press, the first move, the second move. Marking begins with
    // the first move, hence the different key from the second call on.
    EXPECT_EQ(Step(), kMouseKey);
    EXPECT_FALSE(editor.Marking());
    EXPECT_EQ(Step(), kMouseMarkedKey);
    EXPECT_TRUE(editor.Marking());
    EXPECT_EQ(Step(), kMouseMarkedKey);
    EXPECT_EQ(screen.CursorRow(), c.secondRow);
    EXPECT_EQ(screen.CursorCol(), c.secondCol);
    Lines marks;
    for (int row = 15; row <= 17; ++row) {
      std::string m;
      // Attribute 112 is 0x70, the text colours reversed; it turns the screen into a pattern that
      // can be compared with the table.
      for (int col = 4; col <= 11; ++col) m += screen.CellAt(row, col).attr == 112 ? '#' : '.';
      marks.push_back(m);
    }
    EXPECT_EQ(marks, c.marks);
    // The release is queued ahead of Del, so the drag has ended by the time the block is cut.
    terminal.Release(c.secondRow, c.secondCol, button::kLeft, 10);
    Keys({key::kDel});
    Run();
    EXPECT_FALSE(editor.Marking());
    EXPECT_EQ(editor.PasteBuffer(), c.buffer);
    // The flag uses -1 for true, so a comparison with 1 would fail.
    EXPECT_EQ(params.BlockIsColumn, c.column ? -1 : 0);
    EXPECT_EQ(lines, c.after);
    // After the cut the cursor stands at the block's upper left corner, or at the start of the
    // stream, and not where the pointer was let go.
    EXPECT_EQ(params.CursorLine, 1);
    EXPECT_EQ(params.CursorColumn, c.wantCol);
    Close();
  }
}

TEST_F(QEditMouse, TheHeldButtonConfinesThePointerToTheText) {
  Open();
  terminal.Press(16, 6, button::kLeft, 10);
  terminal.Move(3, 70, button::kLeft, 10);  // far outside: held at the text's corner
  EXPECT_EQ(Step(), kMouseKey);
  EXPECT_EQ(Mouse().rangeTop, 15);
  EXPECT_EQ(Mouse().rangeLeft, 4);
  EXPECT_EQ(Mouse().rangeBottom, 20);
  EXPECT_EQ(Mouse().rangeRight, 46);
  EXPECT_EQ(Step(), kMouseMarkedKey);
  EXPECT_EQ(params.CursorLine, 1);
  EXPECT_EQ(params.CursorColumn, 43);
  EXPECT_EQ(params.FirstColumn, 1);  // limited to the visible text: no scroll
  terminal.Release(15, 46, button::kLeft, 10);
  Run();
  EXPECT_EQ(Mouse().rangeTop, 1);
  EXPECT_EQ(Mouse().rangeLeft, 1);
  EXPECT_EQ(Mouse().rangeBottom, 25);
  EXPECT_EQ(Mouse().rangeRight, 80);
  EXPECT_TRUE(editor.Marking());  // the release leaves the block marked
}

TEST_F(QEditMouse, APressWhileABlockIsMarkedCapturesItAndStartsNoNewMarking) {
  params.CursorLine = params.CursorColumn = 1;
  Open();
  Keys({key::kRight, key::kRight}, mod::kShift);
  Run();
  // An assertion that stops the test, since without a marked block the rest would prove nothing.
  ASSERT_TRUE(editor.Marking());
  terminal.Press(17, 4, button::kLeft, 10);
  terminal.Move(17, 8, button::kLeft, 10);
  terminal.Release(17, 8, button::kLeft, 10);
  Run();
  EXPECT_FALSE(editor.Marking());
  EXPECT_EQ(editor.PasteBuffer(), Lines{"ab"});
  EXPECT_EQ(params.BlockFirstLine, 1);
  EXPECT_EQ(params.CursorLine, 3);
  EXPECT_EQ(params.CursorColumn, 5);
  // A cell within the dragged span keeps the plain text attribute.
  EXPECT_EQ(screen.CellAt(17, 5).attr, 31);
  EXPECT_EQ(lines, Sized({"abcdefgh", "ijklmnop", "qrstuvwx"}));
  EXPECT_TRUE(callerKeys.empty());
}

// While the button is down and nothing happens, the editor must wait for the next event instead of
// polling. The second Step sleeps through the release and returns with the key, 5000 + 10 ms after
// the press.
TEST_F(QEditMouse, AButtonHeldStillBlocksWithoutADeadline) {
  Open();
  terminal.Press(16, 8, button::kLeft, 10);
  terminal.Release(16, 8, button::kLeft, 5000);
  terminal.Key('z', 0, 10);
  EXPECT_EQ(Step(), kMouseKey);
  const int64_t pressed = clock.NowMs();
  // Reset after the press has been handled, so the count covers the held phase alone.
  recorder.Reset();
  EXPECT_EQ(Step(), "z");
  EXPECT_EQ(clock.NowMs(), pressed + 5010);
  EXPECT_LE(recorder.calls, 6);
  // A deadline of -1 waits without limit. The other two allowed values are the clock readings at
  // the press and at the release, so no wait may be set to expire while the button is held.
  for (int64_t deadline : recorder.deadlines) {
    EXPECT_TRUE(deadline == -1 || deadline == pressed || deadline == pressed + 5000);
  }
}

// The framed window at the cursor (5, 10): text rows 6..11, columns 11..53; the
// borders on rows 5 and 12 and columns 10 and 54.
class QEditFrame : public QEditMouse {
 protected:
  // The backdrop's attribute differs from the text's 0x17 and the frame's 0x1F, so a cell the
  // window has given back can be told from one it still covers.
  static constexpr int kBackdrop = 0x47;
  // The base SetUp sets WrapColumn to 0; here it goes back to 42 so that the ruler shows a margin
  // icon.
  void SetUp() override {
    QEditMouse::SetUp();
    params.FrameFlag = 1;
    params.WrapColumn = 42;
    params.TextAttribute = 0x17;  // the frame takes 0x1F
    for (int r = 1; r <= kScreenRows; ++r) screen.PrintAt(std::string(80, '.'), r, 1, kBackdrop);
  }
  // The given position is the frame's upper left corner; the text starts one row down and one
  // column to the right.
  void OpenFrame() { Open(5, 10); }
  // Queues a complete drag and plays it out. Run adds its sentinel key after the release, so it
  // returns with the button up.
  void Drag(int fromRow, int fromCol, int toRow, int toCol) {
    terminal.Press(fromRow, fromCol, button::kLeft, 10);
    terminal.Move(toRow, toCol, button::kLeft, 10);
    terminal.Release(toRow, toCol, button::kLeft, 10);
    Run();
  }
  // Plain ints hold character codes above 127, such as 0xC2, without the negative sign that a
  // signed char would give them.
  struct CellCase {
    int row, col, ch, attr;
  };
  void ExpectCells(const std::vector<CellCase>& cells) {
    for (const CellCase& c : cells) {
      SCOPED_TRACE(::testing::Message() << "cell " << c.row << "," << c.col);
      EXPECT_EQ(screen.CellAt(c.row, c.col).ch, c.ch);
      EXPECT_EQ(screen.CellAt(c.row, c.col).attr, c.attr);
    }
  }
};

// Text column c lies at screen column 10 + c, so the ruler's "1" at 20 stands over text column 10
// and the margin icon at 52 over column 42. Between the arrows, the vertical track covers rows
// 7..10 and the horizontal one columns 20..52.
TEST_F(QEditFrame, TheFrameShowsRulerScrollBarsAndPosition) {
  OpenFrame();
  EXPECT_EQ(params.TopRow, 6);
  EXPECT_EQ(params.LeftColumn, 11);
  ExpectCells({
      {5, 10, 4, 0x1F},                        // top-left resize handle
      {5, 11, 16, 112},                        // ruler position 2: the left-margin mark
      {5, 12, 0xC2, 112},                      // position 3
      {5, 15, 0xC5, 112},                      // position 6
      {5, 20, '1', 112},                       // position 11
      {5, 30, '2', 112},                       // position 21
      {5, 52, 17, 112},                        // position 43: the right-margin icon over column 42
      {5, 53, 0xC2, 112},                      // position 44
      {5, 54, 18, 0x1F},                       // full-size handle
      {6, 10, 0xB3, 0x1F},                     // left border
      {11, 10, 0xB3, 0x1F}, {6, 54, 24, 112},  // up arrow
      {7, 54, 8, 112},                         // vertical thumb (fewer lines in use than rows)
      {8, 54, 0xB0, 112},   {10, 54, 0xB0, 112},     {11, 54, 25, 112},  // down arrow
      {12, 10, 0xC0, 0x1F}, {12, 14, '1', 63},                           // line number, 4 cells
      {12, 15, ':', 48},    {12, 16, '1', 63},                           // column, 3 cells
      {12, 18, ' ', 63},    {12, 19, 27, 112},                           // left arrow
      {12, 20, 8, 112},                                                  // horizontal thumb
      {12, 21, 0xB0, 112},  {12, 52, 0xB0, 112},     {12, 53, 26, 112},  // right arrow
      {12, 54, 4, 0x1F},  // bottom-right resize handle
      {6, 11, 'a', 0x17},   {4, 10, '.', kBackdrop}, {13, 55, '.', kBackdrop},
  });
  EXPECT_EQ(screen.TextAt(12, 11, 8), "   1:1  ");
}

TEST_F(QEditFrame, PositionAndThumbsFollowTheCursorAndOnlyTheyAreRedrawn) {
  lines = Numbered(20);
  params.CursorLine = 10;
  params.CursorColumn = 30;
  OpenFrame();
  EXPECT_EQ(screen.TextAt(12, 11, 8), "  10:30 ");
  ExpectCells({{8, 54, 8, 112},     // row 7 + 10 * 3 / 20
               {12, 43, 8, 112}});  // column 20 + 33 * 30 / 43
  Keys({key::kCtrlPgDn});           // line 20, column 8
  Run();
  EXPECT_EQ(screen.TextAt(12, 11, 8), "  20:8  ");
  // The cells the thumbs have left must show the track character again.
  ExpectCells({{8, 54, 0xB0, 112}, {10, 54, 8, 112}, {12, 43, 0xB0, 112}, {12, 26, 8, 112}});
  // Typing changes the column only: the line number is not written again.
  screen.PrintAt("#", 12, 13, 63);
  Type("x");
  Run();
  EXPECT_EQ(screen.TextAt(12, 11, 8), "  #0:9  ");
}

// The press and the four repeats move the cursor five lines, from 1 to 6. The release at 475 ms
// comes before the repeat due at 500, so that wait is set but yields no step.
TEST_F(QEditFrame, HeldArrowsRepeatOnTheClockWithoutSpinning) {
  lines = Numbered(20);
  params.CursorLine = 1;
  OpenFrame();
  terminal.Press(11, 54, button::kLeft, 10);  // down arrow
  terminal.Release(11, 54, button::kLeft, 475);
  recorder.Reset();
  Run();
  // A step at the press, then after 0.3 s and every 0.05 s: at 300, 350, 400, 450.
  EXPECT_EQ(params.CursorLine, 6);
  // Run ends on the sentinel key, queued 10 ms after the release, which itself comes 475 ms after
  // the press. Subtracting both from the present time gives the moment of the press.
  const int64_t pressedAt = clock.NowMs() - 475 - 10;
  std::vector<int64_t> timed;
  for (int64_t d : recorder.deadlines) {
    // Keeps one copy of each deadline that lies after the press; polls that do not wait into the
    // future drop out.
    if (d > pressedAt && std::find(timed.begin(), timed.end(), d) == timed.end())
      timed.push_back(d);
  }
  const std::vector<int64_t> repeats = {pressedAt + 300, pressedAt + 350, pressedAt + 400,
                                        pressedAt + 450, pressedAt + 500};
  for (int64_t r : repeats) {
    EXPECT_NE(std::find(timed.begin(), timed.end(), r), timed.end()) << "no wait until " << r;
  }
  // Each repeat costs one poll and one timed wait; nothing runs in between.
  EXPECT_LE(recorder.calls, 20);

  // The other arrows: one step for a short click.
  struct Case {
    const char* name;
    int row, col;
    int wantLine, wantCol;
  };
  const Case cases[] = {{"up", 6, 54, 5, 1}, {"right", 12, 53, 5, 2}, {"left", 12, 19, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal.Press(c.row, c.col, button::kLeft, 10);
    terminal.Release(c.row, c.col, button::kLeft, 100);
    Run();
    EXPECT_EQ(params.CursorLine, c.wantLine);
    EXPECT_EQ(params.CursorColumn, c.wantCol);
  }
}

TEST_F(QEditFrame, AnArrowHeldWithThePointerOffItWaitsWithoutADeadline) {
  lines = Numbered(20);
  params.CursorLine = 1;
  OpenFrame();
  terminal.Press(11, 54, button::kLeft, 10);    // down arrow: one step
  terminal.Move(9, 30, button::kLeft, 10);      // off it, held there for 10 s
  terminal.Move(11, 54, button::kLeft, 10000);  // back on it: repeats every 0.05 s
  terminal.Release(11, 54, button::kLeft, 120);
  recorder.Reset();
  Run();
  EXPECT_EQ(params.CursorLine, 4);
  EXPECT_LE(recorder.calls, 20);
}

// Paging moves the view by its six rows, so FirstLine goes from 1 to 7, and the thumb to row 7 + 7
// * 3 / 20 = 8. That places row 7 above the thumb for the second click.
TEST_F(QEditFrame, TheScrollBarsPageAndDragTheThumbs) {
  lines = Numbered(20);
  params.CursorLine = 1;
  OpenFrame();
  terminal.Click(9, 54);  // track below the thumb: PgDn
  Run();
  EXPECT_EQ(params.FirstLine, 7);
  EXPECT_EQ(params.CursorLine, 7);
  EXPECT_EQ(screen.CellAt(8, 54).ch, 8);
  terminal.Click(7, 54);  // above it: PgUp
  Run();
  EXPECT_EQ(params.FirstLine, 1);
  EXPECT_EQ(params.CursorLine, 1);
  // Vertical thumb: line 20 * (row - 7) / 3 + 1, at most the last line in use.
  terminal.Press(7, 54, button::kLeft, 10);
  terminal.Move(9, 54, button::kLeft, 10);
  // The sentinel key ends this Run with the button still down. The drag goes on in the next Run,
  // so its state has to survive between calls.
  Run();
  EXPECT_EQ(params.CursorLine, 14);
  EXPECT_EQ(params.FirstLine, 9);
  EXPECT_EQ(screen.TextAt(6, 11, 7), "line 9 ");
  terminal.Move(10, 54, button::kLeft, 10);
  terminal.Release(10, 54, button::kLeft, 10);
  Run();
  EXPECT_EQ(params.CursorLine, 20);
  // Horizontal thumb: column (col - 20) * 43 / 33 + 1.
  terminal.Press(12, 20, button::kLeft, 10);
  terminal.Move(12, 30, button::kLeft, 10);
  terminal.Release(12, 30, button::kLeft, 10);
  Run();
  EXPECT_EQ(params.CursorColumn, 14);
  EXPECT_EQ(screen.TextAt(12, 11, 8), "  20:14 ");
  EXPECT_TRUE(callerKeys.empty());
}

// With six rows the drag divides by 3, the track length less one. A track of a single cell would
// make that divisor 0, so the drag must leave the line alone. The pointer ends on the down arrow,
// which must not step either.
TEST_F(QEditFrame, TheThumbOfAThreeRowWindowStaysPut) {
  lines = Numbered(10);
  params.Rows = 3;
  params.CursorLine = 2;
  OpenFrame();
  ASSERT_EQ(screen.CellAt(7, 54).ch, 8);  // the track is this one cell
  terminal.Press(7, 54, button::kLeft, 10);
  terminal.Move(8, 54, button::kLeft, 10);
  terminal.Release(8, 54, button::kLeft, 10);
  Run();
  EXPECT_EQ(params.CursorLine, 2);
  EXPECT_EQ(screen.CellAt(7, 54).ch, 8);
}

// Each drag starts from the frame on rows 5..12 and columns 10..54. The lower right corner moved
// to (15, 40) leaves text rows 6..14 and columns 11..39, so 9 by 29. The minimum of 3 by 11 leaves
// room for two arrows and one track cell on the side, and for the 8-cell position field and the
// same three cells below.
TEST_F(QEditFrame, HandlesResizeMoveAndFillTheScreen) {
  struct Case {
    const char* name;
    int fromRow, fromCol, toRow, toCol;
    int top, left, rows, cols;
    CellCase restored;  // a cell of the old window showing the backdrop again
  };
  const Case cases[] = {
      {"bottom-right handle resizes", 12, 54, 15, 40, 6, 11, 9, 29, {8, 54, '.', kBackdrop}},
      {"resizing keeps the minimum size", 12, 54, 7, 14, 6, 11, 3, 11, {12, 54, '.', kBackdrop}},
      {"top-left handle moves that corner only", 5, 10, 3, 5, 4, 6, 8, 48, {-1, 0, 0, 0}},
      {"the top border moves the window", 5, 30, 8, 35, 9, 16, 6, 43, {5, 10, '.', kBackdrop}},
      {"the full-size handle", 5, 54, 5, 54, 6, 2, 19, 78, {-1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The drag writes the new size into params, so the standard size is set again before each
    // opening.
    params.Rows = 6;
    params.Cols = 43;
    OpenFrame();
    Drag(c.fromRow, c.fromCol, c.toRow, c.toCol);
    EXPECT_EQ(params.TopRow, c.top);
    EXPECT_EQ(params.LeftColumn, c.left);
    EXPECT_EQ(params.Rows, c.rows);
    EXPECT_EQ(params.Cols, c.cols);
    // These are the border's row and column, one past the last text cell.
    const int bottom = c.top + c.rows, right = c.left + c.cols;
    ExpectCells({{c.top - 1, c.left - 1, 4, 0x1F},
                 {c.top - 1, right, 18, 0x1F},
                 {bottom, right, 4, 0x1F},
                 {c.top, c.left, 'a', 0x17},
                 {c.top, right, 24, 112},
                 {bottom, c.left + 4, ':', 48}});
    if (c.restored.row > 0) ExpectCells({c.restored});
    EXPECT_TRUE(callerKeys.empty());
    Close();
    // Closing must also give back the cells the window covered after it was moved or resized, not
    // just those at its first position.
    EXPECT_EQ(screen.TextAt(c.top, c.left, 3), "...");
  }
}

// The first drag narrows the margin from 42 to 20 and splits the 33-character line. The second
// widens it to 35, where 18 + 1 + 14 = 33 characters would fit on one line again. Whether they
// join depends on the reference margin: 35 lies below 42, so the lines stay split, but above 20,
// so they are joined.
TEST_F(QEditFrame, TheMarginIconReWrapsAndTheReferenceMarginGovernsThePullUp) {
  struct Case {
    const char* name;
    bool redrawBetween;  // action 2 makes the narrow margin the reference
    Lines after;
  };
  const Case cases[] = {
      {"the wide reference keeps one word per pull-up", false,
       Sized({"one two three four", "five six seven"})},
      {"moved right past the reference: the line comes back whole", true,
       Sized({"one two three four five six seven"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines = Sized({"one two three four five six seven"});
    params.WrapColumn = 42;
    params.CursorLine = 1;
    params.CursorColumn = 34;
    params.Changed = 0;
    OpenFrame();
    Drag(5, 52, 5, 30);  // the icon to the column of text column 20
    // Screen column 30 less the 10 columns left of the text gives the new margin.
    EXPECT_EQ(params.WrapColumn, 20);
    EXPECT_EQ(lines, Sized({"one two three four", "five six seven"}));
    EXPECT_EQ(params.Changed, -1);
    EXPECT_EQ(params.CursorLine, 2);
    EXPECT_EQ(params.CursorColumn, 15);
    ExpectCells({{5, 30, 17, 112}, {5, 52, 0xC2, 112}});
    // Dragging the icon leaves the reference at its opening value; it takes over the new margin
    // with the redraw below.
    EXPECT_EQ(editor.ReferenceMargin(), 42);
    if (c.redrawBetween) {
      action = kEditRedraw;
      editor.EditText(lines, key, action, params);
      EXPECT_EQ(editor.ReferenceMargin(), 20);
    }
    Drag(5, 30, 5, 45);
    EXPECT_EQ(params.WrapColumn, 35);
    EXPECT_EQ(lines, c.after);
    // The cursor ends up in a different place in the two cases, so the check is limited to its
    // staying within the margin.
    EXPECT_LE(params.CursorColumn, 35);
    Close();
  }
}

TEST_F(QEditFrame, MarkingOnTheBorderScrollsOnceEvery50Ms) {
  lines = Numbered(20);
  params.CursorLine = 1;
  OpenFrame();
  terminal.Press(7, 15, button::kLeft, 10);  // line 2, column 5
  terminal.Move(14, 15, button::kLeft, 10);  // held on the bottom border (row 12)
  terminal.Release(12, 15, button::kLeft, 120);
  Run();
  // Scrolls at the move, 50 and 100 ms later.
  EXPECT_EQ(params.FirstLine, 4);
  EXPECT_EQ(params.CursorLine, 9);
  EXPECT_EQ(params.CursorColumn, 5);
  EXPECT_TRUE(editor.Marking());
  EXPECT_EQ(screen.TextAt(6, 11, 7), "line 4 ");
  ExpectCells({{6, 11, 'l', 112}, {11, 14, 'e', 112}, {11, 15, ' ', 0x17}});
  Keys({key::kDel});
  Run();
  ASSERT_EQ(editor.PasteBuffer().size(), 8u);
  EXPECT_EQ(editor.PasteBuffer().front(), " 2");
  EXPECT_EQ(editor.PasteBuffer().back(), "line");
  EXPECT_EQ(lines[1], "line 9");
  EXPECT_EQ(lines[2], "line 10");
  EXPECT_EQ(params.LinesUsed, 13);
}

// The help covers rows 2..11 and columns 22..78, with its shade reaching row 12 and column 80. The
// dashes painted there show whether the area is restored and how far the shade goes.
class QEditHelp : public EditorSession {
 protected:
  void SetUp() override {
    EditorSession::SetUp();
    sentinel = key::kF10;  // F1 is passed back and opens the help
    for (int r = 2; r <= 12; ++r) screen.PrintAt(std::string(59, '-'), r, 22, 0x30);
  }
  // The screens shown while the help waited, in order.
  std::vector<ScreenBuffer> HelpScreens() const {
    std::vector<ScreenBuffer> out;
    for (const ScreenBuffer& s : recorder.screens) {
      if (s.at(2, 22).ch == 0xC9) out.push_back(s);
    }
    return out;
  }
  // Recognises a page by a line of its text, the first or the second depending on the page. An
  // unknown page gives 0, which then shows up in the compared list.
  static int Page(const ScreenBuffer& s) {
    const std::string first = RowText(s, 3, 23, 55), second = RowText(s, 4, 23, 55);
    if (first == " Home/End        - Move cursor to start/end of line    ") return 1;
    if (second == " Use the Shift-Cursor keys to begin a block operation. ") return 2;
    if (second == " To mark a block with the mouse, simply position the   ") return 3;
    if (first == " The text may be scrolled either by sliding the scroll ") return 4;
    return 0;
  }
};

// Nine keys give eight screens, because Esc closes the help and adds none. Down and PgDn go
// forward and wrap from page 4 to 1; Up and PgUp go back and wrap from 1 to 4.
TEST_F(QEditHelp, F1ShowsFourPagesThatCycleAndEscClosesThem) {
  lines[0] = "text";
  Open();
  const std::vector<Cell> before = screen.SaveArea(2, 22, 12, 80);
  recorder.keep = RecordingTerminal::Keep::kEvery;
  Keys({key::kF1, key::kDown, key::kDown, key::kDown, key::kDown, key::kUp, key::kPgDn, key::kPgUp,
        key::kEsc});
  Run();
  const std::vector<ScreenBuffer> shown = HelpScreens();
  // Stops the test on a wrong count, since the checks below index the list directly.
  ASSERT_EQ(shown.size(), 8u);
  std::vector<int> pages;
  for (const ScreenBuffer& s : shown) pages.push_back(Page(s));
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 1, 4, 1, 4}));

  const ScreenBuffer& first = shown[0];
  EXPECT_EQ(RowText(first, 2, 22, 57),
            "\xC9" + std::string(23, '\xCD') + "\xB5 Help \xC6" + std::string(24, '\xCD') + "\xBB");
  EXPECT_EQ(RowText(first, 11, 22, 57), "\xC8" + std::string(13, '\xCD') +
                                         "\xB5 Press Escape to exit help \xC6" +
                                         std::string(13, '\xCD') + "\xBC");
  for (int r = 3; r <= 10; ++r) {
    EXPECT_EQ(first.at(r, 22).ch, 0xBA);
    EXPECT_EQ(first.at(r, 77).attr, 112);
  }
  EXPECT_EQ(RowText(first, 10, 23, 55), " Escape          - Exit edit window                    ");
  EXPECT_EQ(first.at(9, 78).ch, 0xBA);
  // More pages: a blinking mark on the first display, a plain one after a change.
  EXPECT_EQ(first.at(10, 78).ch, 18);
  // 240 is 112 + 128; the added high bit is the blink bit of a text-mode attribute.
  EXPECT_EQ(first.at(10, 78).attr, 240);
  EXPECT_EQ(shown[1].at(10, 78).ch, 18);
  EXPECT_EQ(shown[1].at(10, 78).attr, 112);
  // The shade to the right and below; the cells beyond it untouched.
  for (int r = 3; r <= 11; ++r) EXPECT_EQ(first.at(r, 79).attr, 8);
  // The shade is shifted one row down and two columns to the right, so the box's top row has none
  // beside it and the bottom one begins at column 24.
  EXPECT_EQ(first.at(2, 79).attr, 0x30);
  EXPECT_EQ(first.at(12, 24).attr, 8);
  EXPECT_EQ(first.at(12, 80).attr, 8);
  EXPECT_EQ(first.at(12, 23).attr, 0x30);
  EXPECT_FALSE(first.cursor.visible);
  EXPECT_EQ(RowText(shown[2], 8, 23, 55), " moved up or down, marking is in \"sentence\" mode.  To  ");
  EXPECT_EQ(RowText(shown[3], 10, 23, 55), " it to the desired new position.                       ");
  EXPECT_EQ(RowText(shown[1], 3, 23, 55), std::string(55, ' '));

  // Closed: the area back as it was, the Esc consumed, the text untouched.
  EXPECT_EQ(screen.SaveArea(2, 22, 12, 80), before);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_TRUE(callerKeys.empty());
  EXPECT_EQ(lines[0], "text");
}

// The three pages expected are 1 on opening, 1 again after the taken "x", and 2 after Down. The
// "y" adds none because the help closes.
TEST_F(QEditHelp, TheKeyTrapWorksInsideTheHelpPages) {
  // The trap passes F1 (the help opens), takes "x" (the help stays open) and
  // returns "y" (the help closes and the key goes to the caller untyped).
  editor.SetKeyTrap([](int code, int) {
    if (code == 'x') return KeyTrapAction::kTaken;
    if (code == 'y') return KeyTrapAction::kReturn;
    return KeyTrapAction::kPass;
  });
  lines[0] = "text";
  Open();
  const std::vector<Cell> before = screen.SaveArea(2, 22, 12, 80);
  recorder.keep = RecordingTerminal::Keep::kEvery;
  Keys({key::kF1, 'x', key::kDown, 'y'});
  std::string returned;
  // Run is not used here, since it would pass "y" back and have it typed. The loop stops as soon
  // as the trap returns a key, and the guard ends it if that does not happen.
  for (int guard = 0; guard < 10 && returned.empty(); ++guard) {
    editor.EditText(lines, key, action, params);
    if (editor.ReturnedByTrap()) returned = key;
  }
  EXPECT_EQ(returned, "y");
  std::vector<int> pages;
  for (const ScreenBuffer& s : HelpScreens()) pages.push_back(Page(s));
  EXPECT_EQ(pages, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(screen.SaveArea(2, 22, 12, 80), before);
  EXPECT_EQ(lines[0], "text");
}

// The cursor starts behind "text", so the key that closes the help is appended to it. The click at
// (5, 30) lies inside the help but outside the text rows 15..20; had it gone further, Run would
// have recorded it as a caller key.
TEST_F(QEditHelp, AnotherKeyClosesTheHelpAndActsAndAClickOnlyCloses) {
  params.CursorColumn = 5;
  lines[0] = "text";
  Open();
  const std::vector<Cell> before = screen.SaveArea(2, 22, 12, 80);
  Keys({key::kF1, 'x'});
  Run();
  EXPECT_EQ(lines[0], "textx");  // the key went to the caller and back, then was typed
  EXPECT_EQ(screen.SaveArea(2, 22, 12, 80), before);
  Keys({key::kF1});
  terminal.Click(5, 30);
  Run();
  EXPECT_EQ(lines[0], "textx");
  EXPECT_EQ(screen.SaveArea(2, 22, 12, 80), before);
  EXPECT_TRUE(callerKeys.empty());  // the click closed the help and nothing else
}

}  // namespace
}  // namespace vd::qedit_test
