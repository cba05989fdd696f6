#pragma once
// The main program VERDANO: its state for one run, start-up, the error handler
// and message box, and the hand-over to the interview or document program.

#include <optional>
#include <string>
#include <string_view>

#include "common/chain.h"
#include "common/colors.h"
#include "common/comvars.h"
#include "common/config.h"
#include "platform/platform.h"
#include "toolkit/windomgr.h"

namespace vd {

// The main program's own colour slots.
namespace main_slot {
inline constexpr int kListWindow = 1;  // category menu, file list
inline constexpr int kField = 2;       // input fields, file highlight, category bar
inline constexpr int kDocumentMenu = 3;
inline constexpr int kDocumentBar = 4;
inline constexpr int kModeWindow = 5;
inline constexpr int kModeButton = 6;  // focused button of the mode selection
}  // namespace main_slot

inline constexpr std::string_view kDistributionDiskMarker = "DISK1.";

struct MainProgram {
  MainProgram(Platform& platformIn, std::string passwordKeyIn);

  // Start-up, then the menus; the result says how the run ends.
  ProgramExit Run();

  // The start-up checks and screen in their fixed order; nullopt when the menus
  // may follow, else how the program ends.
  std::optional<ProgramExit> Startup();

  // The category menu loop: entered after start-up and again after a hand-over
  // that could not write COMVAR.$$$. Never returns without an exit.
  ProgramExit MainMenuLoop();

  // Error handler: the table text of the error in ErrorText.
  void HandleError(int code);

  // One line (cut to 77 characters) in a framed box in slot 10 until a key is
  // pressed; column 0 centres it.
  void MessageBox(std::string_view text, int row, int column);
  // Locks the chosen document for its road; false (after saying why in boxes at
  // `row`) when another user or workstation has it. A `newName` held by
  // another is being created there: "File already exists".
  bool LockChosenDocument(const std::string& name, bool newName, int row, int column);

  // Writes COMVAR.$$$ for the chosen document and gives the exit that starts the
  // next program (the document program when ModeFlag is 1). When the file cannot
  // be written: ErrorText centred on row 25 for 2 seconds and nullopt; the caller
  // starts the menus over.
  std::optional<ProgramExit> HandOver();
  // Whether the data files of the chosen kind (baseName) that the next
  // program reads are there: the interview's (1 to 3) or the document
  // program's (4 and 5). For the first that is not, message boxes name it and
  // where it was looked for.
  bool KindFilesPresent(bool forInterview);
  // The data and help file names of the chosen kind (baseName) where this
  // office keeps them; nothing else of the variables is filled.
  CommonVars KindFileVars() const;

  // Close all files, clear the screen, back to the operating system.
  ProgramExit EndProgram(std::vector<std::string> finalLines = {}, int status = 0);

  Platform& platform;
  WindowManager windows;
  std::string passwordKey;

  ProgramConfig config;  // fields 1 to 4
  // Until DisplayType has been read, the monochrome set keeps boxes visible.
  ColorScheme colors = MainColorScheme(-1);
  std::string errorText;

  // The document chosen in the menus, filled by them before HandOver.
  int modeFlag = 0;  // 0 interview program, 1 document program
  // Created by the new-document dialog: the interview starts without the
  // answers and password of a file it replaces.
  bool newDocument = false;
  std::string documentTitle;
  std::string baseName;  // menu entry line 16
  std::string fileSpec;  // menu entry line 17
  std::string documentFile;
  std::string documentPassword;  // plain
};

}  // namespace vd
