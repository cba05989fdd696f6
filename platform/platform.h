#pragma once
// Everything a program reaches the outside world through, bundled so that each
// program's state object holds one reference.

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/terminal.h"

namespace vd {

struct Platform {
  Platform(Terminal& terminalIn, Clock& clockIn, DriveMap drives)
      : Platform(
            terminalIn, clockIn,
            PlatformSettings{std::move(drives), DeviceMap::Default(), kDefaultPasswordKey, {}}) {}
  // `hostFiles`: the file calls beneath the replacing writes (tests make them fail).
  Platform(Terminal& terminalIn, Clock& clockIn, PlatformSettings settings,
           HostFileSystem& hostFiles = RealHostFileSystem())
      : terminal(terminalIn),
        clock(clockIn),
        screen(terminalIn),
        input(terminalIn, clockIn, screen),
        dos(std::move(settings.drives), hostFiles),
        devices(std::move(settings.devices)),
        passwordKey(std::move(settings.passwordKey)),
        pdfFont(std::move(settings.pdfFont)) {}

  Terminal& terminal;
  Clock& clock;
  Screen screen;
  Input input;
  Dos dos;
  DeviceMap devices;        // the output ports of a print run (VERDANO.INI)
  std::string passwordKey;  // scrambles document passwords (VERDANO.INI)
  std::string pdfFont;      // the font of PDF files, empty for the known places (VERDANO.INI)
};

}  // namespace vd
