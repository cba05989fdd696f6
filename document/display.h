#pragma once
// DISPLAY: the document program's screen pieces (status line, title banner, the
// wait windows, the message box) and its prompts (cancel check, completion and
// manual-feed prompts, exit confirmation), one class per group over the
// program's state object.

#include <string_view>

#include "common/programscreen.h"
#include "document/startup.h"

namespace vd {

// The box for every file and device problem: the text on one line, or on two
// when it would pass column 77; column 0 centres the box. "<  OK  >" in 112,
// until Enter, Esc or a click on OK.
void MessageBox(DocumentProgram& program, std::string_view text, int row, int column);

// The document program's mouse pointer, paired through the program's
// pointer-shown flag: a second hide or show does nothing.
void HidePointer(DocumentProgram& program);
void ShowPointer(DocumentProgram& program);
// Resets the mouse; when one answers, shows the pointer.
void SetUpDocumentMouse(DocumentProgram& program);

// The document program's screens: a ProgramScreen with the mouse pointer
// handling common to them.
class DisplayScreen : protected ProgramScreen<DocumentProgram> {
 protected:
  explicit DisplayScreen(DocumentProgram& program) : ProgramScreen(program) {}

  void SetUpMouse() { SetUpDocumentMouse(program_); }
  void HidePointer() { vd::HidePointer(program_); }
  void ShowPointer() { vd::ShowPointer(program_); }
};

// The screen pieces that stay open while the program works.
class ScreenPieces : DisplayScreen {
 public:
  explicit ScreenPieces(DocumentProgram& program) : DisplayScreen(program) {}

  // kShow opens the banner (rows 2-4, columns 21-59) unless it is open, with
  // the title in `attribute` + 8; kHide closes it if open (`attribute` unused).
  void ShowTitleBanner(Show show, int attribute = 0);
  bool TitleBannerOpen() const { return program_.display.titleBannerWindow != 0; }
  // The same for "Preparing text. Please wait..." (rows 9-15, columns 23-58).
  void ShowPreparingWindow(Show show, int attribute = 0);
  bool PreparingWindowOpen() const { return program_.display.preparingWindow != 0; }
  // "Returning to main menu..." (rows 10-14, columns 25-56); never closed.
  void ShowReturningWindow(int attribute);
};

// The prompts shown during and around a print run.
class Prompts : DisplayScreen {
 public:
  explicit Prompts(DocumentProgram& program) : DisplayScreen(program) {}

  // -1 when Enter or Esc was typed, or the left button pressed on the print
  // window's "<Cancel>" (row 16, columns 36-43), since the last call; else 0.
  // Never waits; drops the keys typed after the first.
  int CheckCancel();
  // "Printing Completed." inside the print window: 1 after a click on OK, -1
  // after Enter or Esc.
  int CompletionPrompt(int attribute, int buttonAttribute);
  // "Insert next sheet.": 1 go on, -1 stop printing.
  int ManualFeedPrompt(int attribute, int buttonAttribute);
  // " Exit and return to main menu?": 1 OK, -1 Cancel. Esc only focuses Cancel.
  int ExitConfirm(int attribute, int buttonAttribute);
  // Until no mouse button is down.
  void WaitButtonsUp();
};

}  // namespace vd
