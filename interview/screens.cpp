/*
 * Runs the boxes that open over the question screen and turns keys and clicks into button-row
 * results. ButtonRowInput is the key table for the button rows: it moves the focus itself and
 * tells the caller whether a button was chosen, so the caller can simply loop until one is. The
 * help and alert methods open a box, wait for the user and then close it. SavedCursor frames them:
 * it is taken before anything is drawn and restored once the box is gone and the interview goes
 * on.
 */
#include "interview/screens.h"

#include <algorithm>
#include <cctype>

#include "common/startscreen.h"
#include "interview/screentext.h"
#include "toolkit/messagebox.h"

namespace vd {
namespace {

constexpr int kF1Column = 73;
constexpr std::string_view kF1Text = "F1=Help";
// Black blinking on light grey: the help is being read.
constexpr int kF1ReadingAttribute = 0xF0;

constexpr int kHelpTop = 6, kHelpLeft = 4, kHelpRight = 75, kHelpTextColumn = 7;
constexpr size_t kHelpLineWidth = 68;
constexpr int kOkColumn = 36;

// The inside of the hint window, whose frame runs from row 3 to 23 and column 50 to 79. A line of
// 27 characters from column 52 ends at column 78.
constexpr int kHintTop = 4, kHintLeft = 51, kHintBottom = 22, kHintRight = 78;
constexpr int kHintTextColumn = 52;
constexpr size_t kHintLineWidth = 27;

constexpr std::string_view kHelpUnreadable =
    "  Unable to display help text.  Please reload the files";
constexpr std::string_view kHintUnreadable =
    "  Unable to display hint text.  Please reload the files";
constexpr std::string_view kReloadLine = "            from the master disks and try again.";

constexpr int kAlertTop = 8, kAlertLeft = 10, kAlertBottom = 16, kAlertRight = 70;
constexpr int kProblemTop = 9, kProblemLeft = 15, kProblemBottom = 15, kProblemRight = 65;

// The cursor of an OK button in the help window: an underline on the cell's
// last two scan lines, which lie lower on the taller cells of some adapters.
void ShowOkCursor(Screen& screen, int row, int col) {
  const int adapter = screen.DisplayAdapter();
  const bool shortCell = adapter == 3 || adapter == 5 || adapter == 10;
  screen.SetCursorShape(shortCell ? 6 : 11, shortCell ? 7 : 12);
  screen.Locate(row, col);
  screen.SetCursorVisible(true);
}

// Takes the cursor's position, shape and visibility when constructed. There is no destructor to
// put them back: a path that returns to the question has to call Restore itself.
struct SavedCursor {
  explicit SavedCursor(Screen& screen)
      : screen_(screen),
        row_(screen.CursorRow()),
        col_(screen.CursorCol()),
        visible_(screen.CursorVisible()) {
    screen.CursorShape(start_, end_);
  }
  void Restore() {
    screen_.Locate(row_, col_);
    if (visible_) screen_.SetCursorShape(start_, end_);
    screen_.SetCursorVisible(visible_);
  }

