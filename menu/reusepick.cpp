// The offer to start a new document from the answers of one the office holds:
// the documents that share question names with the new kind, the chosen one's
// own password, and REUSE.$$$ for the interview.

#include "common/reuse.h"
#include "common/startscreen.h"
#include "menu/mainmenu.h"
#include "toolkit/strrest.h"
#include "toolkit/vertmenu.h"

namespace vd {
namespace {

constexpr int kHeadingTop = 4, kHeadingLeft = 15, kHeadingBottom = 6, kHeadingRight = 65;
constexpr int kListRow = 8, kListCol = 26, kListWidth = 26;
constexpr int kPasswordTop = 10, kPasswordLeft = 15, kPasswordBottom = 14, kPasswordRight = 65;
constexpr int kPasswordFieldCol = 35, kPasswordWidth = 11;
constexpr std::string_view kHeading = "Reuse answers from an existing document?";
constexpr std::string_view kStartEmpty = "Start empty";

}  // namespace

void ReuseOffer::Offer(bool creating) {
  // A hand-over of an earlier run never reaches this document.
  ClearReuseFile(dos_, program_.documentFile, program_.passwordKey);
  if (!creating) return;
  const CommonVars vars = program_.KindFileVars();
  const std::optional<std::string> namesText =
      dos_.ReadWholeFile(KindFileOf(vars.dataFiles[0], kNamesSuffix));
  if (!namesText) return;
  std::string problem;
  const std::optional<KindNames> names = ParseKindNames(*namesText, problem);
  if (!names) return;
  const std::string& documentFile = program_.documentFile;
  const std::string folder = documentFile.substr(0, documentFile.rfind('\\') + 1);
  const std::vector<ReuseCandidate> candidates =
      FindReuseCandidates(dos_, folder, names->Current(), documentFile);
  if (candidates.empty()) return;
  const std::string newPassword = program_.documentPassword.empty()
                                      ? std::string(kNoPasswordPlaceholder)
                                      : program_.documentPassword;
  int choice = 1;
  for (;;) {
    const int chosen = Choose(candidates, choice);
    if (chosen == 0) return;
    choice = chosen + 1;
    const ReuseCandidate& from = candidates[static_cast<size_t>(chosen - 1)];
    std::string typed;
    if (!AskPassword(from.name, typed)) continue;
    const std::optional<std::vector<ReusedAnswer>> answers = LoadReusableAnswers(
        dos_, from.documentFile, typed, program_.passwordKey, names->Current(), newPassword);
    if (!answers) {
      input_.Beep();
      ShowPasswordWindow(from.name, "* Invalid password *");
      WaitSeconds(2);
      windows_.Close(main_window::kReusePassword);
      continue;
    }
    windows_.Close(main_window::kReusePassword);
    int error = 0;
    if (!WriteReuseFile(dos_, documentFile, newPassword, *answers, program_.passwordKey, error)) {
      program_.HandleError(error);
      program_.MessageBox(FileFaultText(kReuseFileName, error), 12, 0);
    }
    return;
  }
}

int ReuseOffer::Choose(const std::vector<ReuseCandidate>& candidates, int choice) {
  const int attr = colors_[main_slot::kDocumentMenu];
  StatusLine(" \x18\x19=select document  Enter=accept selection  Escape=start empty       " +
             std::string(kVersionTail));
  windows_.Open(main_window::kReuseList, kHeadingTop, kHeadingLeft, kHeadingBottom, kHeadingRight,
                attr);
  screen_.PrintAt(kHeading, kHeadingTop + 1, CentredColumn(kHeading), attr);
  std::vector<std::string> items = {std::string(kStartEmpty)};
  for (const ReuseCandidate& c : candidates) items.push_back(c.name);
  MenuColours colours{attr, attr, colors_[main_slot::kDocumentBar]};
  VerticalMenu list(screen_, input_);
  int bottomLimit = 0;
  screen_.SetCursorVisible(false);
  screen_.Locate(kListRow, kListCol);
  const MenuResult result =
      list.Run(items, choice, kListWidth, bottomLimit, 1, menu_action::kModal, colours);
  windows_.Close(main_window::kReuseList);
  ClearStatusLine(screen_);
  input_.WaitButtonsUp();
  if (result.outcome != MenuOutcome::kChosen) return 0;
  return choice - 1;  // item 1 starts empty
}

void ReuseOffer::ShowPasswordWindow(std::string_view name, std::string_view message) {
  const int attr = colors_[main_slot::kModeWindow];
  if (!windows_.IsOpen(main_window::kReusePassword)) {
    windows_.Open(main_window::kReusePassword, kPasswordTop, kPasswordLeft, kPasswordBottom,
                  kPasswordRight, attr);
  }
  const std::string prompt = "Enter the password of " + std::string(name) + ".";
  screen_.PrintAt(std::string(kPasswordRight - kPasswordLeft - 1, ' '), kPasswordTop + 1,
                  kPasswordLeft + 1, attr);
  screen_.PrintAt(prompt, kPasswordTop + 1, CentredColumn(prompt), attr);
  screen_.PrintAt(std::string(kPasswordRight - kPasswordLeft - 1, ' '), kPasswordTop + 3,
                  kPasswordLeft + 1, attr);
  screen_.PrintAt(message, kPasswordTop + 3, CentredColumn(message), attr);
  screen_.PrintAt("Password:", kPasswordTop + 2, kPasswordFieldCol - 10, attr);
}

bool ReuseOffer::AskPassword(std::string_view name, std::string& typed) {
  ShowPasswordWindow(name, "");
  StatusLine(" Enter=Accept password entry  Escape=choose again                   " +
             std::string(kVersionTail));
  int fg = 0, bg = 0;
  Screen::SplitAttribute(colors_[main_slot::kField], fg, bg);
  screen_.PrintAt(std::string(kPasswordWidth, ' '), kPasswordTop + 2, kPasswordFieldCol,
                  colors_[main_slot::kField]);
  const int exit =
      ReadField(typed, kPasswordTop + 2, kPasswordFieldCol, kPasswordWidth, true, 0, fg, bg)
          .inputExit;
  ClearStatusLine(screen_);
  typed = TrimBlanks(typed);
  if (exit == input_exit::kEscape) {
    windows_.Close(main_window::kReusePassword);
    return false;
  }
  return true;
}

}  // namespace vd
