/*
 * Checks the calculations behind terminal output without opening a terminal. DOS attribute bytes
 * are mapped to terminal colours and flags at three colour depths, two screen buffers are compared
 * to get the runs of cells to send, and a cursor's start and end lines are reduced to underline or
 * block. Each test passes plain values in and compares plain values out, so the tests need no
 * order among themselves.
 */
#include "platform/terminal_output.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vd {
namespace {

// DOS keeps blue in bit 0 and red in bit 2, the terminal order has them the other way round. So 1
// becomes 4, 4 becomes 1 and 3 becomes 6, while 0, 2, 5 and 7 keep their numbers.
TEST(MapAttributeTest, DosColourOrderBecomesTerminalOrder) {
  // black, blue, green, cyan, red, magenta, brown, light grey
  const int terminalColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int dos = 0; dos < 8; ++dos) {
    const TerminalAttribute fg = MapAttribute(static_cast<uint8_t>(dos), ColorDepth::kColors16);
    EXPECT_EQ(fg.foreground, terminalColor[dos]) << "foreground " << dos;
    const TerminalAttribute bright =
        MapAttribute(static_cast<uint8_t>(dos | 8), ColorDepth::kColors16);
    // With 16 colours the bright bit picks the upper eight colours, and bold must stay off.
    EXPECT_EQ(bright.foreground, terminalColor[dos] + 8) << "bright foreground " << dos;
    EXPECT_FALSE(bright.bold);
    const TerminalAttribute bg =
        MapAttribute(static_cast<uint8_t>(dos << 4), ColorDepth::kColors16);
    EXPECT_EQ(bg.background, terminalColor[dos]) << "background " << dos;
  }
}

TEST(MapAttributeTest, EightColoursShowBrightAsBoldAndBlinkAsBlink) {
  // 30 is 0x1E: background 1 becomes 4, and foreground 14 is 8 + 6, where 6 becomes 3 and the 8
  // turns into bold.
  const TerminalAttribute banner = MapAttribute(30, ColorDepth::kColors8);  // yellow on blue
  EXPECT_EQ(banner.foreground, 3);
  EXPECT_EQ(banner.background, 4);
  EXPECT_TRUE(banner.bold);
  EXPECT_FALSE(banner.blink);
  // Bit 7 means blink even with 16 colours: the background of 0x8F is 0, not a bright 8.
  const TerminalAttribute blinking = MapAttribute(0x8F, ColorDepth::kColors16);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground, 15);
  EXPECT_EQ(blinking.background, 0);
}

// Backgrounds run from 0 to 7, so a step of 8 per foreground keeps pair numbers apart. White on
// light grey with 16 colours gives 1 + 15 * 8 + 7 = 128.
TEST(MapAttributeTest, PairsNameForegroundAndBackgroundWithinTheCount) {
  for (ColorDepth depth : {ColorDepth::kColors8, ColorDepth::kColors16}) {
    std::set<std::pair<int, int>> colours;
    std::set<int> pairs;
    for (int attr = 0; attr < 256; ++attr) {
      const TerminalAttribute t = MapAttribute(static_cast<uint8_t>(attr), depth);
      EXPECT_GE(t.pair, 1);
      EXPECT_LE(t.pair, ColorPairCount(depth));
      EXPECT_EQ(t.pair, 1 + t.foreground * 8 + t.background);
      colours.insert({t.foreground, t.background});
      pairs.insert(t.pair);
    }
    // Equal set sizes mean that no two colour combinations share a pair number.
    EXPECT_EQ(colours.size(), pairs.size());
  }
}

