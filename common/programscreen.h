#pragma once
// ProgramScreen: what every screen of the three programs shares, one class each
// over its program's state object: the state object, the pieces of the platform
// it draws on and reads from, the program's windows and colours, and the
// status line.

#include <string_view>

#include "common/colors.h"
#include "common/startscreen.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "toolkit/windomgr.h"

namespace vd {

// Program: the program's state object, with its `platform`, `windows` and
// `colors`.
template <typename Program>
class ProgramScreen {
 protected:
  explicit ProgramScreen(Program& program)
      : program_(program),
        screen_(program.platform.screen),
        input_(program.platform.input),
        windows_(program.windows),
        colors_(program.colors) {}

  void StatusLine(std::string_view text) { ShowStatusLine(screen_, text); }

  Program& program_;
  Screen& screen_;
  Input& input_;
  WindowManager& windows_;
  const ColorScheme& colors_;
};

}  // namespace vd
