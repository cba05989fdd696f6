// verdano-install: sets up a directory in which Verdano runs.
#include <iostream>
#include <string>
#include <vector>

#include "library/installer.h"
#include "platform/process.h"
#include "platform/terminal_colours.h"
#include "platform/working_directory.h"

// Collects what depends on the running process; RunInstaller does the work and decides the exit
// status.
int main(int argc, char** argv) {
  const std::optional<std::string> directory = vd::WorkingDirectory();
  const std::optional<std::string> self = vd::OwnExecutablePath();
  // Checked before the arguments are looked at, so even --help ends with 1 here.
  if (!directory || !self) {
    std::cerr << "verdano-install: the current directory or the program's own folder cannot be "
                 "read\n";
    return 1;
  }
  vd::InstallerContext context;
  // The compiled sample library lies in share/verdano/library beside bin/.
  const std::string bin = self->substr(0, self->rfind('/'));
  // Cuts two path parts: /usr/bin/verdano-install gives /usr/bin, then /usr, to which the library
  // subfolder is added.
  context.libraryDir = bin.substr(0, bin.rfind('/')) + "/" VERDANO_LIBRARY_SUBDIR;
  context.currentDirectory = *directory;
  context.terminalShowsColour = vd::TerminalShowsColour();
  context.verdanoCommand = vd::CommandToType("verdano");
  std::string out;
  std::string err;
  const int status =
      vd::RunInstaller(std::vector<std::string>(argv + 1, argv + argc), context, out, err);
  // Flushed so that the normal output comes before the errors.
  std::cout << out << std::flush;
  std::cerr << err;
  return status;
}
