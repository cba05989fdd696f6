#pragma once
// The headless terminal seen through the code under test's waits: every call for
// the next event with its deadline, and the screens shown at those moments (what
// the user saw while the program waited, e.g. a dialog that has closed since).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace vd::testing {

class RecordingTerminal final : public Terminal {
 public:
  // Which of the screens shown at the waits are kept.
  enum class Keep {
    kNone,
    kEvery,    // one a wait
    kChanged,  // one a wait whose cells or cursor differ from the last kept
  };

  explicit RecordingTerminal(HeadlessTerminal& inner, Keep kept = Keep::kChanged)
      : headless(inner), keep(kept) {}

  void Present(const ScreenBuffer& screen) override { headless.Present(screen); }
  std::optional<InputEvent> NextEvent(std::optional<int64_t> deadlineMs) override;
  bool MouseAvailable() const override { return headless.MouseAvailable(); }
  bool ColorAvailable() const override { return headless.ColorAvailable(); }
  void Beep() override { headless.Beep(); }
  void Suspend() override { headless.Suspend(); }
  void Resume() override { headless.Resume(); }
  void Finish(const std::vector<std::string>& lines) override { headless.Finish(lines); }

  // Forgets what was recorded so far.
  void Reset();
  // The screen on show at the last wait for input. Pre: a screen was kept.
  const ScreenBuffer& AtLastWait() const { return screens.back(); }

  HeadlessTerminal& headless;
  Keep keep;
  int calls = 0;
  int blocking = 0;                   // calls without a deadline
  std::vector<int64_t> deadlines;     // -1 for none
  std::vector<ScreenBuffer> screens;  // as `keep` says
};

}  // namespace vd::testing
