/*
 * Runs the edit field on scripted input and checks what it leaves behind: the text, its length,
 * the code of the key or click that ended it, the cursor column and the screen. Each test queues
 * its events first and then calls Edit, which returns once an ending event arrives or the last
 * cell is typed into. The field always covers columns 20 to 29 of row 5, so the expected columns
 * are 20 plus an offset into the text. The cursor shape set before the call matters as well, since
 * it selects insert or overtype.
 */
#include "toolkit/editfield.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/headless_fixture.h"

namespace vd {
namespace {

class EditFieldTest : public testing::HeadlessInputTest {
 protected:
  // What one edit left behind. The row and col are those of a click that ended it and stay 0 when
  // something else did.
  struct Outcome {
    std::string text;
    int length = 0;
    int exitCode = 0;
    int row = 0, col = 0, cursorCol = 0;
  };

  // A 10-wide field at row 5, column 20.
  Outcome Edit(std::string text, int cursorCol, bool numeric = false, bool capitals = false) {
    Outcome out;
    // The column goes in as the starting position and comes back as the final one, just as the
    // text is edited in place.
    out.cursorCol = cursorCol;
    const EditFieldResult result = EditField(
        screen, input, text, 5, 20, out.cursorCol,
        {.numericOnly = numeric, .capitals = capitals, .attrAfter = 0x70, .attrEditing = 0x07});
    out.length = result.length;
    out.exitCode = result.exitCode;
    out.row = result.clickRow;
    out.col = result.clickCol;
    out.text = text;
    return out;
  }
};

// One script on the field. Text is always the full ten characters with its blanks, while length
// leaves the trailing blanks out.
struct KeyCase {
  const char* name;
  std::string start;
  int cursorCol;
  std::vector<int> keys;
  bool insertShape;  // cursor shape at entry spans more than 3 lines
  std::string text;
  int exitCode;
  int cursorAfter;
  int length;
};

TEST_F(EditFieldTest, KeyScripts) {
  const std::string blank(10, ' ');
  // Some cases in steps. Typing q into column 29 fills the last cell, so q itself is the exit code
  // and the cursor stays there. In "home end", X replaces a, End goes behind the c at 23, and Y
  // leaves the cursor at 24; in a full field End stops at 29. An arrow inside the field moves, but
  // at the edge it ends the edit with its own code. Alt-R brings back the entry text even after
  // Alt-C has cleared it, and the cursor stays at 21.
  const KeyCase cases[] = {
      {"type and enter", blank, 20, {'a', 'b', 13}, false, "ab        ", 13, 22, 2},
      {"overtype", "abcdef    ", 21, {'X', 'Y', 27}, false, "aXYdef    ", 27, 23, 6},
      {"insert from shape", "abcdef    ", 21, {'X', 9}, true, "aXbcdef   ", 9, 22, 7},
      {"insert loses last", "abcdefghij", 20, {'X', 13}, true, "Xabcdefghi", 13, 21, 10},
      {"ins toggles", "abcdef    ", 20, {key::kIns, 'X', 13}, false, "Xabcdef   ", 13, 21, 7},
      {"last cell ends", blank, 28, {'p', 'q'}, false, "        pq", 'q', 29, 10},
      {"backspace", "abcdef    ", 23, {8, 8, 13}, false, "adef      ", 13, 21, 4},
      {"backspace first cell", "abc       ", 20, {8, 13}, false, "abc       ", 13, 20, 3},
      {"del", "abcdef    ", 21, {key::kDel, 13}, false, "acdef     ", 13, 21, 5},
      {"home end",
       "abc       ",
       25,
       {key::kHome, 'X', key::kEnd, 'Y', 13},
       false,
       "XbcY      ",
       13,
       24,
       4},
      {"end of full field", "abcdefghij", 20, {key::kEnd, 13}, false, "abcdefghij", 13, 29, 10},
      {"left at first",
       "abc       ",
       21,
       {key::kLeft, key::kLeft},
       false,
       "abc       ",
       -75,
       20,
       3},
      {"right at last",
       "abc       ",
       28,
       {key::kRight, key::kRight},
       false,
       "abc       ",
       -77,
       29,
       3},
      {"cursor limited to field", "abc       ", 50, {13}, false, "abc       ", 13, 29, 3},
      {"alt-c then alt-r",
       "abc       ",
       22,
       {'Z', key::kAltC, 'q', key::kAltR, 13},
       false,
       "abc       ",
       13,
       21,
       3},
      {"alt-c", "abc       ", 22, {key::kAltC, 'q', 13}, false, "q         ", 13, 21, 1},
      {"other extended key", "abc       ", 20, {key::kF10}, false, "abc       ", key::kF10, 20, 3},
      {"up and shift-tab", "abc       ", 20, {key::kUp}, false, "abc       ", -72, 20, 3},
      {"control character", "abc       ", 20, {25}, false, "abc       ", 25, 20, 3},
      {"high cp437 char", blank, 20, {0x82, 13}, false, "\x82         ", 13, 21, 1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.insertShape ? screen.SetCursorShape(0, 7) : screen.SetCursorShape(6, 7);
    for (int k : c.keys) terminal.Key(k);
    const Outcome out = Edit(c.start, c.cursorCol);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.exitCode, c.exitCode);
    EXPECT_EQ(out.cursorCol, c.cursorAfter);
    EXPECT_EQ(out.length, c.length);
    EXPECT_EQ(screen.TextAt(5, 20, 10), c.text);
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

// The filter looks at single characters, not at the number they form: a, x and z are dropped,
// while both the E and the e get through.
TEST_F(EditFieldTest, NumericOnlyAcceptsNumberCharactersOnly) {
  terminal.Type("1a.5Ex-e+z9");
  terminal.Key(13);
  const Outcome out = Edit(std::string(10, ' '), 20, /*numeric=*/true);
  EXPECT_EQ(out.text, "1.5E-e+9  ");
}

TEST_F(EditFieldTest, CapitalsAreShownAndStored) {
  terminal.Type("xy");
  terminal.Key(13);
  // The eight characters of the path end at column 27, so x goes to 28 and y to 29. Text already
  // in the field is capitalized too.
  const Outcome out = Edit("c:\\docs\\  ", 28, false, /*capitals=*/true);
  EXPECT_EQ(out.text, "C:\\DOCS\\XY");
  EXPECT_EQ(out.exitCode, 'y');  // the second key filled the last cell
  // The edit ended before Enter was read, so that key is still waiting.
  EXPECT_FALSE(terminal.ScriptEmpty());
}

TEST_F(EditFieldTest, AttributesAndCursorShape) {
  screen.SetCursorShape(6, 7);
  terminal.Key(key::kIns);
  terminal.Key(13);
  // Ins changed the shape while editing; leaving puts the entry shape back.
  Outcome out = Edit("abc       ", 20);
  int start = 0, end = 0;
  screen.CursorShape(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 7);
  // After the edit the ten cells carry attrAfter instead of attrEditing, and column 30, just past
  // the field, is untouched.
  for (int c = 20; c < 30; ++c) EXPECT_EQ(screen.CellAt(5, c).attr, 0x70);
  EXPECT_EQ(screen.CellAt(5, 30).attr, 7);
  EXPECT_EQ(out.exitCode, 13);
}

TEST_F(EditFieldTest, CursorShapesPerAdapterAndMode) {
  struct Case {
    int adapter, entryStart, entryEnd, shownStart, shownEnd;
  };
  // A tall entry shape means insert mode, which is shown by a shape of its own: 0 to 7 becomes 3
  // to 7 on adapter 9, and 0 to 13 becomes 6 to 13 on adapter 2. The two-line shapes are shown as
  // they came.
  const Case cases[] = {{9, 6, 7, 6, 7}, {9, 0, 7, 3, 7}, {1, 12, 13, 12, 13}, {2, 0, 13, 6, 13}};
  for (const Case& c : cases) {
    screen.SetDisplayAdapter(c.adapter);
    screen.SetCursorShape(c.entryStart, c.entryEnd);
    // A middle click outside ends the edit; the shape seen while waiting is
    // the one presented with the cursor.
    terminal.Click(1, 1, button::kMiddle);
    Edit("abc       ", 20);
    const CursorState shown = terminal.Shown().cursor;
    EXPECT_EQ(shown.startLine, c.shownStart) << c.adapter;
    EXPECT_EQ(shown.endLine, c.shownEnd) << c.adapter;
    int start = 0, end = 0;
    screen.CursorShape(start, end);
    EXPECT_EQ(start, c.entryStart);
    EXPECT_EQ(end, c.entryEnd);
  }
}

TEST_F(EditFieldTest, MouseClicks) {
  // Inside the field: the cursor moves there and typing goes on from it.
  terminal.Click(5, 24);
  // Column 24 holds the fifth character, so Q replaces the e.
  terminal.Key('Q');
  terminal.Key(13);
  Outcome out = Edit("abcdef    ", 20);
  EXPECT_EQ(out.text, "abcdQf    ");
  EXPECT_EQ(out.row, 0);  // no click ended it
  EXPECT_EQ(out.col, 0);

  struct Case {
    int row, col, which, exitCode;
  };
  // Only a left click inside the field moves the cursor. A left click elsewhere, or another button
  // even inside it, ends the edit with the click's position, leaving text and cursor column as
  // they were.
  const Case cases[] = {{5, 30, button::kLeft, key::kLeftClick},  // just past the field
                        {6, 22, button::kLeft, key::kLeftClick},
                        {5, 22, button::kRight, key::kRightClick},
                        {5, 22, button::kMiddle, key::kMiddleClick}};
  for (const Case& c : cases) {
    terminal.Click(c.row, c.col, c.which);
    out = Edit("abc       ", 21);
    EXPECT_EQ(out.exitCode, c.exitCode);
    EXPECT_EQ(out.row, c.row);
    EXPECT_EQ(out.col, c.col);
    EXPECT_EQ(out.cursorCol, 21);
    EXPECT_EQ(out.text, "abc       ");
  }
}

}  // namespace
}  // namespace vd
