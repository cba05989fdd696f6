// The main loop, the mode selection, the exit confirmation and the pieces that
// every screen of the main program shares.

#include "common/colors.h"
#include "common/startscreen.h"
#include "menu/mainmenu.h"
#include "toolkit/strrest.h"
#include "toolkit/windomgr.h"

namespace vd {

// The members are references into the program, so it must outlive this object.
MainMenu::MainMenu(MainProgram& program)
    : program_(program),
      screen_(program.platform.screen),
      input_(program.platform.input),
      dos_(program.platform.dos),
      windows_(program.windows),
      colors_(program.colors) {}

ProgramExit MainProgram::MainMenuLoop() {
  // A new object for each call, so the mode and the picker's state start from their defaults.
  MainMenu menu(*this);
  return menu.Loop();
}

std::string MainMenu::MenuFileName(int n) {
  return "GROUP" + std::to_string(n) + ".MNU";
}

void MainMenu::StatusLine(std::string_view text) {
  std::string line(text);
  // Pads or cuts to the full width, so nothing of a longer earlier text stays visible.
  line.resize(kScreenCols, ' ');
  screen_.PrintAt(line, kScreenRows, 1, kStatusLineAttribute);
}

void MainMenu::WaitSeconds(int seconds) {
  // The qualifier is needed: inside the class the plain name finds this one-argument member.
  vd::WaitSeconds(input_, seconds);
}

void MainMenu::DrawStartScreen() {
  for (int i = 0; i < kMaxWindows; ++i) windows_.Close(0);
  screen_.Cls(colors_[14] & 0x0F);
  DrawBackdrop(screen_, colors_[14]);
  OpenTitleBanner(windows_, screen_, colors_[9], colors_[9]);
}

void MainMenu::HideAllMenus() {
  // Hidden in the reverse of the order in which Loop shows them, document menus before the
  // category menu.
  for (int n = 1; n <= 4; ++n) DocumentMenu(n, 0);
  CategoryMenu(0);
}

void MainMenu::DrawButtons(const ButtonRow& b, Focus focus) {
  // Both buttons are drawn each time, so the one that loses the focus gets its normal colour back.
  screen_.PrintAt("<  OK  >", b.row, b.okCol, focus == Focus::kOk ? b.focusAttr : b.normalAttr);
  screen_.PrintAt("<Cancel>", b.row, b.cancelCol,
                  focus == Focus::kCancel ? b.focusAttr : b.normalAttr);
  // The cursor stands on "OK" itself, or on the "C" of "<Cancel>".
  screen_.Locate(b.row, focus == Focus::kOk ? b.okCol + 3 : b.cancelCol + 1);
}

int MainMenu::AskButtons(const ButtonRow& b, Focus focus, bool escapeAnswers) {
  screen_.SetCursorVisible(true);
  for (;;) {
    DrawButtons(b, focus);
    int row = 0, col = 0;
    const int code = input_.WaitKeyOrClick(row, col);
    switch (code) {
      case key::kTab:
      case key::kShiftTab:
      case key::kLeft:
      case key::kRight:
        focus = focus == Focus::kOk ? Focus::kCancel : Focus::kOk;
        break;
      case key::kEsc:
        focus = Focus::kCancel;
        // ConfirmExit passes false, so Escape there needs Enter after it; OverwriteWarning passes
        // true and is left at once.
        if (escapeAnswers) {
          DrawButtons(b, focus);
          return -1;
        }
        break;
      case key::kEnter:
        return focus == Focus::kOk ? 1 : -1;
      case key::kLeftClick:
        if (row != b.row) break;
        // A button is 8 columns wide: with okCol 29, columns 29 to 36 count. Redrawing before the
        // return shows the clicked button with the focus.
        if (col >= b.okCol && col < b.okCol + 8) {
          DrawButtons(b, Focus::kOk);
          return 1;
        }
        if (col >= b.cancelCol && col < b.cancelCol + 8) {
          DrawButtons(b, Focus::kCancel);
          return -1;
        }
        break;
      default:
        break;
    }
  }
}

int MainMenu::ConfirmExit() {
  windows_.Open(0, 9, 22, 15, 57, colors_[10]);
  screen_.PrintAt("Exit program and return to DOS?", 11, 24, colors_[10]);
  screen_.PrintAt(BoxDivider(34), 13, 22, colors_[10]);
  screen_.PrintAt("<  OK  >      <Cancel>", 14, 29, colors_[10]);
  // The columns must match the text above: "<  OK  >" starts at 29, and 8 characters plus 6 blanks
  // put "<Cancel>" at 43.
  const int answer = AskButtons({14, 29, 43, colors_[10], colors_[11]}, Focus::kOk, false);
  windows_.Close(0);
  return answer;
}

int MainMenu::OverwriteWarning() {
  windows_.Open(0, 10, 15, 16, 59, colors_[10]);
  screen_.PrintAt("PROBLEM!", 11, 33, colors_[10]);
  screen_.PrintAt("A file by that name already exists.", 12, 20, colors_[10]);
  screen_.PrintAt("If you continue it will be overwritten.", 13, 18, colors_[10]);
  screen_.PrintAt(BoxDivider(43), 14, 15, colors_[10]);
  screen_.PrintAt("<  OK  >       <Cancel>", 15, 26, colors_[10]);
  // The focus starts on Cancel, so pressing Enter straight away does not overwrite the file.
  const int answer = AskButtons({15, 26, 41, colors_[10], colors_[11]}, Focus::kCancel, true);
  windows_.Close(0);
  return answer;
}

int MainMenu::SelectMode(std::string_view title, std::string_view fileSpec) {
  const int attr = colors_[5];
  const int focusAttr = colors_[6];
  StatusLine(" \x18\x19=select mode  Enter=accept selection  Escape=main menu         " +
             std::string(kVersionTail));
  windows_.Open(6, 8, 18, 17, 60, attr);
  const std::string shownTitle = TrimBlanks(title);
  // Centres on column 40: a title of 20 characters starts at column 30.
  screen_.PrintAt(shownTitle, 9, 40 - static_cast<int>(shownTitle.size()) / 2, attr);
  // Drawn from column 24, the first text of 25 characters ends at 24 + 25 - 1 = 48, its limit in
  // kOptionEnd. A changed text needs a changed limit.
  static constexpr std::string_view kOptions[3] = {"( ) Create a new document",
                                                   "( ) Revise an existing document",
                                                   "( ) Print an existing document"};
  // The clickable width of each option line.
  static constexpr int kOptionEnd[3] = {48, 54, 53};
  screen_.PrintAt(BoxDivider(41), 15, 18, attr);
  screen_.PrintAt("<  OK  >       <Cancel>", 16, 28, attr);
  const ButtonRow buttons{16, 28, 43, attr, focusAttr};

  int option = 1;
  bool onOptions = true;
  Focus focus = Focus::kOk;
  int result = 0;
  // Rewriting all three lines removes the old bullet before the new one goes between the brackets,
  // at row 10 + option. The cursor is left on it.
  auto drawOptions = [&] {
    for (int i = 0; i < 3; ++i) screen_.PrintAt(kOptions[i], 11 + i, 24, attr);
    screen_.PrintAt("\x07", 10 + option, 25, attr);
    screen_.Locate(10 + option, 25);
  };
  DrawButtons(buttons, focus);
  // Drawn after the buttons because both move the cursor, and it must start on the options.
  drawOptions();
  screen_.SetCursorVisible(true);
  while (result == 0) {
    int row = 0, col = 0;
    const int code = input_.WaitKeyOrClick(row, col);
    switch (code) {
      case key::kTab:
      case key::kShiftTab:
        // Tab switches between the option list and the button row, not between the buttons. Going
        // back to the list needs no drawing here, as the end of the loop does it.
        onOptions = !onOptions;
        if (!onOptions) DrawButtons(buttons, focus);
        break;
      case key::kUp:
        if (onOptions) option = option == 1 ? 3 : option - 1;
        break;
      case key::kDown:
        if (onOptions) option = option == 3 ? 1 : option + 1;
        break;
      case key::kLeft:
      case key::kRight:
        if (!onOptions) {
          focus = focus == Focus::kOk ? Focus::kCancel : Focus::kOk;
          DrawButtons(buttons, focus);
        }
        break;
      case key::kEsc:
        onOptions = false;
        focus = Focus::kCancel;
        DrawButtons(buttons, focus);
        result = -1;
        break;
      case key::kEnter:
        // Enter goes by the button focus even while the cursor is in the list; the focus starts on
        // OK, so Enter on an option accepts it.
        result = focus == Focus::kOk ? 1 : -1;
        break;
      case key::kLeftClick:
        if (row == 16 && col >= 28 && col <= 35) {
          onOptions = false;
          focus = Focus::kOk;
          DrawButtons(buttons, focus);
          result = 1;
        } else if (row == 16 && col >= 43 && col <= 50) {
          onOptions = false;
          focus = Focus::kCancel;
          DrawButtons(buttons, focus);
          result = -1;
        } else if (row >= 11 && row <= 13 && col >= 24 && col <= kOptionEnd[row - 11]) {
          // Rows 11 to 13 give options 1 to 3.
          option = row - 10;
          onOptions = true;
        }
        break;
      default:
        break;
    }
    // Skipped while the buttons are active, since it would pull the cursor away from them.
    if (onOptions) drawOptions();
  }
  // Set after a cancel too, so mode_ means something only when the result is 1.
  mode_ = option;
  ClearStatusLine(screen_);
  if (result != -1) {
    if (option == kModeCreate) {
      // The dialog's answer replaces the result: cancelling it cancels the mode selection as well.
      // The second call hides the dialog after either answer.
      result = NewDocumentDialog(1, fileSpec);
      NewDocumentDialog(0, fileSpec);
      input_.WaitButtonsUp();
    } else {
      program_.modeFlag = option == kModePrint ? 1 : 0;
    }
  }
  windows_.Close(6);
  return result;
}

ProgramExit MainMenu::Loop() {
  for (;;) {
    DrawStartScreen();
    for (;;) {
      const int category = CategoryMenu(1);
      // Escape gives 0. After a refused exit, "continue" shows the category menu again without
      // redrawing the start screen, while "break" further down leads back to DrawStartScreen.
      if (category < 1 || category > 4) {
        CategoryMenu(0);
        if (ConfirmExit() == 1) return program_.EndProgram();
        continue;
      }
      if (DocumentMenu(category, 1) == -1) {
        HideAllMenus();
        input_.WaitButtonsUp();
        continue;
      }
      // DocumentMenu has run the mode selection by now, so mode_ holds the accepted choice.
      if (mode_ == kModeRevise || mode_ == kModePrint) {
        program_.modeFlag = mode_ == kModePrint ? 1 : 0;
        HideAllMenus();
        if (!PickExistingDocument(program_.documentTitle, program_.fileSpec)) break;
      } else {
        // SelectMode leaves modeFlag alone for a new document, so a 1 from an earlier print choice
        // must be cleared here.
        program_.modeFlag = 0;
      }
      HideAllMenus();
      // The hand-over screen starts from a bare backdrop.
      for (int i = 0; i < kMaxWindows; ++i) windows_.Close(0);
      // An empty result means no hand-over took place, and the loop starts again from the start
      // screen.
      if (std::optional<ProgramExit> next = program_.HandOver()) return *next;
      break;
    }
  }
}

}  // namespace vd
