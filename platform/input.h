#pragma once
// Keyboard, mouse and timed waits over a terminal backend. Key events are buffered
// as a keyboard would; mouse events update a driver-like state (position, buttons,
// press and release counters). Every wait blocks in the backend until input or a
// deadline, so polling callers never spin.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/input_event.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace vd {

// How many presses (or releases) of one button since they were last asked for,
// and the cell of the last.
struct MouseButtonCount {
  int count = 0;
  int row = 0, col = 0;
};

struct MouseButtonCounters {
  MouseButtonCount presses, releases;
};

// What the mouse driver would hold; saved and restored to leave a press pending.
struct MouseDriverState {
  int row = 1, col = 1;
  int buttons = 0;
  MouseButtonCounters counters[3];  // left, right, middle
  int rangeTop = 1, rangeLeft = 1, rangeBottom = kScreenRows, rangeRight = kScreenCols;
};

class Input {
 public:
  Input(Terminal& terminal, Clock& clock, Screen& screen)
      : terminal_(terminal), clock_(clock), screen_(screen) {}

  // Waits for all buttons up, then for a key or a button going down. Returns the
  // key code, or 1000/1001/1002 with the clicked cell in row and col.
  int WaitKeyOrClick(int& row, int& col);
  // The code of a waiting key without removing it, 0 when none is waiting.
  int PeekKey();
  // Removes and returns a waiting key, 0 when none.
  int ReadKey();
  // True when a key has already been taken in; unlike PeekKey, takes in nothing,
  // so that a caller handling one event at a time sees mouse events in order.
  bool KeyWaiting() const { return !keys_.empty(); }
  // Modifier bits (mod::) held with the key last read or peeked.
  int ShiftState() const { return shiftState_; }
  // Drops every waiting key.
  void FlushKeyboard();
  // Takes in what is waiting and tells whether a key with `code` is among the
  // waiting keys, wherever it stands; the keys stay where they are.
  bool KeyTypedAhead(int code);

  // Blocks until a key is waiting, a mouse event has been taken in, or the clock
  // reaches deadlineMs. True when input arrived.
  bool WaitForInput(std::optional<int64_t> deadlineMs);
  // Takes in every event that is already waiting, without blocking.
  void TakeWaitingEvents();

  // Mouse, as a driver offers it. With no mouse every call gives zeros.
  bool MouseInit();
  bool MousePresent() const { return mousePresent_; }
  // The driver's show counter: hidden after MouseInit (-1), shown at 0, which a
  // show never passes; each hide needs its show to undo it.
  void MouseShow() {
    if (mousePresent_ && pointerCounter_ < 0) ++pointerCounter_;
  }
  void MouseHide() {
    if (mousePresent_) --pointerCounter_;
  }
  bool PointerShown() const { return mousePresent_ && pointerCounter_ == 0; }
  // Blocks until every button is up; keys typed meanwhile stay in the buffer.
  void WaitButtonsUp();
  void MouseState(int& row, int& col, int& buttons);
  // Presses of `whichButton` (1 left, 2 right, 4 middle) since the last call, and
  // where the last one was.
  void MousePresses(int whichButton, int& count, int& row, int& col);
  void MouseReleases(int whichButton, int& count, int& row, int& col);
  void MouseSetRange(int top, int left, int bottom, int right);
  MouseDriverState SaveMouseState() const { return mouse_; }
  void RestoreMouseState(const MouseDriverState& state) { mouse_ = state; }

  // Timer.
  int64_t NowMs() const { return clock_.NowMs(); }
  int64_t NowTicks() const { return TicksAtMs(clock_.NowMs()); }
  // Waits for `count` tick changes (none for a negative count); input is kept.
  void WaitTicks(int count);
  void WaitSeconds(double seconds);
  void WaitUntilMs(int64_t deadlineMs);

  void Beep() { terminal_.Beep(); }
  // Told of every typed character that CP437 cannot hold (its code point, 0 for
  // one cut short), after the beep; an empty function tells no one.
  void SetRefusedHandler(std::function<void(char32_t)> handler) {
    refusedHandler_ = std::move(handler);
  }

 private:
  // Takes one event from the backend (blocking until the deadline). False on timeout.
  bool PumpOne(std::optional<int64_t> deadlineMs);
  void Apply(const InputEvent& event);
  MouseButtonCounters& CountersFor(int whichButton);
  void TakeCount(MouseButtonCount MouseButtonCounters::*which, int whichButton, int& count,
                 int& row, int& col);
  void Confine(int& row, int& col) const;

  Terminal& terminal_;
  Clock& clock_;
  Screen& screen_;
  std::function<void(char32_t)> refusedHandler_;
  std::deque<InputEvent> keys_;
  int shiftState_ = 0;
  bool mousePresent_ = false;
  int pointerCounter_ = -1;
  MouseDriverState mouse_;
};

}  // namespace vd
