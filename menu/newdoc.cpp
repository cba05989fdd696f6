// The new-document dialog: a file name, checked and completed, and a password
// typed twice.

#include <algorithm>
#include <optional>

#include "common/errors.h"
#include "common/startscreen.h"
#include "menu/docpath.h"
#include "menu/mainmenu.h"
#include "toolkit/buttonrow.h"
#include "toolkit/editfield.h"
#include "toolkit/strrest.h"
#include "toolkit/windomgr.h"

namespace vd {
namespace {

constexpr int kDialogAttr = 112;
constexpr int kNameRow = 9, kFieldCol = 17, kNameWidth = 56;
constexpr int kPasswordRow = 11, kPasswordWidth = 11;

// Cuts as well as pads: a text longer than width loses its end.
std::string Padded(std::string text, int width) {
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

}  // namespace

int NewDocumentDialog::OverwriteWarning() {
  windows_.Open(0, 10, 15, 16, 59, colors_[slot::kMessageBox]);
  screen_.PrintAt("PROBLEM!", 11, 33, colors_[slot::kMessageBox]);
  screen_.PrintAt("A file by that name already exists.", 12, 20, colors_[slot::kMessageBox]);
  screen_.PrintAt("If you continue it will be overwritten.", 13, 18, colors_[slot::kMessageBox]);
  screen_.PrintAt(BoxDivider(43), 14, 15, colors_[slot::kMessageBox]);
  // Cancel has the focus first: Enter at once keeps the old document.
  ButtonRow buttons(screen_, 15, 26, "<  OK  >       <Cancel>", colors_[slot::kMessageBox],
                    colors_[slot::kAlertButton], kCancelButton);
  const int answer = buttons.Ask(input_, kCancelButton, ButtonRow::Escape::kChooses);
  windows_.Close(0);
  return OkCancelResult(answer);
}

void NewDocumentDialog::Prompt(std::string_view text, int attr) {
  screen_.PrintAt(std::string(68, ' '), 13, 7, kDialogAttr);
  screen_.PrintAt(text, 13, 7 + (69 - static_cast<int>(text.size())) / 2, attr);
}

int NewDocumentDialog::Run(Show show, std::string_view fileSpec) {
  if (show == Show::kHide) {
    if (shown_) {
      ClearStatusLine(screen_);
      windows_.Close(main_window::kNewDocument);
      shown_ = false;
    }
    return -1;
  }
  if (shown_) return -1;
  shown_ = true;
  windows_.Open(main_window::kNewDocument, 8, 5, 16, 75, kDialogAttr);
  const std::optional<std::string> fullName = AskFileName(fileSpec);
  if (!fullName) return -1;
  return AskPassword(*fullName);
}

std::optional<std::string> NewDocumentDialog::AskFileName(std::string_view fileSpec) {
  const std::string spec(fileSpec);
  const std::string documentDir = DocumentDirectory(dos_);
  // Drawn without focus: the file-name field has it. A cancel shows "<Cancel>" in 15.
  ButtonRow buttons(screen_, 15, 28, "<  OK  >       <Cancel>", kDialogAttr, 15, ButtonRow::kNone);
  for (;;) {
    screen_.PrintAt(BoxDivider(69), 14, 5, kDialogAttr);
    buttons.SetFocus(ButtonRow::kNone);
    screen_.PrintAt("Filename:", kNameRow, 7, kDialogAttr);
    screen_.PrintAt("Password:", kPasswordRow, 7, kDialogAttr);
    StatusLine(" Enter=Accept filename entry  Escape=main menu                    " +
               std::string(kVersionTail));
    Prompt("Enter the filename for the new document (without extension).", kDialogAttr);

    std::string field = Padded(documentDir, kNameWidth);
    int cursorCol = kFieldCol + static_cast<int>(documentDir.size());
    screen_.SetCursorVisible(true);
    bool accepted = false;
    while (!accepted) {
      const EditFieldResult edited =
          EditField(screen_, input_, field, kNameRow, kFieldCol, cursorCol,
                    {.capitals = true, .attrAfter = kDialogAttr, .attrEditing = 7});
      const int exitCode = edited.exitCode, length = edited.length;
      const int clicked = exitCode == key::kLeftClick
                              ? buttons.ButtonAt(edited.clickRow, edited.clickCol)
                              : ButtonRow::kNone;
      if (exitCode == key::kEnter) {
        accepted = true;
      } else if (exitCode == key::kEsc || clicked == kCancelButton) {
        buttons.SetFocus(kCancelButton);
        return std::nullopt;
      } else if (clicked == kOkButton) {
        accepted = true;
      } else {
        cursorCol = kFieldCol + std::min(length, kNameWidth - 1);
      }
    }

    std::string name = TrimBlanks(field);
    const int state = CheckDocumentPath(dos_, name, spec, program_.errorText, MainErrorText);
    if (state == kPathRefused || state == kPathBadName || state == kPathDirectory) {
      program_.MessageBox(program_.errorText, 12, 16);
    } else if (!name.empty() && name.back() == '\\') {
      program_.MessageBox("Invalid filename", 12, 16);
    } else if (state == kPathExists) {
      input_.Beep();
      if (OverwriteWarning() == 1 && program_.LockChosenDocument(name, false, 12, 16)) return name;
    } else if (program_.LockChosenDocument(name, true, 12, 16)) {
      // Another workstation creating the same name has its lock.
      return name;
    }
  }
}

int NewDocumentDialog::AskPassword(const std::string& fullName) {
  screen_.PrintAt(Padded(fullName, kNameWidth), kNameRow, kFieldCol, kDialogAttr);
  StatusLine(" Enter=Accept password entry  Escape=main menu                    " +
             std::string(kVersionTail));
  // False after Escape.
  auto askPassword = [&](std::string_view prompt, std::string& typed) {
    Prompt(prompt, kDialogAttr);
    screen_.PrintAt(std::string(kPasswordWidth, ' '), kPasswordRow, kFieldCol, 7);
    return ReadField(typed, kPasswordRow, kFieldCol, kPasswordWidth, true, 0, 0, 0).inputExit !=
           input_exit::kEscape;
  };
  for (;;) {
    std::string first, second;
    if (!askPassword("Enter a password that will protect this new document.", first) ||
        !askPassword("Enter your password again for verification", second)) {
      dos_.UnlockDocument(fullName);
      return -1;
    }
    if (first == second) {
      program_.modeFlag = 0;
      program_.documentFile = fullName;
      program_.documentPassword = TrimBlanks(first);
      return 1;
    }
    input_.Beep();
    Prompt("Invalid password. Please re-enter.", 240);
    WaitSeconds(2);
    Prompt("Invalid password. Please re-enter.", kDialogAttr);
    WaitSeconds(2);
  }
}

}  // namespace vd
