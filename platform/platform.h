#pragma once
// Everything a program reaches the outside world through, bundled so that each
// program's state object holds one reference.

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace vd {

struct Platform {
  Platform(Terminal& terminalIn, Clock& clockIn, DriveMap drives)
      : terminal(terminalIn),
        clock(clockIn),
        screen(terminalIn),
        input(terminalIn, clockIn, screen),
        dos(std::move(drives)) {}

  Terminal& terminal;
  Clock& clock;
  Screen screen;
  Input input;
  Dos dos;
};

}  // namespace vd
