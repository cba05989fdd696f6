/*
 * Draws the interview screen and asks one question at a time. AskQuestion lays out the windows,
 * hint and question text, unless the prompt is a retry or resumes an interrupted one, and then
 * hands over to the editor or a button row. The result travels back as an Entry: how the entry
 * ended and the value given. The question and hint windows are opened once and reused, while the
 * answer window is reopened for each newly shown question. statusLine_ keeps the question's status
 * row so that the help window can put it back.
 */
#include <algorithm>

#include "interview/screens.h"
#include "interview/screentext.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr int kQuestionTop = 3, kQuestionLeft = 2, kQuestionBottom = 12, kQuestionRight = 47;
constexpr int kHintWindowTop = 3, kHintWindowLeft = 50, kHintWindowBottom = 23,
              kHintWindowRight = 79;
// The short window has one inner row, 15, where the yes/no and OK rows stand. The tall one has
// rows 15 to 20 for the six answer lines, the divider on 21 and the answer-entry buttons on 22.
constexpr int kAnswerTop = 14, kAnswerLeft = 2, kShortAnswerBottom = 16, kTallAnswerBottom = 23,
              kAnswerRight = 47;
constexpr int kAnswerDividerRow = 21;
constexpr int kQuestionTextColumn = 4;

// The short answer window serves yes/no questions and statements by their own
// codes; a notice and the codes outside the table, though answered by buttons
// too, get the tall one.
bool ShortAnswerWindow(int type) {
  return type == 1 || type == 10 || type == 11 || type == 14;
}

const ButtonRowLayout& LayoutOf(RowKind kind) {
  switch (kind) {
    case RowKind::kYesNo:
      return kYesNoRow;
    case RowKind::kOk:
      return kOkRow;
    case RowKind::kAnswerEntry:
      break;
  }
  return kAnswerEntryRow;
}

}  // namespace

QuestionScreen::QuestionScreen(InterviewProgram& program, Interview& interview)
    : InterviewScreen(program),
      interview_(interview),
      help_(program, interview),
      alerts_(program),
      editor_(program.platform) {}

// Expects the two loading windows to be the last ones opened, since Close names no window.
void QuestionScreen::ShowTitle() {
  windows_.Close();
  windows_.Close();
  const std::string& title = program_.vars.documentTitle;
  const int attr = colors_[interview_slot::kTitle];
  screen_.PrintAt(std::string(kScreenCols, ' '), 1, 1, attr);
  screen_.PrintAt(title, 1, CentredColumn(title), attr);
}

Entry QuestionScreen::AskQuestion(const QuestionPrompt& prompt) {
  if (!prompt.resumed && !prompt.retry) ShowQuestion(prompt);
  if (UsesEditor(prompt.kind)) return AskWithEditor(prompt);
  return AskWithButtons(prompt, UsesOkRow(prompt.kind) ? RowKind::kOk : RowKind::kYesNo);
}

void QuestionScreen::ShowProblem(std::string_view message) {
  alerts_.ProblemBox(message, [this] { Help(); });
}

bool QuestionScreen::ExitWarning(ExitCause cause) {
  return alerts_.ExitWarning(cause);
}

void QuestionScreen::SearchingForNextQuestion() {
  StatusLine(SearchingStatusLine());
}