TEST(MapAttributeTest, MonochromeRendering) {
  struct Expect {
    int attr;
    bool reverse, bold, underline, invisible, blink;
  };
  // Without colour, a black foreground on any other background gives reverse video, and a
  // foreground whose low three bits are 1 gives underline unless the cell is reversed. Black on
  // black is invisible, and the bright bit of 0x08 does not make it bold.
  const Expect cases[] = {
      {0x07, false, false, false, false, false},  // plain
      {0x70, true, false, false, false, false},   // status line
      {0x30, true, false, false, false, false},   // black on cyan
      {0x0F, false, true, false, false, false},   // bright
      {0x1F, false, true, false, false, false},   // white on blue stays normal video
      {0x01, false, false, true, false, false},   // underline
      {0x09, false, true, true, false, false},
      {0x71, true, false, false, false, false},  // no underline in reverse
      {0x00, false, false, false, true, false},
      {0x08, false, false, false, true, false},  // shadow
      {0x87, false, false, false, false, true},
  };
  for (const Expect& e : cases) {
    const TerminalAttribute t = MapAttribute(static_cast<uint8_t>(e.attr), ColorDepth::kMonochrome);
    EXPECT_EQ(t.reverse, e.reverse) << "attr " << e.attr;
    EXPECT_EQ(t.bold, e.bold) << "attr " << e.attr;
    EXPECT_EQ(t.underline, e.underline) << "attr " << e.attr;
    EXPECT_EQ(t.invisible, e.invisible) << "attr " << e.attr;
    EXPECT_EQ(t.blink, e.blink) << "attr " << e.attr;
    // Pair 0 stands for no colours here; the colour depths start at 1.
    EXPECT_EQ(t.pair, 0) << "attr " << e.attr;
  }
}

// Both buffers start out equal, so a test changes only the cells it wants reported.
class PlanChangesTest : public ::testing::Test {
 protected:
  ScreenBuffer before, after;
};

TEST_F(PlanChangesTest, NothingChangedSendsNothing) {
  EXPECT_TRUE(PlanChanges(&before, after).empty());
}

TEST_F(PlanChangesTest, WithoutPreviousScreenEveryRowIsSent) {
  const std::vector<CellRun> runs = PlanChanges(nullptr, after);
  ASSERT_EQ(runs.size(), static_cast<size_t>(kScreenRows));
  for (int row = 1; row <= kScreenRows; ++row) {
    // A run is row, first column and length, with rows and columns counted from 1.
    EXPECT_EQ(runs[row - 1], (CellRun{row, 1, kScreenCols}));
  }
}

TEST_F(PlanChangesTest, OneChangedCellIsOneShortRun) {
  after.at(5, 10).ch = 'x';
  EXPECT_EQ(PlanChanges(&before, after), (std::vector<CellRun>{{5, 10, 1}}));
  ScreenBuffer corner;
  corner.at(25, 80).attr = 0x70;  // an attribute alone counts
  EXPECT_EQ(PlanChanges(&before, corner), (std::vector<CellRun>{{25, 80, 1}}));
}

// Changes at columns 10 and 10 + gap have gap - 1 unchanged cells between them and are sent as one
// run of gap + 1 cells. Columns 40 and 41 + gap have exactly gap cells between them and stay
// apart. The layout needs kRunMergeGapCells to be at most 14, or the first group would reach the
// change at column 40.
TEST_F(PlanChangesTest, NearChangesJoinFarOnesAndRowsSplit) {
  after.at(3, 10).ch = 'a';
  after.at(3, 10 + kRunMergeGapCells).ch = 'b';  // gap just under the limit
  after.at(3, 40).ch = 'c';
  after.at(3, 41 + kRunMergeGapCells).ch = 'd';  // gap at the limit
  after.at(4, 1).ch = 'e';
  EXPECT_EQ(
      PlanChanges(&before, after),
      (std::vector<CellRun>{
          {3, 10, kRunMergeGapCells + 1}, {3, 40, 1}, {3, 41 + kRunMergeGapCells, 1}, {4, 1, 1}}));
}

TEST(CursorStyleTest, BlockOnlyOverHalfTheCell) {
  auto style = [](int start, int end) {
    CursorState c;
    c.startLine = start;
    c.endLine = end;
    return CursorStyleFor(c);
  };
  EXPECT_EQ(style(6, 7), CursorStyle::kUnderline);
  EXPECT_EQ(style(12, 13), CursorStyle::kUnderline);
  EXPECT_EQ(style(4, 7), CursorStyle::kUnderline);  // exactly half
  EXPECT_EQ(style(3, 7), CursorStyle::kBlock);
  EXPECT_EQ(style(0, 7), CursorStyle::kBlock);
  EXPECT_EQ(style(6, 13), CursorStyle::kBlock);
  EXPECT_EQ(style(7, 6), CursorStyle::kBlock);  // wraps round the cell
}

}  // namespace
}  // namespace vd
