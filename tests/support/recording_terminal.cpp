/*
 * Logs each wait for input, with its deadline and the screen then on show, before passing it on to
 * the headless terminal.
 */
#include "tests/support/recording_terminal.h"

namespace vd::testing {

std::optional<InputEvent> RecordingTerminal::NextEvent(std::optional<int64_t> deadlineMs) {
  ++calls;
  if (!deadlineMs) ++blocking;
  deadlines.push_back(deadlineMs.value_or(-1));
  const ScreenBuffer& shown = headless.Shown();
  // The empty check must precede back(), which needs a kept screen.
  if (keep == Keep::kEvery ||
      (keep == Keep::kChanged && (screens.empty() || !(screens.back().cells == shown.cells) ||
                                  !(screens.back().cursor == shown.cursor)))) {
    screens.push_back(shown);
  }
  return headless.NextEvent(deadlineMs);
}

void RecordingTerminal::Reset() {
  calls = blocking = 0;
  deadlines.clear();
  screens.clear();
}

}  // namespace vd::testing