void QuestionScreen::ShowQuestion(const QuestionPrompt& prompt) {
  screen_.SetCursorVisible(false);
  if (!windowsOpen_) {
    windows_.Open(0, kQuestionTop, kQuestionLeft, kQuestionBottom, kQuestionRight, WindowAttr());
    screen_.PrintAt(" QUESTION ", kQuestionTop, 19, kStatusLineAttribute);
    windows_.Open(0, kHintWindowTop, kHintWindowLeft, kHintWindowBottom, kHintWindowRight,
                  WindowAttr());
    screen_.PrintAt(" HINT ", kHintWindowTop, 62, kStatusLineAttribute);
    windowsOpen_ = true;
  }
  statusLine_ = QuestionStatusLine(prompt.status);
  StatusLine(statusLine_);
  help_.ShowHint();
  OpenAnswerWindow(!ShortAnswerWindow(prompt.type));

  std::vector<std::string> lines = WrapQuestionText(prompt.text);
  // Lines past the eighth are dropped: a ninth would land on row 12, the bottom frame.
  if (lines.size() > kQuestionLinesShown) lines.resize(kQuestionLinesShown);
  // All eight rows are blanked because the window is reused and a shorter text would leave lines
  // of the question before it standing.
  for (int row = kQuestionTop + 1; row <= kQuestionBottom - 1; ++row) {
    screen_.PrintAt(std::string(kQuestionLineWidth + 1, ' '), row, kQuestionTextColumn,
                    WindowAttr());
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    screen_.PrintAt(lines[k], static_cast<int>(k) + kQuestionTop + 1, kQuestionTextColumn,
                    WindowAttr());
  }
  // The cursor waits one blank after the text: with two lines, the last of 10 characters, the text
  // ends at row 5, column 13, and the cursor goes to column 15. An empty text counts as one empty
  // line, which gives row 4, column 5.
  const int lastRow = std::max<int>(1, static_cast<int>(lines.size()));
  const int lastLength = lines.empty() ? 0 : static_cast<int>(lines.back().size());
  screen_.Locate(lastRow + 3, lastLength + 5);
  screen_.SetCursorVisible(true);
  // Keys typed ahead are dropped so that they cannot answer a question not yet seen.
  input_.FlushKeyboard();
}

void QuestionScreen::OpenAnswerWindow(bool tall) {
  if (answerWindowOpen_) windows_.Close();
  const int bottom = tall ? kTallAnswerBottom : kShortAnswerBottom;
  windows_.Open(0, kAnswerTop, kAnswerLeft, bottom, kAnswerRight, WindowAttr());
  if (tall) {
    screen_.PrintAt(BoxDivider(kAnswerRight - kAnswerLeft - 1), kAnswerDividerRow, kAnswerLeft,
                    WindowAttr());
  }
  screen_.PrintAt(" ANSWER ", kAnswerTop, 20, kStatusLineAttribute);
  answerWindowOpen_ = true;
}

Entry QuestionScreen::AskWithButtons(const QuestionPrompt& prompt, RowKind kind) {
  const ButtonRowLayout& layout = LayoutOf(kind);
  int first = okrow::kOk;
  if (kind == RowKind::kYesNo) {
    const bool yes = prompt.startingValue.empty() || prompt.startingValue == "Y";
    first = yes ? yesno::kYes : yesno::kNo;
  }
  // After NO in the exit warning the row goes on with the selection it had.
  int focus = prompt.resumed ? rowFocus_ : first;
  for (;;) {
    // Built anew on each pass, which is how the focus set after the help takes effect.
    ButtonRow buttons(screen_, layout.row, layout.column, layout.text, WindowAttr(), SelectedAttr(),
                      focus);
    input_.MouseHide();
    buttons.Draw();
    input_.MouseShow();
    screen_.SetCursorVisible(true);
    RowInput in;
    while (in.kind != RowInput::kChosen) {
      int row = 0, col = 0;
      const int code = input_.WaitKeyOrClick(row, col);
      in = ButtonRowInput(kind, buttons, code, row, col);
      if (in.kind == RowInput::kExitRequest) {
        rowFocus_ = buttons.Focus();
        return {EntryEnd::kExitRequest, {}};
      }
    }
    // The same number means different buttons in the two rows: 2 is Prior in the yes/no row but
    // Help in the OK row.
    const int helpButton = kind == RowKind::kYesNo ? yesno::kHelp : okrow::kHelp;
    const int priorButton = kind == RowKind::kYesNo ? yesno::kPrior : okrow::kPrior;
    if (in.button == helpButton) {
      buttons.SetFocus(helpButton);
      help_.ShowHelp(statusLine_);
      focus = first;
      continue;
    }
    if (in.button == priorButton) return {EntryEnd::kPrior, {}};
    if (kind == RowKind::kOk) return {EntryEnd::kNext, {}};
    return {EntryEnd::kNext, in.button == yesno::kYes ? "Y" : "N"};
  }
}

void QuestionScreen::Help() {
  help_.ShowHelp(statusLine_);
}

}  // namespace vd
