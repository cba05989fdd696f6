// The main loop, the mode selection, the exit confirmation and the pieces that
// every screen of the main program shares.

#include "common/colors.h"
#include "common/startscreen.h"
#include "menu/mainmenu.h"
#include "toolkit/buttonrow.h"
#include "toolkit/optionlist.h"
#include "toolkit/strrest.h"
#include "toolkit/windomgr.h"

namespace vd {

// Each screen keeps a reference to one built before it: the modes to the dialog, the menus to the
// modes, the picker to the menus. Members are built in the order the class declares them, so that
// order must stay.
MainMenu::MainMenu(MainProgram& program)
    : MenuScreen(program),
      newDocument_(program),
      modes_(program, newDocument_),
      menus_(program, modes_),
      picker_(program, menus_),
      reuse_(program) {}

ProgramExit MainProgram::MainMenuLoop() {
  MainMenu menu(*this);
  return menu.Loop();
}

void MenuScreen::WaitSeconds(int seconds) {
  // The qualifier reaches the free function; the plain name would find this member, which takes
  // one argument.
  vd::WaitSeconds(input_, seconds);
}

void MainMenu::DrawStartScreen() {
  // Number 0 stands for no fixed window, so the call is repeated to clear however many are open.
  for (int i = 0; i < kMaxWindows; ++i) windows_.Close(0);
  screen_.Cls(colors_[slot::kBackdrop] & 0x0F);
  DrawBackdrop(screen_, colors_[slot::kBackdrop]);
  OpenTitleBanner(windows_, screen_, colors_[slot::kTitleBanner], colors_[slot::kTitleBanner]);
}

int MainMenu::ConfirmExit() {
  windows_.Open(0, 9, 22, 15, 57, colors_[slot::kMessageBox]);
  screen_.PrintAt("Exit program and return to DOS?", 11, 24, colors_[slot::kMessageBox]);
  screen_.PrintAt(BoxDivider(34), 13, 22, colors_[slot::kMessageBox]);
  ButtonRow buttons(screen_, 14, 29, "<  OK  >      <Cancel>", colors_[slot::kMessageBox],
                    colors_[slot::kAlertButton]);
  const int answer = buttons.Ask(input_, kCancelButton, ButtonRow::Escape::kFocusesOnly);
  windows_.Close(0);
  return OkCancelResult(answer);
}

int ModeSelection::SelectMode(std::string_view title, std::string_view fileSpec) {
  const int attr = colors_[main_slot::kModeWindow];
  const int focusAttr = colors_[main_slot::kModeButton];
  StatusLine(" \x18\x19=select mode  Enter=accept selection  Escape=main menu         " +
             std::string(kVersionTail));
  windows_.Open(main_window::kModeSelection, 8, 18, 17, 60, attr);
  const std::string shownTitle = TrimBlanks(title);
  screen_.PrintAt(shownTitle, 9, CentredColumn(shownTitle), attr);
  screen_.PrintAt(BoxDivider(41), 15, 18, attr);
  ButtonRow buttons(screen_, 16, 28, "<  OK  >       <Cancel>", attr, focusAttr);
  OptionList options(screen_,
                     {"( ) Create a new document", "( ) Revise an existing document",
                      "( ) Print an existing document"},
                     11, 24, attr);
  buttons.Draw();
  options.Draw();
  screen_.SetCursorVisible(true);
  int result = options.Run(input_, buttons);
  const int option = options.Chosen();
  // Stored even after a cancel, so Mode() describes an accepted choice only when the result was 1.
  mode_ = option;
  ClearStatusLine(screen_);
  // Before a name and password are asked for, or a document picked.
  if (result != -1 && !program_.KindFilesPresent(option != kModePrint)) result = -1;
  if (result != -1) {
    if (option == kModeCreate) {
      // The dialog's result becomes the result of the selection, so Escape there returns -1 to the
      // menus. It is hidden either way, before the mode window under it closes.
      result = newDocument_.Run(Show::kShow, fileSpec);
      newDocument_.Run(Show::kHide, fileSpec);
      input_.WaitButtonsUp();
    } else {
      program_.modeFlag = option == kModePrint ? 1 : 0;
    }
  }
  windows_.Close(main_window::kModeSelection);
  return result;
}

ProgramExit MainMenu::Loop() {
  // Leaving the inner loop draws the start screen afresh; continuing it goes back to the category
  // menu on the screen as it stands.
  for (;;) {
    DrawStartScreen();
    for (;;) {
      const int category = menus_.CategoryMenu(Show::kShow);
      if (category < 1 || category > 4) {
        // Hidden before the question because CategoryMenu returns 0 at once while it is marked as
        // shown; after a Cancel the exit question would otherwise come up again without a menu.
        menus_.CategoryMenu(Show::kHide);
        if (ConfirmExit() == 1) return program_.EndProgram();
        continue;
      }
      if (menus_.DocumentMenu(category, Show::kShow) == -1) {
        menus_.HideAll();
        input_.WaitButtonsUp();
        continue;
      }
      if (const int mode = modes_.Mode(); mode == kModeRevise || mode == kModePrint) {
        program_.modeFlag = mode == kModePrint ? 1 : 0;
        program_.newDocument = false;
        menus_.HideAll();
        // False means Escape in the picker, which starts over from a fresh screen.
        if (!picker_.PickExistingDocument(program_.documentTitle, program_.fileSpec)) break;
      } else {
        program_.modeFlag = 0;
        program_.newDocument = true;
      }
      menus_.HideAll();
      // Called in the other modes too, since an old reuse file has to go even when nothing is
      // offered.
      reuse_.Offer(modes_.Mode() == kModeCreate);
      // The hand-over screen starts from a bare backdrop.
      for (int i = 0; i < kMaxWindows; ++i) windows_.Close(0);
      // Without a value nothing was handed over, and the user is back at the start screen.
      if (std::optional<ProgramExit> next = program_.HandOver()) return *next;
      break;
    }
  }
}

}  // namespace vd
