#include "platform/input.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace vd {
namespace {

class InputTest : public ::testing::Test {
 protected:
  FakeClock clock{1000};
  HeadlessTerminal terminal{clock};
  Screen screen{terminal};
  Input input{terminal, clock, screen};
};

TEST_F(InputTest, WaitKeyOrClickWaitsForHeldButtonRelease) {
  input.MouseInit();
  terminal.Press(3, 4);  // held when the wait begins
  terminal.Release(3, 4, button::kLeft, 300);
  terminal.Press(7, 8, button::kRight, 50);
  input.TakeWaitingEvents();  // takes the first press only
  int row = 0, col = 0;
  EXPECT_EQ(input.WaitKeyOrClick(row, col), key::kRightClick);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 8);
  EXPECT_EQ(clock.NowMs(), 1350);
}

TEST_F(InputTest, KeysAreBufferedAndPeekDoesNotRemove) {
  terminal.Key(key::kUp, mod::kShift);
  terminal.Key('x');
  EXPECT_EQ(input.PeekKey(), key::kUp);
  EXPECT_EQ(input.ShiftState(), mod::kShift);
  int row = 0, col = 0;
  EXPECT_EQ(input.WaitKeyOrClick(row, col), key::kUp);
  EXPECT_EQ(input.ReadKey(), 'x');
  EXPECT_EQ(input.ShiftState(), 0);
  EXPECT_EQ(input.PeekKey(), 0);
}

TEST_F(InputTest, WithoutMouseEveryMouseCallGivesZerosAndClicksAreIgnored) {
  HeadlessTerminal noMouse{clock, /*mouse=*/false};
  Screen s{noMouse};
  Input in{noMouse, clock, s};
  EXPECT_FALSE(in.MouseInit());
  noMouse.Click(2, 2);
  noMouse.Key('a');
  int row = 9, col = 9, buttons = 9;
  in.MouseState(row, col, buttons);
  EXPECT_EQ(row + col + buttons, 0);
  EXPECT_EQ(in.WaitKeyOrClick(row, col), 'a');
}

TEST_F(InputTest, RangeConfinesAndSavedStateKeepsPressPending) {
  input.MouseInit();
  input.MouseSetRange(5, 10, 8, 20);
  terminal.Press(2, 40);
  const MouseDriverState saved = input.SaveMouseState();
  int row = 0, col = 0, buttons = 0;
  input.MouseState(row, col, buttons);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 20);
  EXPECT_EQ(buttons, button::kLeft);
  int count = 0;
  input.MousePresses(button::kLeft, count, row, col);
  EXPECT_EQ(count, 1);
  input.RestoreMouseState(saved);
  input.MouseState(row, col, buttons);
  EXPECT_EQ(buttons, 0);  // the press is taken again by the next reader
}

TEST_F(InputTest, WaitsAdvanceTheClockAndKeepKeys) {
  terminal.Key('k', 0, 500);
  input.WaitSeconds(2);
  EXPECT_EQ(clock.NowMs(), 3000);
  EXPECT_EQ(input.ReadKey(), 'k');
  const int64_t tick = input.NowTicks();
  input.WaitTicks(18);
  EXPECT_EQ(input.NowTicks(), tick + 18);
  EXPECT_FALSE(input.WaitForInput(clock.NowMs() + 50));
}

}  // namespace
}  // namespace vd
