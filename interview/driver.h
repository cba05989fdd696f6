#pragma once
// The interview's question loop below its screens: which question comes next
// (the asking condition over six rows), where Prior leads (PriorQuestion and
// LastShown), the statements that end the interview, and the exit warning. The
// screens take part through InterviewScreens, so a whole interview runs with
// scripted answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/comvars.h"
#include "common/kindnames.h"
#include "interview/answers.h"
#include "interview/questions.h"
#include "platform/dos.h"

namespace vd {

inline constexpr std::string_view kFirstQuestionStatus =
    " Esc=Return to Menu  Tab/Shift-Tab=Select Button";
inline constexpr std::string_view kLaterQuestionStatus =
    " Esc=Prior Question  Tab/Shift-Tab=Select Button";
inline constexpr std::string_view kSearchingStatus = " Searching for next question...";

// The status text of question q (closing statements always use the later text).
std::string_view QuestionStatusText(int q, QuestionKind kind);
// Row 25 of a question: the text padded to 72 columns, "F1=Help", padded to 80.
std::string QuestionStatusLine(std::string_view text);
// Row 25 while the next question is searched for: the text and 48 blanks.
std::string SearchingStatusLine();

// What the interview keeps for the whole run.
struct InterviewState {
  // Answer q at index q (1 to 110); empty = none.
  std::vector<std::string> answers = std::vector<std::string>(kMaxQuestions + 1);
  std::vector<uint16_t> stateWords = std::vector<uint16_t>(kMaxStateWords);
  // The question shown before question q, at index q.
  std::vector<int> priorQuestion = std::vector<int>(kMaxQuestions + 1);
  int lastShown = 0;
  int current = 0;
  int priorTarget = 0;

  int State(int q) const { return QuestionCode(stateWords, q); }
  void SetState(int q, int state) { SetQuestionCode(stateWords, q, state); }
};

enum class AskDecision {
  kAsk,
  kSkipKeepingAnswer,   // a row not in use was reached: the answer stays
  kSkipClearingAnswer,  // every row failed: the answer is emptied
};
// The asking condition of question i over the states of questions 1 to i - 1.
AskDecision EvaluateAskingCondition(const QuestionData& data,
                                    const std::vector<uint16_t>& stateWords, int i);

// Question q's text as shown: each [n] replaced by answer n (1 <= n <= N; other
// references stay as written), every CR removed.
std::string DisplayText(const QuestionData& data, const InterviewState& state, int q);

// What the screens get to ask one question.
struct QuestionPrompt {
  int number = 0;
  int type = 0;
  QuestionKind kind = QuestionKind::kYesNo;
  std::string text;           // DisplayText
  std::string startingValue;  // StartingValue of the stored answer
  std::string_view status;    // QuestionStatusText
  // After NO in the exit warning: the entry goes on exactly as it stood.
  bool resumed = false;
  // Set after a refused answer: the entry starts again from startingValue.
  bool retry = false;
};

enum class EntryEnd {
  kNext,         // OK, Yes/No chosen, or Next with an answer
  kPrior,        // Esc or the Prior button
  kExitRequest,  // Ctrl-C
};
struct Entry {
  EntryEnd end = EntryEnd::kNext;
  // "Y" or "N" for yes/no questions; the collected text (CollectAnswer) for
  // text, number and date questions; unused otherwise.
  std::string answer;
};

enum class ExitCause { kPriorOnFirstQuestion, kExitRequest };

// Implemented by the question screens. Help (F1 and the Help buttons) stays
// inside AskQuestion: ReadCurrentHelp gives the entry of the question asked.
class InterviewScreens {
 public:
  virtual ~InterviewScreens() = default;
  // Shows the question (with its hint) and runs its answer entry to an end.
  virtual Entry AskQuestion(const QuestionPrompt& prompt) = 0;
  // The PROBLEM box for a refused answer.
  virtual void ShowProblem(std::string_view message) = 0;
  // The exit warning: true for YES (leave without saving).
  virtual bool ExitWarning(ExitCause cause) = 0;
  // A question was answered: the status line says the next one is searched for.
  virtual void SearchingForNextQuestion() {}
};

enum class InterviewEnd { kSaveAndContinue, kLeaveWithoutSaving };

// One interview: its hand-over values, the loaded question files and the run's state.
struct Interview {
  Interview(Dos& dosIn, CommonVars varsIn, std::string passwordKeyIn)
      : dos(dosIn), vars(std::move(varsIn)), passwordKey(std::move(passwordKeyIn)) {}

  Dos& dos;
  CommonVars vars;
  std::string passwordKey;       // scrambles the password line
  std::string documentPassword;  // plain; the key of the answers
  // Today's year, which places two-digit years; the program sets it at start.
  int currentYear = 2000;
  QuestionData data;
  InterviewState state;
  // The answers the document file held when it was read; -1 for a new document.
  int storedAnswers = -1;
  // The kind's names file, when it has one.
  std::optional<KindNames> names;
};

// From question 1 to the end: past question N or a closing statement (save),
// or YES in the exit warning or a type 14 statement (leave).
// Pre: the question files are loaded.
InterviewEnd RunQuestionLoop(Interview& interview, InterviewScreens& screens);

// The help or hint entry of the question being asked.
HelpEntry ReadCurrentHelp(Interview& interview, HelpKind kind);

}  // namespace vd
