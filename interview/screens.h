#pragma once
// The interview's screens, one class each over the program's state object: the
// help window with the hint text and the file error box, the alerts (exit
// warning, PROBLEM box), and the question screen that asks each question with
// its button row or the answer editor.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/programscreen.h"
#include "interview/driver.h"
#include "interview/qedit.h"
#include "interview/startup.h"
#include "toolkit/buttonrow.h"

namespace vd {

// Button rows of the question screen: their texts and where they stand.
struct ButtonRowLayout {
  int row, column;
  std::string_view text;
};
inline constexpr ButtonRowLayout kYesNoRow{15, 4, "< YES >    < NO >    < Prior >    < Help >"};
inline constexpr ButtonRowLayout kOkRow{15, 8, "<  OK  >    < Prior >    < Help >"};
inline constexpr ButtonRowLayout kAnswerEntryRow{22, 8, "< Prior >    < Next >    < Help >"};

// Buttons of each row, numbered in the order of its text.
namespace yesno {
inline constexpr int kYes = 0, kNo = 1, kPrior = 2, kHelp = 3;
}
namespace okrow {
inline constexpr int kOk = 0, kPrior = 1, kHelp = 2;
}
namespace entryrow {
inline constexpr int kPrior = 0, kNext = 1, kHelp = 2;
}

enum class RowKind { kYesNo, kOk, kAnswerEntry };

// What one key or click does to a button row.
struct RowInput {
  enum Kind { kIgnored, kMoved, kChosen, kExitRequest } kind = kIgnored;
  int button = ButtonRow::kNone;  // kMoved: the new focus; kChosen: the button chosen
};
// The key table of the three rows; `row`, `col` are the cell of a left click.
// Moves the focus of `buttons` for kMoved. The answer-entry row gets only the
// keys that the editor returns; F1 there is the help trap's.
RowInput ButtonRowInput(RowKind kind, ButtonRow& buttons, int code, int row, int col);

// The interview's screens: a ProgramScreen with the attributes of the question
// screen.
class InterviewScreen : protected ProgramScreen<InterviewProgram> {
 protected:
  explicit InterviewScreen(InterviewProgram& program) : ProgramScreen(program) {}

  int WindowAttr() const { return colors_[interview_slot::kWindow]; }
  int SelectedAttr() const { return colors_[interview_slot::kSelected]; }
  int HelpAttr() const { return colors_[interview_slot::kHelp]; }
  int HelpButtonAttr() const { return colors_[interview_slot::kHelpButton]; }
  int AlertAttr() const { return colors_[slot::kMessageBox]; }
  int AlertButtonAttr() const { return colors_[slot::kAlertButton]; }
  // "F1=Help" on the status line, or blanks in its place.
  void ShowF1Help(bool shown);
};

// The help window of the current question, the hint text of the hint window,
// and the file error box when one of their files cannot be read.
class HelpWindows : InterviewScreen {
 public:
  HelpWindows(InterviewProgram& program, Interview& interview)
      : InterviewScreen(program), interview_(interview) {}

  // Opens the help of the current question over the screen until Enter, Esc or
  // OK; `statusLine` is the question's row 25, written again afterwards. The
  // cursor comes back where and as it was.
  void ShowHelp(std::string_view statusLine);
  // Clears the hint window and writes the current question's hint into it.
  void ShowHint();
  void FileErrorBox(std::string_view file, std::string_view errorText,
                    std::string_view explanation);

 private:
  Interview& interview_;
};

// The exit warning and the PROBLEM box.
class AlertWindows : InterviewScreen {
 public:
  explicit AlertWindows(InterviewProgram& program) : InterviewScreen(program) {}
  // True for YES.
  bool ExitWarning(ExitCause cause);
  // Until Enter, Esc or OK; F1 calls `help` (the answer entry's help trap is
  // still armed) and the box goes on waiting.
  void ProblemBox(std::string_view message, const std::function<void()>& help);
};

// The interview screen: title row, question and hint windows, the answer window
// of each question with its button row or answer editor.
class QuestionScreen final : public InterviewScreens, InterviewScreen {
 public:
  QuestionScreen(InterviewProgram& program, Interview& interview);

  // Start-up's last step: the loading windows give way to the title row.
  void ShowTitle();

  Entry AskQuestion(const QuestionPrompt& prompt) override;
  void ShowProblem(std::string_view message) override;
  bool ExitWarning(ExitCause cause) override;
  void SearchingForNextQuestion() override;

 private:
  void ShowQuestion(const QuestionPrompt& prompt);
  void OpenAnswerWindow(bool tall);
  Entry AskWithButtons(const QuestionPrompt& prompt, RowKind kind);
  // The text, number and date entry (answerentry.cpp).
  Entry AskWithEditor(const QuestionPrompt& prompt);
  void StartEditorEntry(const QuestionPrompt& prompt);
  // Keeps line 6 within its 21 characters where the editor's own re-wrap
  // takes it past them, and the cursor within them.
  void KeepLineSixShort();
  void ShowLastLineNote();
  KeyTrapAction TrapKey(int code, int mods, QuestionKind kind, int question);
  // Row 24 says why typed text was left out, once an answer: the beep alone
  // leaves the user guessing why the text differs from what was typed.
  void ShowEntryNote(std::string text);
  void ShowRefusedCharacter(std::string_view character, std::string_view why);
  void ShowUnheldCharacter(char32_t codePoint);
  Entry FinishEditorEntry(EntryEnd end);
  void Help();

  Interview& interview_;
  HelpWindows help_;
  AlertWindows alerts_;
  QEdit editor_;
  bool windowsOpen_ = false;
  bool answerWindowOpen_ = false;
  std::string statusLine_;
  // The editor entry as it stands, kept when an exit warning interrupts it.
  std::vector<std::string> lines_;
  EditorParams params_;
  int action_ = kEditSetUp;
  std::string key_;
  int selected_ = entryrow::kNext;
  bool noteShown_ = false;
  // The button row's selection when an exit warning interrupted it.
  int rowFocus_ = 0;
};

}  // namespace vd
