/*
 * Sets up a program's surroundings, runs it and passes its status back. The directory and settings
 * are checked before the terminal exists, so their messages reach standard error on an ordinary
 * screen and the run ends with status 1.
 */
#include "platform/program_main.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/curses_terminal.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/working_directory.h"

namespace vd {

int RunProgram(const std::function<int(Platform&)>& program) {
  const std::optional<std::string> directory = WorkingDirectory();
  if (!directory) {
    std::fputs("The current directory cannot be read.\n", stderr);
    return 1;
  }
  SettingsResult settings = LoadPlatformSettings(*directory);
  if (!settings.settings) {
    std::fprintf(stderr, "%s\n", settings.error.c_str());
    return 1;
  }
  SystemClock clock;
  CursesTerminal terminal(clock);
  if (!terminal.IsOpen()) {
    std::fprintf(stderr, "%s\n", terminal.OpenError().c_str());
    return 1;
  }
  Platform platform(terminal, clock, std::move(*settings.settings));
  // Done before the program starts, so it begins already holding the locks.
  platform.dos.AdoptLocks(HandedOnLocks());
  const int status = program(platform);
  terminal.Finish({});
  return status;
}

}  // namespace vd
