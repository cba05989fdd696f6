/*
 * Turns backend events into a key buffer and a driver-like mouse state. PumpOne takes one event at
 * a time and Apply files it; the waits are loops around PumpOne, so keys typed during a mouse or
 * timer wait stay in keys_. Mouse events are ignored until MouseInit has found a mouse.
 */
#include "platform/input.h"

#include <algorithm>

namespace vd {

// The table is indexed by letter: 'r' becomes 'R', entry 17 holds 19, and the result is -19, the
// same as key::kAltR. Anything but a letter gives 0.
int AltLetterCode(char letter) {
  static constexpr int kCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  return -kCodes[letter - 'A'];
}

bool Input::PumpOne(std::optional<int64_t> deadlineMs) {
  // Flushed before a possible block, so that what was drawn is on show while the program waits.
  screen_.Flush();
  std::optional<InputEvent> event = terminal_.NextEvent(deadlineMs);
  if (!event) return false;
  Apply(*event);
  return true;
}

void Input::TakeWaitingEvents() {
  // A deadline of the present moment makes each call return at once when nothing is waiting.
  while (PumpOne(clock_.NowMs())) {
  }
}

void Input::Apply(const InputEvent& event) {
  switch (event.kind) {
    case EventKind::kKey:
      keys_.push_back(event);
      break;
    case EventKind::kRefused:
      terminal_.Beep();
      if (refusedHandler_) refusedHandler_(static_cast<char32_t>(event.code));
      break;
    // Nothing is stored, but PumpOne still returns true, so WaitForInput wakes for a resize too.
    case EventKind::kResize:
      break;
    case EventKind::kMousePress:
    case EventKind::kMouseRelease:
    case EventKind::kMouseMove: {
      if (!mousePresent_) break;
      int row = event.row, col = event.col;
      // Confined before it is stored, so the position and the counters get cells inside the range.
      Confine(row, col);
      mouse_.row = row;
      mouse_.col = col;
      if (event.kind == EventKind::kMouseMove) break;
      MouseButtonCounters& counters = CountersFor(event.button);
      const bool press = event.kind == EventKind::kMousePress;
      if (press) {
        // The buttons are bits: left then right gives 1 | 2 = 3, and releasing left leaves 2.
        mouse_.buttons |= event.button;
      } else {
        mouse_.buttons &= ~event.button;
      }
      MouseButtonCount& counted = press ? counters.presses : counters.releases;
      ++counted.count;
      counted.row = row;
      counted.col = col;
      break;
    }
  }
}

// Counters stand in the order left, right, middle, which WaitKeyOrClick relies on for its click
// codes. Any other button value falls to the left one.
MouseButtonCounters& Input::CountersFor(int whichButton) {
  if (whichButton == button::kRight) return mouse_.counters[1];
  if (whichButton == button::kMiddle) return mouse_.counters[2];
  return mouse_.counters[0];
}

void Input::Confine(int& row, int& col) const {
  // clamp needs its bounds in order; MouseSetRange sorts them before storing.
  row = std::clamp(row, mouse_.rangeTop, mouse_.rangeBottom);
  col = std::clamp(col, mouse_.rangeLeft, mouse_.rangeRight);
}

bool Input::WaitForInput(std::optional<int64_t> deadlineMs) {
  if (!keys_.empty()) return true;
  return PumpOne(deadlineMs);
}

void Input::WaitButtonsUp() {
  while (mousePresent_ && mouse_.buttons != 0) PumpOne(std::nullopt);
}

int Input::WaitKeyOrClick(int& row, int& col) {
  WaitButtonsUp();
  // Presses counted before this wait began are not new clicks.
  for (auto& counters : mouse_.counters) counters.presses.count = 0;
  for (;;) {
    // Keys go before clicks, including those typed while WaitButtonsUp was waiting.
    if (!keys_.empty()) return ReadKey();
    for (int i = 0; i < 3; ++i) {
      MouseButtonCount& presses = mouse_.counters[i].presses;
      if (presses.count > 0) {
        // The click is used up here, so a later MousePresses does not report it again.
        presses.count = 0;
        row = presses.row;
        col = presses.col;
        // The index follows the code order: right is 1, giving 1001.
        return key::kLeftClick + i;
      }
    }
    PumpOne(std::nullopt);
  }
}

int Input::PeekKey() {
  if (keys_.empty()) TakeWaitingEvents();
  if (keys_.empty()) return 0;
  // Peeking also sets what ShiftState() reports, as reading does.
  shiftState_ = keys_.front().modifiers;
  return keys_.front().code;
}

int Input::ReadKey() {
  if (keys_.empty()) TakeWaitingEvents();
  if (keys_.empty()) return 0;
  const InputEvent event = keys_.front();
  keys_.pop_front();
  shiftState_ = event.modifiers;
  return event.code;
}

void Input::FlushKeyboard() {
  // Takes in keys still held by the backend first, so they are dropped too; mouse events among
  // them still count.
  TakeWaitingEvents();
  keys_.clear();
}

bool Input::KeyTypedAhead(int code) {
  TakeWaitingEvents();
  return std::any_of(keys_.begin(), keys_.end(),
                     [code](const InputEvent& e) { return e.code == code; });
}

bool Input::MouseInit() {
  mousePresent_ = terminal_.MouseAvailable();
  // Forgets held buttons and counts and widens the range to the whole screen.
  mouse_ = MouseDriverState{};
  pointerCounter_ = -1;
  return mousePresent_;
}

void Input::MouseState(int& row, int& col, int& buttons) {
  if (!mousePresent_) {
    row = col = buttons = 0;
    return;
  }
  // Takes at most one event for each call, so a polling caller sees a press and its release as
  // separate states. Taking in everything would let a quick click pass unseen.
  PumpOne(clock_.NowMs());
  row = mouse_.row;
  col = mouse_.col;
  buttons = mouse_.buttons;
}

void Input::MousePresses(int whichButton, int& count, int& row, int& col) {
  TakeCount(&MouseButtonCounters::presses, whichButton, count, row, col);
}

void Input::MouseReleases(int whichButton, int& count, int& row, int& col) {
  TakeCount(&MouseButtonCounters::releases, whichButton, count, row, col);
}

void Input::TakeCount(MouseButtonCount MouseButtonCounters::*which, int whichButton, int& count,
                      int& row, int& col) {
  if (!mousePresent_) {
    count = row = col = 0;
    return;
  }
  // Reads only what has been taken in already. The count is cleared but the cell stays, so a
  // second call gives 0 with the old position.
  MouseButtonCount& counted = CountersFor(whichButton).*which;
  count = counted.count;
  row = counted.row;
  col = counted.col;
  counted.count = 0;
}

void Input::MouseSetRange(int top, int left, int bottom, int right) {
  if (!mousePresent_) return;
  // The corners may come in either order: top 10 and bottom 0 give rows 1 to 10.
  mouse_.rangeTop = std::clamp(std::min(top, bottom), 1, kScreenRows);
  mouse_.rangeBottom = std::clamp(std::max(top, bottom), 1, kScreenRows);
  mouse_.rangeLeft = std::clamp(std::min(left, right), 1, kScreenCols);
  mouse_.rangeRight = std::clamp(std::max(left, right), 1, kScreenCols);
  // Moves the pointer into the new range now, without waiting for the next mouse event.
  Confine(mouse_.row, mouse_.col);
}

// PumpOne returns early for each event, so the clock is checked again until the deadline has
// really passed.
void Input::WaitUntilMs(int64_t deadlineMs) {
  while (clock_.NowMs() < deadlineMs) PumpOne(deadlineMs);
}

void Input::WaitTicks(int count) {
  if (count < 0) return;
  // The target is a tick number, not a length of time, so a count of 1 can end sooner than one
  // full tick.
  WaitUntilMs(MsAtTick(NowTicks() + count));
}

void Input::WaitSeconds(double seconds) {
  // Fractions of a millisecond are cut off: 0.0505 seconds waits 50 ms.
  WaitUntilMs(clock_.NowMs() + static_cast<int64_t>(seconds * 1000.0));
}

}  // namespace vd
