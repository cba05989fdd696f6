/*
 * Checks on a headless screen how WindowManager opens, numbers, shadows and closes windows. The
 * fixture paints a patterned backdrop and keeps a copy; the tests then open windows, look at
 * single cells for frame, fill and shadow, and compare whole buffers after closing. Level and
 * return values are followed along the way: a refused open gives 0, while a close gives 1 when a
 * window was removed, 0 when the current level holds none and -1 at level 0.
 */
#include "toolkit/windomgr.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace vd {
namespace {

// gtest builds a new fixture for each test, so every test starts at level 0 with an untouched
// backdrop.
class WindowManagerTest : public ::testing::Test {
 protected:
  WindowManagerTest() {
    // A backdrop in which every cell differs, so a misplaced restore shows.
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenCols; ++c) {
        // Row 1, column 1 gets 'C' (1 + 1 = 2) in attribute 8 + 1 = 9. Attributes stay within 1 to
        // 120, so a cell cleared to attribute 0 can never pass for backdrop.
        screen.PrintAt(std::string(1, static_cast<char>('A' + (r + c) % 26)), r, c,
                       (r * 7 + c) % 120 + 1);
      }
    }
    backdrop = screen.Buffer();
  }

  // Members are built in the order of declaration, and each one here takes a reference to an
  // earlier one, so the order must stay.
  FakeClock clock;
  HeadlessTerminal terminal{clock};
  Screen screen{terminal};
  WindowManager windows{screen};
  ScreenBuffer backdrop;
};

TEST_F(WindowManagerTest, OpenDrawsFrameShadowAndCloseRestoresEveryCell) {
  EXPECT_EQ(windows.Open(1, 2, 21, 4, 59, 0x1E), 0x1E);
  EXPECT_EQ(windows.Level(), 1);
  EXPECT_EQ(screen.CellAt(2, 21), (Cell{218, 0x1E}));
  EXPECT_EQ(screen.CellAt(2, 59), (Cell{191, 0x1E}));
  EXPECT_EQ(screen.CellAt(3, 21), (Cell{179, 0x1E}));
  EXPECT_EQ(screen.CellAt(3, 30), (Cell{' ', 0x1E}));
  EXPECT_EQ(screen.CellAt(4, 59), (Cell{217, 0x1E}));
  // Shadow: two columns right from the second row, one row below from the
  // second column; characters stay, colour becomes 8.
  for (int r = 3; r <= 5; ++r) {
    for (int c : {60, 61}) {
      EXPECT_EQ(screen.CellAt(r, c), (Cell{backdrop.at(r, c).ch, 8})) << r << "," << c;
    }
  }
  // Both shadow strips start one cell in: the right one skips the frame's top row 2, and the lower
  // one runs from column 22 to 61. The cells just beyond those ends must be unchanged.
  EXPECT_EQ(screen.CellAt(2, 60), backdrop.at(2, 60));
  EXPECT_EQ(screen.CellAt(5, 22).attr, 8);
  EXPECT_EQ(screen.CellAt(5, 21), backdrop.at(5, 21));
  EXPECT_EQ(screen.CellAt(5, 62), backdrop.at(5, 62));

  int number = 0, action = kWindowClose, top = 0, left = 0, bottom = 0, right = 0, attr = 0;
  // Number 0 asks for the top window and comes back as the number closed. The area reported
  // includes the shadow: bottom 4 + 1 = 5, right 59 + 2 = 61.
  EXPECT_EQ(windows.Run(number, action, top, left, bottom, right, attr), 1);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(left, 21);
  EXPECT_EQ(bottom, 5);
  EXPECT_EQ(right, 61);
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
  EXPECT_EQ(windows.Level(), 0);
}

TEST_F(WindowManagerTest, ShadowAtTheScreenEdges) {
  struct Case {
    int top, left, bottom, right;
    int savedBottom, savedRight;
  };
  // With the right edge at 79 the shadow is cut from column 81 to 80. A window touching column 80
  // or row 25 casts no shadow on either side, so its saved area is the window alone.
  const Case cases[] = {
      {5, 60, 10, 79, 11, 80},  // one shadow column only
      {5, 60, 10, 80, 10, 80},  // no shadow, window alone
      {20, 10, 25, 40, 25, 40}, {20, 10, 25, 80, 25, 80}, {5, 10, 10, 78, 11, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << "," << c.left << "-" << c.bottom << "," << c.right);
    windows.Open(1, c.top, c.left, c.bottom, c.right, 0x70);
    // A shadow always adds a row to the saved area, so a differing bottom is enough to tell that
    // one is expected.
    const bool shadow = c.savedBottom != c.bottom;
    EXPECT_EQ(screen.CellAt(c.top + 1, c.right + 1).attr == 8, shadow && c.right < 80);
    if (c.bottom < 25) {
      // The row below the window is untouched when it casts no shadow.
      EXPECT_EQ(screen.CellAt(c.bottom + 1, c.left + 1).attr == 8, shadow);
    }
    int number = 1, action = kWindowClose, top = 0, left = 0, bottom = 0, right = 0, attr = 0;
    windows.Run(number, action, top, left, bottom, right, attr);
    EXPECT_EQ(bottom, c.savedBottom);
    EXPECT_EQ(right, c.savedRight);
    EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
  }
}

