#pragma once
// verdano-install: sets up a directory in which Verdano runs: VERDANO.CFG,
// VERDANO.INI, the menu files and the data files of a compiled library, laid
// out for a hard disk or for two floppy drives.

#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "platform/settings.h"

namespace vd {

// The folder of a hard-disk installation's data, help and hint files.
inline constexpr char kLibraryFolder[] = "LIBRARY";
// The host folders that stand for the two floppy drives.
inline constexpr char kFloppyAFolder[] = "A";
inline constexpr char kFloppyBFolder[] = "B";

// The configuration an installation starts with: InstallType 1 with both paths
// at the library folder, or 2 with empty paths (the programs put B: and A: in
// front of the names); print defaults for a plain page written to DISK.
ProgramConfig InstalledConfig(bool floppy, int displayType);

// VERDANO.INI with every default written out and explained; a floppy
// installation maps A: and B: to their folders under `dir` (absolute).
// `passwordKey`: 1 to 8 printable characters.
std::string InstalledSettingsText(bool floppy, const std::string& dir,
                                  std::string_view passwordKey = kDefaultPasswordKey);

struct InstallerContext {
  std::string libraryDir;        // the compiled library: GROUP0.MNU ... and data files
  std::string currentDirectory;  // makes a relative DIR absolute
  bool terminalShowsColour = true;
  // How the user types the main program: its full path when PATH does not find it.
  std::string verdanoCommand = "verdano";
};

// Runs one command line (without the program name): 0 done, 1 failed (nothing
// replaced), 2 wrong usage.
int RunInstaller(const std::vector<std::string>& args, const InstallerContext& context,
                 std::string& out, std::string& err);

extern const char kInstallerUsage[];

}  // namespace vd
