#pragma once
// The print mode menu: preview, write, edit the print options or go to the word
// processor, with OK and Cancel.

#include <string_view>

#include "document/display.h"
#include "toolkit/buttonrow.h"

namespace vd {

// The modes, in the order of the menu.
inline constexpr int kModePreview = 1;
inline constexpr int kModeWrite = 2;
inline constexpr int kModePrintOptions = 3;
inline constexpr int kModeWordProcessor = 4;

class ModeMenu : DisplayScreen {
 public:
  explicit ModeMenu(DocumentProgram& program) : DisplayScreen(program) {}

  // kShow: runs the menu, which opens with "Preview document" selected, unless
  // it is open already (then 0 at once, `mode` unchanged). 1: `mode` was
  // accepted and the window stays; -1: cancelled and the window is closed.
  // kHide closes the window (0). The title and the file name (shown without
  // its folders) are centred above the modes.
  int Run(Show open, int& mode, std::string_view title, std::string_view fileName,
          int windowAttribute, int buttonAttribute);
  bool IsOpen() const { return window_ != 0; }

 private:
  int window_ = 0;
};

}  // namespace vd