 private:
  Screen& screen_;
  int row_, col_;
  bool visible_;
  int start_ = 0, end_ = 0;
};

int PriorButton(RowKind kind) {
  switch (kind) {
    case RowKind::kYesNo:
      return yesno::kPrior;
    case RowKind::kOk:
      return okrow::kPrior;
    case RowKind::kAnswerEntry:
      break;
  }
  return entryrow::kPrior;
}

// The button a letter key selects, kNone for other keys.
int LetterButton(RowKind kind, int code) {
  // std::toupper is defined for unsigned char values and EOF, so codes outside 1 to 255 are turned
  // away first.
  if (code <= 0 || code > 255) return ButtonRow::kNone;
  const int letter = std::toupper(code);
  if (kind == RowKind::kYesNo) {
    switch (letter) {
      case 'Y':
        return yesno::kYes;
      case 'N':
        return yesno::kNo;
      case 'P':
        return yesno::kPrior;
      case 'H':
        return yesno::kHelp;
    }
  } else if (kind == RowKind::kOk) {
    if (letter == 'O') return okrow::kOk;
    if (letter == 'H') return okrow::kHelp;
  }
  return ButtonRow::kNone;
}

}  // namespace

// Esc counts as choosing Prior at once, and F1 as choosing Help in the yes/no and OK rows; letters
// just shift the focus and leave the choice to Enter. In the yes/no row 'n' becomes 'N', sets the
// focus to button 1 and returns kMoved; a following Enter returns kChosen with 1. A click beside
// the buttons is ignored.
RowInput ButtonRowInput(RowKind kind, ButtonRow& buttons, int code, int row, int col) {
  if (code == key::kCtrlC) return {RowInput::kExitRequest};
  if (code == key::kEsc) return {RowInput::kChosen, PriorButton(kind)};
  if (code == key::kEnter) return {RowInput::kChosen, buttons.Focus()};
  if (code == key::kLeftClick) {
    const int clicked = buttons.ButtonAt(row, col);
    if (clicked == ButtonRow::kNone) return {};
    return {RowInput::kChosen, clicked};
  }
  // This has to come before the F1 case, which takes a row other than yes/no for the OK row.
  if (kind == RowKind::kAnswerEntry) {
    if (code == key::kTab) {
      buttons.FocusNext();
    } else if (code == key::kShiftTab) {
      buttons.FocusPrior();
    } else {
      return {};
    }
    return {RowInput::kMoved, buttons.Focus()};
  }
  if (code == key::kF1)
    return {RowInput::kChosen, kind == RowKind::kYesNo ? yesno::kHelp : okrow::kHelp};
  if (buttons.MoveFocus(code)) return {RowInput::kMoved, buttons.Focus()};
  const int letter = LetterButton(kind, code);
  if (letter == ButtonRow::kNone) return {};
  buttons.SetFocus(letter);
  return {RowInput::kMoved, letter};
}

void InterviewScreen::ShowF1Help(bool shown) {
  screen_.PrintAt(shown ? kF1Text : std::string_view("       "), kScreenRows, kF1Column,
                  kStatusLineAttribute);
}

void HelpWindows::ShowHelp(std::string_view statusLine) {
  SavedCursor cursor(screen_);
  screen_.SetCursorVisible(false);
  screen_.PrintAt(kF1Text, kScreenRows, kF1Column, kF1ReadingAttribute);
  // Sent to the screen before the file is read, so that the blinking mark shows during the read.
  screen_.Flush();
  const HelpEntry entry = ReadCurrentHelp(interview_, HelpKind::kHelp);
  if (!entry.ok) {
    FileErrorBox(entry.file, entry.errorText, kHelpUnreadable);
    StatusLine(statusLine);
    cursor.Restore();
    return;
  }
  // n counts the empty last line, which is not printed: the text takes rows 7 to n + 5, the
  // divider n + 6, the OK button n + 7 and the frame n + 8. With 16 lines, the most that are kept,
  // the frame ends on row 24 and leaves the status line on row 25 free.
  const int n = static_cast<int>(entry.lines.size());
  StatusLine(std::string(kF1Column - 1, ' ') + std::string(kF1Text) + ' ');
  input_.MouseHide();
  windows_.Open(0, kHelpTop, kHelpLeft, n + 8, kHelpRight, HelpAttr());
  for (int k = 1; k < n; ++k) {
    const std::string& line = entry.lines[static_cast<size_t>(k - 1)];
    screen_.PrintAt(line.empty() ? std::string(66, ' ') : line.substr(0, kHelpLineWidth), k + 6,
                    kHelpTextColumn, HelpAttr());
  }
  screen_.PrintAt(BoxDivider(kHelpRight - kHelpLeft - 1), n + 6, kHelpLeft, HelpAttr());
  ButtonRow ok(screen_, n + 7, kOkColumn, "<  OK  >", HelpAttr(), HelpButtonAttr());
  MessageBoxWindow box(screen_, input_, windows_);
  ok.Draw();
  ShowOkCursor(screen_, n + 7, kOkColumn + 3);
  box.WaitForButton(ok);
  box.Close();
  StatusLine(statusLine);
  cursor.Restore();
}

void HelpWindows::ShowHint() {
  // Cleared before the read, so that a hint that cannot be read leaves no
  // other question's hint standing.
  input_.MouseHide();
  screen_.ClearArea(kHintTop, kHintLeft, kHintBottom, kHintRight, WindowAttr());
  const HelpEntry entry = ReadCurrentHelp(interview_, HelpKind::kHint);
  // Rows 4 to 22 hold 19 lines, line k on row k + 3. After a failed read the loop prints nothing,
  // and the error box waits until the mouse is shown again.
  const int rows = kHintBottom - kHintTop + 1;
  for (int k = 1; entry.ok && k <= static_cast<int>(entry.lines.size()) && k <= rows; ++k) {
    screen_.PrintAt(entry.lines[static_cast<size_t>(k - 1)].substr(0, kHintLineWidth), k + 3,
                    kHintTextColumn, WindowAttr());
  }
  input_.MouseShow();
  if (!entry.ok) FileErrorBox(entry.file, entry.errorText, kHintUnreadable);
}

void HelpWindows::FileErrorBox(std::string_view file, std::string_view errorText,
                               std::string_view explanation) {
  // When ShowHelp calls this, the two saved cursors nest: this one brings back the hidden cursor,
  // then ShowHelp's own brings back the question's.
  SavedCursor cursor(screen_);
  ShowF1Help(false);
  program_.AlertBox("Error accessing " + std::string(file), "(" + std::string(errorText) + ")",
                    explanation, kReloadLine);
  ShowF1Help(true);
  cursor.Restore();
}

bool AlertWindows::ExitWarning(ExitCause cause) {
  SavedCursor cursor(screen_);
  // Only an exit request rings; Prior on the first question opens it silently.
  const bool request = cause == ExitCause::kExitRequest;
  if (request) ShowF1Help(false);
  MessageBoxWindow box(screen_, input_, windows_);
  box.Open(kAlertTop, kAlertLeft, kAlertBottom, kAlertRight, AlertAttr(),
           request ? MessageBoxWindow::Sound::kBeep : MessageBoxWindow::Sound::kSilent);
  box.Print("WARNING!", 9, 37);
  box.Print("If you leave now your answers will NOT be saved.  To have", 10, 12);
  box.Print("your responses saved, you must complete all the questions.", 11, 12);
  box.Print("Do you really want to exit WITHOUT saving?", 13, 19);
  box.Divider(14);
  constexpr int kYes = 0, kNo = 1;
  // NO has the focus at first, so a hasty Enter does not throw the answers away. The Y and N keys
  // just move the focus, and Esc means NO.
  ButtonRow buttons(screen_, 15, 30, "< YES >      < NO >", AlertAttr(), AlertButtonAttr(), kNo);
  screen_.SetCursorVisible(true);
  input_.MouseShow();
  int chosen = ButtonRow::kNone;
  while (chosen == ButtonRow::kNone) {
    buttons.Draw();
    int row = 0, col = 0;
    const int code = input_.WaitKeyOrClick(row, col);
    if (buttons.MoveFocus(code)) continue;
    if (code == 'Y' || code == 'y') {
      buttons.SetFocus(kYes);
    } else if (code == 'N' || code == 'n') {
      buttons.SetFocus(kNo);
    } else if (code == key::kEsc) {
      chosen = kNo;
    } else if (code == key::kEnter) {
      chosen = buttons.Focus();
    } else if (code == key::kLeftClick) {
      chosen = buttons.ButtonAt(row, col);
    }
  }
  box.Close();
  // On YES the cursor and the status line stay as they are; on NO they are put back so that the
  // question can resume.
  if (chosen == kYes) return true;
  ShowF1Help(true);
  cursor.Restore();
  return false;
}

void AlertWindows::ProblemBox(std::string_view message, const std::function<void()>& help) {
  SavedCursor cursor(screen_);
  const ProblemLines lines = SplitProblemMessage(message);
  MessageBoxWindow box(screen_, input_, windows_);
  box.Open(kProblemTop, kProblemLeft, kProblemBottom, kProblemRight, AlertAttr());
  box.Print("* PROBLEM *", 10, 35);
  // Both lines start at the column worked out from the first. With 47 characters that is 40 - 24 =
  // 16, the first cell inside the frame at 15; with 20 characters it is 40 - 10 = 30.
  box.Print(lines.first, 11, lines.Column());
  box.Print(lines.second, 12, lines.Column());
  box.Divider(13);
  ButtonRow ok(screen_, 14, kOkColumn, "<  OK  >", AlertAttr(), AlertButtonAttr());
  ok.Draw();
  screen_.SetCursorVisible(true);
  input_.MouseShow();
  for (;;) {
    int row = 0, col = 0;
    const int code = input_.WaitKeyOrClick(row, col);
    if (code == key::kEnter || code == key::kEsc) break;
    if (code == key::kLeftClick && ok.ButtonAt(row, col) != ButtonRow::kNone) break;
    // An empty `help` makes F1 do nothing. The question screen passes its Help, which opens over
    // this box and restores the cursor before the wait goes on.
    if (code == key::kF1 && help) help();
  }
  box.Close();
  cursor.Restore();
}

}  // namespace vd
