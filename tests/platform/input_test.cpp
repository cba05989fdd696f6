/*
 * Drives Input through a headless terminal and a fake clock, so keys, mouse events and waits run
 * without real input or real time. The tests queue events on the terminal, some with a delay in
 * milliseconds, then call Input and check what it returns and how far the clock has moved.
 * Positions are given as row, then column. Where the tests read mouse state or counts directly,
 * TakeWaitingEvents first moves the events already due from the terminal into Input.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace vd {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // Members are built in this order and the later ones are given the earlier ones, so reordering
  // them would hand a constructor an object that does not exist yet. The start at 1000 ms is the
  // base for the times checked below.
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
  // The button that is down at the start must come up before a press counts, so the left press at
  // (3,4) is passed over and the right one is reported.
  EXPECT_EQ(input.WaitKeyOrClick(row, col), key::kRightClick);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 8);
  // 1000 + 300 for the release + 50 for the right press: each delay counts from the event before
  // it.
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
  // Starting at 9 shows that the call writes zeros and does not just leave its arguments alone.
  int row = 9, col = 9, buttons = 9;
  in.MouseState(row, col, buttons);
  EXPECT_EQ(row + col + buttons, 0);
  EXPECT_EQ(in.WaitKeyOrClick(row, col), 'a');
}

TEST_F(InputTest, RangeConfinesWhereTheMouseIsSeen) {
  input.MouseInit();
  input.MouseSetRange(8, 20, 5, 10);  // corners in any order
  // The range is rows 5 to 8 and columns 10 to 20, so the press at (2,40) is seen at (5,20) and
  // the release at (9,5) is seen at (8,10).
  terminal.Press(2, 40);
  terminal.Release(9, 5);
  input.TakeWaitingEvents();
  int count = 0, row = 0, col = 0;
  input.MousePresses(button::kLeft, count, row, col);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 20);
  input.MouseReleases(button::kLeft, count, row, col);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(row, 8);
  EXPECT_EQ(col, 10);
  // A narrower range moves the pointer into it at once.
  input.MouseSetRange(6, 15, 6, 15);
  int buttons = 0;
  input.MouseState(row, col, buttons);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(col, 15);
  EXPECT_EQ(buttons, 0);
}

TEST_F(InputTest, PressesAreCountedPerButtonUntilAskedAndARestoredStateKeepsThemPending) {
  input.MouseInit();
  terminal.Click(3, 4);
  terminal.Click(7, 8, button::kRight);
  terminal.Press(5, 6);
  input.TakeWaitingEvents();
  int row = 0, col = 0, buttons = 0;
  input.MouseState(row, col, buttons);
  EXPECT_EQ(buttons, button::kLeft);

  // A menu looks at the presses and leaves them to its caller.
  const MouseDriverState saved = input.SaveMouseState();
  int count = 0;
  // The left presses at (3,4) and (5,6) make 2. Asking also resets the count, so the state has to
  // be saved before this call for the later restore to bring the 2 back.
  input.MousePresses(button::kLeft, count, row, col);
  EXPECT_EQ(count, 2);
  input.MousePresses(button::kLeft, count, row, col);
  EXPECT_EQ(count, 0) << "counted since the last call";
  input.RestoreMouseState(saved);

  input.MousePresses(button::kLeft, count, row, col);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(row, 5) << "where the last press was";
  EXPECT_EQ(col, 6);
  input.MousePresses(button::kRight, count, row, col);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(row, 7);
  input.MousePresses(button::kMiddle, count, row, col);
  EXPECT_EQ(count, 0);
}

TEST_F(InputTest, KeysTypedWhileAButtonIsHeldComeBeforeTheNextClick) {
  input.MouseInit();
  terminal.Press(3, 4);
  input.TakeWaitingEvents();
  terminal.Key('a');
  terminal.Release(3, 4);
  terminal.Press(7, 8);
  int row = 0, col = 0;
  // The key typed during the hold is handed out first; the press at (7,8) is kept and answers the
  // next call.
  EXPECT_EQ(input.WaitKeyOrClick(row, col), 'a');
  EXPECT_EQ(input.WaitKeyOrClick(row, col), key::kLeftClick);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 8);
}

TEST_F(InputTest, PointerFollowsTheDriversShowCounter) {
  EXPECT_TRUE(input.MouseInit());
  EXPECT_FALSE(input.PointerShown()) << "hidden after the reset";
  // Counting shown as 0, the calls from the reset on give -1, 0, 0, -1, -2, -1, 0, and the second
  // reset gives -1 again.
  input.MouseShow();
  EXPECT_TRUE(input.PointerShown());
  input.MouseShow();  // already shown: the counter stays
  input.MouseHide();
  EXPECT_FALSE(input.PointerShown());
  input.MouseHide();
  input.MouseShow();
  EXPECT_FALSE(input.PointerShown()) << "two hides need two shows";
  input.MouseShow();
  EXPECT_TRUE(input.PointerShown());
  input.MouseInit();
  EXPECT_FALSE(input.PointerShown());
}

TEST_F(InputTest, FlushDropsWaitingKeysOnlyAndRefusedCharactersBeep) {
  terminal.Type("ab");
  terminal.Push(InputEvent{.kind = EventKind::kRefused});
  // Due at 1500, so the flush at 1000 cannot see it and the one second wait below brings it in.
  terminal.Key('c', 0, 500);
  input.FlushKeyboard();
  EXPECT_EQ(terminal.BeepCount(), 1);
  EXPECT_EQ(input.PeekKey(), 0);
  EXPECT_EQ(clock.NowMs(), 1000) << "flushing does not wait";
  input.WaitSeconds(1);
  EXPECT_EQ(input.ReadKey(), 'c');
}

TEST_F(InputTest, WaitsAdvanceTheClockAndKeepKeys) {
  terminal.Key('k', 0, 500);
  input.WaitSeconds(2);
  // The key arriving at 1500 does not cut the wait short; it is buffered for the ReadKey below.
  EXPECT_EQ(clock.NowMs(), 3000);
  EXPECT_EQ(input.ReadKey(), 'k');
  const int64_t tick = input.NowTicks();
  input.WaitTicks(18);
  EXPECT_EQ(input.NowTicks(), tick + 18);
  // The argument is a point in time, not a length, and the result is false when nothing arrives by
  // then.
  EXPECT_FALSE(input.WaitForInput(clock.NowMs() + 50));
}

}  // namespace
}  // namespace vd