TEST_F(WindowManagerTest, AttributeZeroClearsWithoutFrame) {
  windows.Open(0, 9, 23, 15, 58, 0);
  EXPECT_EQ(screen.CellAt(9, 23), (Cell{' ', 0}));
  EXPECT_EQ(screen.CellAt(15, 58), (Cell{' ', 0}));
  // The shadow is still cast below the window, although it has no frame.
  EXPECT_EQ(screen.CellAt(16, 30).attr, 8);
}

TEST_F(WindowManagerTest, StackedWindowsRestoreInReverseOrder) {
  windows.Open(0, 3, 3, 12, 40, 0x1F);
  const ScreenBuffer afterFirst = screen.Buffer();
  // This window overlaps the first, so the area saved for it holds part of that window; only
  // closing in reverse order gives each stage back intact.
  windows.Open(0, 8, 20, 18, 70, 0x4F);
  EXPECT_EQ(windows.Level(), 2);
  EXPECT_EQ(windows.Close(), 1);
  EXPECT_EQ(screen.Buffer().cells, afterFirst.cells);
  EXPECT_EQ(windows.Close(), 1);
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
}

// An explicit number lifts the level straight to it, leaving 4 and 5 unused. Window 6 lies over
// both 2 and 3, so it has to go first; the other three do not touch each other, even with their
// shadows.
TEST_F(WindowManagerTest, NumberedWindowRaisesTheLevel) {
  windows.Open(1, 2, 21, 4, 59, 0x1E);
  windows.Open(2, 6, 2, 12, 36, 0x1F);
  windows.Open(3, 6, 39, 21, 75, 0x1F);
  windows.Open(6, 8, 18, 17, 60, 0x2F);
  EXPECT_EQ(windows.Level(), 6);
  int number = 0, action = kWindowClose, top = 0, left = 0, bottom = 0, right = 0, attr = 0;
  EXPECT_EQ(windows.Run(number, action, top, left, bottom, right, attr), 1);
  EXPECT_EQ(number, 6);
  EXPECT_FALSE(windows.IsOpen(6));
  EXPECT_EQ(windows.Level(), 5);
  // Window 5 was never opened: a close of the top window does nothing now.
  const ScreenBuffer before = screen.Buffer();
  EXPECT_EQ(windows.Close(), 0);
  EXPECT_EQ(windows.Level(), 5);
  EXPECT_EQ(screen.Buffer().cells, before.cells);
  // Explicit closes still work and bring everything back.
  EXPECT_EQ(windows.Close(3), 1);
  EXPECT_EQ(windows.Close(2), 1);
  EXPECT_EQ(windows.Close(1), 1);
  // Each explicit close took one off the level, 5 - 3 = 2, although no window is left open. The
  // level is therefore not a count of open windows.
  EXPECT_EQ(windows.Level(), 2);
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
}

TEST_F(WindowManagerTest, ClosingBeyondTheLastOpenWindowDoesNothing) {
  windows.Open(0, 5, 5, 10, 30, 0x1F);
  windows.Open(0, 7, 7, 12, 32, 0x2F);
  // The first two closes empty the stack and the other twelve must leave the level at 0, not push
  // it below.
  for (int i = 0; i < 14; ++i) windows.Close();
  EXPECT_EQ(windows.Level(), 0);
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
  EXPECT_EQ(windows.Close(), -1);
  EXPECT_EQ(windows.Close(4), -1);
  EXPECT_EQ(windows.Level(), 0);
}

TEST_F(WindowManagerTest, SixteenthWindowIsRefusedAndItsCloseIsHarmless) {
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(windows.Open(0, i, 1, i + 2, 20 + i, 0x17), 0x17);
  const ScreenBuffer full = screen.Buffer();
  int number = 0;
  int action = kWindowOpen, top = 1, left = 1, bottom = 25, right = 80, attr = 0x70;
  EXPECT_EQ(windows.Run(number, action, top, left, bottom, right, attr), 0);
  EXPECT_EQ(screen.Buffer().cells, full.cells);
  // The refused opening still raised the level, so that callers who pair each open with a close
  // stay in step.
  EXPECT_EQ(windows.Level(), 16);
  // The close paired with the refused opening leaves window 15 on the screen.
  EXPECT_EQ(windows.Close(), 0);
  EXPECT_EQ(windows.Level(), 15);
  EXPECT_EQ(screen.Buffer().cells, full.cells);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(windows.Close(), 1);
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
}

TEST_F(WindowManagerTest, NumbersOutsideTheTableAreRefused) {
  // Unlike an automatic opening past the fifteenth, an explicit number out of range leaves the
  // level alone.
  EXPECT_EQ(windows.Open(16, 5, 5, 10, 30, 0x1F), 0);
  EXPECT_EQ(windows.Open(-3, 5, 5, 10, 30, 0x1F), 0);
  EXPECT_EQ(windows.Level(), 0);
  EXPECT_EQ(screen.Buffer().cells, backdrop.cells);
  windows.Open(0, 5, 5, 10, 30, 0x1F);
  // An action that is neither open nor close gives 0 and keeps the open window.
  int number = 0, action = 7, top = 0, left = 0, bottom = 0, right = 0, attr = 0;
  EXPECT_EQ(windows.Run(number, action, top, left, bottom, right, attr), 0);
  EXPECT_EQ(windows.Level(), 1);
}

}  // namespace
}  // namespace vd
