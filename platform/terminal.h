#pragma once
// A backend: where the screen is shown and input comes from. The ncursesw backend
// drives a real terminal; the headless backend serves the unit tests.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/input_event.h"
#include "platform/screen_buffer.h"

namespace vd {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows the screen; only cells that differ from what was last shown are sent.
  virtual void Present(const ScreenBuffer& screen) = 0;

  // Next input event, blocking until one arrives or the clock reaches deadlineMs
  // (none: wait indefinitely). nullopt on timeout. Never busy-waits.
  virtual std::optional<InputEvent> NextEvent(std::optional<int64_t> deadlineMs) = 0;

  // True when mouse reporting is on.
  virtual bool MouseAvailable() const = 0;

  // True on terminals that show colours; false gives the monochrome rendering.
  virtual bool ColorAvailable() const = 0;

  // The beep before errors, warnings and refusals.
  virtual void Beep() = 0;

  // Gives the terminal back (for a child program or before exec) and takes it again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // While suspended: the terminal's own screen cleared, for a child program's
  // output to stand on its own.
  virtual void ClearOwnScreen() {}
  // While suspended: an empty line and `prompt` below what the own screen
  // shows, then one key waited for (the rest of what was typed is dropped).
  virtual void WaitKeyOnOwnScreen(std::string_view /*prompt*/) {}

  // Leaves full-screen mode for good and writes these lines on the normal screen,
  // so that a closing message stays readable after the program ends.
  virtual void Finish(const std::vector<std::string>& finalLines) = 0;
};

}  // namespace vd
