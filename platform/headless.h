#pragma once
// The test backend: scripted keys, clicks and clock; the presented cells are read
// back directly. Never sleeps: waiting advances the fake clock.

#include <deque>
#include <string_view>

#include "platform/clock.h"
#include "platform/terminal.h"

namespace vd {

class HeadlessTerminal final : public Terminal {
 public:
  explicit HeadlessTerminal(FakeClock& clock, bool mouse = true, bool color = true)
      : clock_(clock), mouse_(mouse), color_(color) {}

  // Script. `delayMs` is counted from the moment the previous scripted event was
  // taken (or from when this one reaches the front of the script).
  void Push(const InputEvent& event, int64_t delayMs = 0);
  void Key(int code, int modifiers = 0, int64_t delayMs = 0);
  // Each byte of a CP437 text as a key.
  void Type(std::string_view text);
  void Press(int row, int col, int whichButton = button::kLeft, int64_t delayMs = 0);
  void Release(int row, int col, int whichButton = button::kLeft, int64_t delayMs = 0);
  void Move(int row, int col, int buttonsHeld = button::kLeft, int64_t delayMs = 0);
  // Press and release at one cell.
  void Click(int row, int col, int whichButton = button::kLeft);
  bool ScriptEmpty() const { return script_.empty(); }
  // A wait that finds the script run out is answered with Esc, so that dialogs
  // unwind; but Esc also cancels almost every dialog, so a test whose clicks land
  // nowhere would pass on it. Such a wait is therefore reported as a failure
  // (with the screen on show) unless the test says it relies on the Esc.
  void ExpectScriptExhaustion() { exhaustionExpected_ = true; }
  // Waits answered with the Esc of a script that ran out.
  int ExhaustedWaits() const { return exhaustedWaits_; }
  // How an unexpected exhaustion is reported: the test support installs one that
  // fails the running test; without one the screen goes to stderr and the
  // process aborts.
  using ExhaustionReport = void (*)(const ScreenBuffer& shown, int presents);
  static void SetExhaustionReport(ExhaustionReport report);

  // What was last presented.
  const ScreenBuffer& Shown() const { return shown_; }
  int PresentCount() const { return presents_; }
  int BeepCount() const { return beeps_; }
  bool Finished() const { return finished_; }
  const std::vector<std::string>& FinalLines() const { return finalLines_; }

  void Present(const ScreenBuffer& screen) override;
  std::optional<InputEvent> NextEvent(std::optional<int64_t> deadlineMs) override;
  bool MouseAvailable() const override { return mouse_; }
  bool ColorAvailable() const override { return color_; }
  void Beep() override { ++beeps_; }
  void Suspend() override {}
  void Resume() override {}
  void Finish(const std::vector<std::string>& finalLines) override;

 private:
  struct Scripted {
    InputEvent event;
    int64_t delayMs;
    std::optional<int64_t> dueMs;
  };

  FakeClock& clock_;
  bool mouse_;
  bool color_;
  std::deque<Scripted> script_;
  ScreenBuffer shown_;
  int presents_ = 0;
  int beeps_ = 0;
  int exhaustedWaits_ = 0;
  bool exhaustionExpected_ = false;
  bool finished_ = false;
  std::vector<std::string> finalLines_;
};

}  // namespace vd
