#pragma once
// The document program VERDANO.003 up to its own start screen: the hand-over
// values, the configuration, colours and mouse, the error handler, and the way
// back to the main program.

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

// The document program's own colour slots.
namespace document_slot {
inline constexpr int kMenuWindow = 1;    // mode menu and the preview
inline constexpr int kMenuButton = 2;    // focused button of the mode menu
inline constexpr int kDialogWindow = 3;  // print options dialogs
inline constexpr int kDialogButton = 4;  // focused button of those
inline constexpr int kPrintWindow = 5;   // print progress, disk file dialog
inline constexpr int kPrintButton = 6;   // focused button of those
inline constexpr int kFeedWindow = 7;    // manual feed prompt
inline constexpr int kFeedButton = 8;    // focused button of that prompt
inline constexpr int kWaitWindow = 15;   // "Preparing text" and "Returning to main menu"
}  // namespace document_slot

// What the screen pieces of DISPLAY keep between calls: the windows they opened
// (0 when closed) and whether the mouse pointer is shown (-1) or not (0), so that
// every hide is paired with one show.
struct DisplayState {
  int titleBannerWindow = 0;
  int preparingWindow = 0;
  int pointerShown = 0;
};

struct DocumentProgram {
  explicit DocumentProgram(Platform& platformIn);

  // Reads COMVAR.$$$ and all of VERDANO.CFG, chooses the colours and sets up the
  // mouse. nullopt when the document may be loaded, else how the program ends: a
  // failure is shown in the message box and leads back to the main program.
  std::optional<ProgramExit> Startup();

  // The error handler for a failure `code` (on `deviceName` when a device
  // failed). nullopt: ErrorText is set and the step reports it in its own
  // words. Otherwise the fatal box has been shown and the program ends.
  std::optional<ProgramExit> HandleError(int code, std::string_view deviceName = {});

  void MessageBox(std::string_view text, int row, int column);

  // The "Returning to main menu..." window, then the main program.
  ProgramExit ReturnToMainProgram();

  Platform& platform;
  WindowManager windows;
  // The monochrome set until the configuration gives DisplayType -1 or 1.
  ColorScheme colors = DocumentColorScheme(-1);
  CommonVars vars;
  ProgramConfig config;
  std::string errorText;
  DisplayState display;
};

}  // namespace vd
