/*
 * Checks the text screen's drawing calls by reading cells back from its buffer. Rows and columns
 * count from 1, and a cell holds a CP437 character and an attribute byte. The tests cover writes
 * that keep the attribute, clipping at the edges, box styles, saving and restoring an area, and
 * padded line output. An untouched cell is a blank with attribute 7, which several checks use to
 * show that a call stayed inside its area.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless.h"

namespace vd {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  FakeClock clock;
  HeadlessTerminal terminal{clock};
  Screen screen{terminal};
};

TEST_F(ScreenTest, Attribute255OrMinus1WritesCharactersOnly) {
  struct Case {
    const char* what;
    std::function<void(Screen&, int)> write;
    int row, col;
    uint8_t ch;
  };
  // Declared before the cases because the PrintLines lambda captures it by reference.
  const std::string lines[] = {"lines"};
  // Each case names one cell that the call must change, often the last one it reaches. "XYZ" at
  // column 79 puts Y in column 80 and loses Z, and "lines" printed 8 wide leaves a blank in column
  // 8. PaintArea writes no characters, so its '#' stays.
  const Case cases[] = {
      {"PrintAt", [](Screen& s, int a) { s.PrintAt("XYZ", 3, 79, a); }, 3, 80, 'Y'},
      {"PrintAtCursor",
       [](Screen& s, int a) {
         s.Locate(4, 2);
         s.PrintAtCursor("c", a);
       },
       4, 2, 'c'},
      {"PrintLines",
       [&](Screen& s, int a) {
         s.Locate(5, 1);
         s.PrintLines(lines, 1, 1, 8, a);
       },
       5, 8, ' '},
      {"ClearArea", [](Screen& s, int a) { s.ClearArea(6, 1, 7, 80, a); }, 7, 80, ' '},
      {"DrawBox", [](Screen& s, int a) { s.DrawBox(8, 1, 10, 5, 2, a); }, 8, 1, 201},
      {"PaintArea", [](Screen& s, int a) { s.PaintArea(1, 1, 25, 80, a); }, 25, 80, '#'},
  };
  for (const Case& c : cases) {
    for (int keep : {kKeepAttribute, -1}) {
      SCOPED_TRACE(std::string(c.what) + " with " + std::to_string(keep));
      // Refilled for each run, so a character left by the case before cannot satisfy the check.
      for (int r = 1; r <= kScreenRows; ++r) screen.PrintAt(std::string(80, '#'), r, 1, 0x1F);
      c.write(screen, keep);
      // The parentheses around Cell are needed: the preprocessor would take the comma inside the
      // braces as separating macro arguments.
      EXPECT_EQ(screen.CellAt(c.row, c.col), (Cell{c.ch, 0x1F}));
      for (const Cell& cell : screen.Buffer().cells) EXPECT_EQ(cell.attr, 0x1F);
    }
  }
}

TEST_F(ScreenTest, WritesAreClippedAtTheScreenEdges) {
  screen.PrintAt("XYZ", 3, 79, 0x70);
  // Column 0 is off the screen, so A is dropped and B still lands in column 1.
  screen.PrintAt("AB", 5, 0, 0x70);
  screen.PrintAt("row 26", 26, 1, 0x70);
  // Clipped to rows 24 and 25 and columns 79 and 80; column 78 is checked below as the first one
  // outside.
  screen.ClearArea(24, 79, 26, 81, 0x4F);
  EXPECT_EQ(screen.CellAt(3, 80), (Cell{'Y', 0x70}));
  EXPECT_EQ(screen.CellAt(4, 1), (Cell{' ', 7})) << "no wrapping";
  EXPECT_EQ(screen.CellAt(5, 1), (Cell{'B', 0x70}));
  EXPECT_EQ(screen.CellAt(25, 80), (Cell{' ', 0x4F}));
  EXPECT_EQ(screen.CellAt(25, 78), (Cell{' ', 7}));
}

TEST_F(ScreenTest, DrawBoxStyles) {
  struct Case {
    int style;
    Cell topLeft, top, right, bottomRight;
  };
  // Styles 1 and 2 are single and double lines. Style 3 has double horizontal and single vertical
  // lines, and style 4 the reverse. Style 177 is itself the character drawn on all sides.
  const Case cases[] = {
      {1, {218, 9}, {196, 9}, {179, 9}, {217, 9}},   {2, {201, 9}, {205, 9}, {186, 9}, {188, 9}},
      {3, {213, 9}, {205, 9}, {179, 9}, {190, 9}},   {4, {214, 9}, {196, 9}, {186, 9}, {189, 9}},
      {177, {177, 9}, {177, 9}, {177, 9}, {177, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    screen.Cls(7);
    screen.DrawBox(2, 3, 6, 10, c.style, 9);
    EXPECT_EQ(screen.CellAt(2, 3), c.topLeft);
    EXPECT_EQ(screen.CellAt(2, 5), c.top);
    EXPECT_EQ(screen.CellAt(4, 10), c.right);
    EXPECT_EQ(screen.CellAt(6, 10), c.bottomRight);
    EXPECT_EQ(screen.CellAt(4, 5), (Cell{' ', 7}));  // inside untouched
  }
}

TEST_F(ScreenTest, SaveRestoreIsIdentityAndPaintKeepsCharacters) {
  // Each row gets its own letter and attribute, so a row put back in the wrong place would show.
  for (int r = 1; r <= kScreenRows; ++r) screen.PrintAt(std::string(80, char('A' + r)), r, 1, r);
  // A copy, since the screen's own buffer changes with the calls below.
  const ScreenBuffer before = screen.Buffer();
  const auto saved = screen.SaveArea(24, 70, 25, 80);
  EXPECT_EQ(saved.size(), static_cast<size_t>(Screen::AreaSize(24, 70, 25, 80)));
  screen.PaintArea(24, 70, 25, 80, 8);
  EXPECT_EQ(screen.CellAt(25, 80), (Cell{'A' + 25, 8}));
  screen.ClearArea(24, 70, 25, 80, 0x70);
  screen.RestoreArea(24, 70, 25, 80, saved);
  EXPECT_EQ(screen.Buffer().cells, before.cells);
}

TEST_F(ScreenTest, PrintLinesPadsAndStartsAtCharacter) {
  const std::string lines[] = {"Hello world", "Hi"};
  screen.Locate(5, 10);
  // Two lines, from character 7, 4 wide: "Hello world" gives "worl", and "Hi" ends before
  // character 7, so its row is all blanks. Columns 10 to 13 are written and column 14 keeps
  // attribute 7.
  screen.PrintLines(lines, 2, 7, 4, 0x30);
  EXPECT_EQ(screen.TextAt(5, 10, 5), "worl ");
  EXPECT_EQ(screen.TextAt(6, 10, 4), "    ");
  EXPECT_EQ(screen.CellAt(6, 13).attr, 0x30);
  EXPECT_EQ(screen.CellAt(6, 14).attr, 7);
}

TEST(ScreenHelpers, SplitAttributeAndSubstring) {
  int fg = 0, bg = 0;
  Screen::SplitAttribute(0x9F, fg, bg);  // blink, blue background, white
  // The low four bits give 15 and the blink bit adds 16, making 31; the three bits between them
  // give background 1.
  EXPECT_EQ(fg, 31);
  EXPECT_EQ(bg, 1);
  // Positions count from 1. A start of 0 is taken as 1 without shortening the result, a length
  // past the end is cut, and a start past the end gives an empty string.
  EXPECT_EQ(Substring("abcdef", 0, 2), "ab");
  EXPECT_EQ(Substring("abcdef", 5, 9), "ef");
  EXPECT_EQ(Substring("abcdef", 7, 1), "");
}

}  // namespace
}  // namespace vd
