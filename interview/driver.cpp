/*
 * Walks an interview's questions in number order, deciding for each whether it is asked.
 * RunQuestionLoop puts a question to EvaluateAskingCondition, which reads only the states of
 * earlier questions, and hands those that pass to AskQuestion, whose Step says where to go next.
 * Answers, states and the back links live in InterviewState, so a later condition or an [n]
 * reference sees what was entered before. The loop must set current and priorTarget before
 * AskQuestion runs, because an accepted answer moves lastShown.
 */
#include "interview/driver.h"

#include <cmath>

namespace vd {
namespace {

constexpr size_t kStatusTextWidth = 72;
constexpr size_t kSearchingPadding = 48;

enum class Step { kNextQuestion, kBack, kFirstAgain, kSave, kLeave };

QuestionPrompt MakePrompt(const Interview& interview, int i) {
  const QuestionData& data = interview.data;
  QuestionPrompt prompt;
  prompt.number = i;
  prompt.type = data.Type(i);
  prompt.kind = data.Kind(i);
  prompt.text = DisplayText(data, interview.state, i);
  prompt.startingValue = StartingValue(prompt.kind, interview.state.answers[i]);
  prompt.status = QuestionStatusText(i, prompt.kind);
  return prompt;
}

// Question i from its first showing to the end of its entry.
Step AskQuestion(Interview& interview, InterviewScreens& screens, int i) {
  InterviewState& state = interview.state;
  const QuestionData& data = interview.data;
  QuestionPrompt prompt = MakePrompt(interview, i);
  for (;;) {
    // The prompt is built once and reused, so resumed and retry are cleared after each showing and
    // describe only the next one.
    const Entry entry = screens.AskQuestion(prompt);
    prompt.resumed = false;
    prompt.retry = false;
    switch (entry.end) {
      case EntryEnd::kExitRequest:
        if (screens.ExitWarning(ExitCause::kExitRequest)) return Step::kLeave;
        prompt.resumed = true;
        continue;
      case EntryEnd::kPrior:
        if (i > 1) return Step::kBack;
        if (screens.ExitWarning(ExitCause::kPriorOnFirstQuestion)) return Step::kLeave;
        // NO on question 1 goes back through the loop, which resets its state and builds a new
        // prompt, unlike the resumed entry after an exit request.
        return Step::kFirstAgain;
      case EntryEnd::kNext:
        break;
    }
    const QuestionKind kind = data.Kind(i);
    // Leaving comes before the check, so this statement stores neither an answer nor a state.
    if (kind == QuestionKind::kClosingLeave) return Step::kLeave;
    const AnswerCheck check =
        CheckAnswer(data, i, entry.answer, state.answers[i], interview.currentYear);
    if (!check.problem.empty()) {
      screens.ShowProblem(check.problem);
      // A refused number or date is typed again from the stored answer; a text
      // too long comes back to be shortened, as retyping it would lose it.
      prompt.startingValue =
          kind == QuestionKind::kText ? entry.answer : StartingValue(kind, state.answers[i]);
      prompt.retry = true;
      continue;
    }
    state.answers[i] = check.stored;
    state.SetState(i, check.outcome);
    // The back link is written only when moving forward: question 5 answered after 3 gets
    // priorQuestion[5] = 3. Answering 3 again after going back from 5 leaves its own link alone.
    if (state.lastShown < i) state.priorQuestion[i] = state.lastShown;
    state.lastShown = i;
    if (kind == QuestionKind::kClosingSave) return Step::kSave;
    screens.SearchingForNextQuestion();
    return Step::kNextQuestion;
  }
}

}  // namespace

std::string_view QuestionStatusText(int q, QuestionKind kind) {
  const bool closing = kind == QuestionKind::kClosingSave || kind == QuestionKind::kClosingLeave;
  return q == 1 && !closing ? kFirstQuestionStatus : kLaterQuestionStatus;
}

std::string QuestionStatusLine(std::string_view text) {
  // Longer text is cut, so F1=Help starts in column 73 whatever the text.
  std::string line(text.substr(0, kStatusTextWidth));
  line.resize(kStatusTextWidth, ' ');
  line += "F1=Help";
  line.resize(80, ' ');
  return line;
}

std::string SearchingStatusLine() {
  return std::string(kSearchingStatus) + std::string(kSearchingPadding, ' ');
}

AskDecision EvaluateAskingCondition(const QuestionData& data,
                                    const std::vector<uint16_t>& stateWords, int i) {
  if (i <= 1) return AskDecision::kAsk;
  // Rows are alternatives, and the first that holds is enough. Within a row, code 3 accepts any
  // state and other nonzero codes need an equal state. For i = 4, codes 3, 1, 2 hold when question
  // 2 has state 1 and question 3 has state 2. A skipped question has state 0, which only code 3
  // accepts.
  for (int row = 1; row <= kConditionRows; ++row) {
    const uint16_t* words = data.ConditionRow(i, row);
    bool holds = true;
    for (int a = 1; a < i && holds; ++a) {
      const int code = QuestionCode(words, data.wordCount, a);
      // A zero code ends the whole search, later rows included, but is noticed only if no earlier
      // code in the row has failed.
      if (code == 0) return AskDecision::kSkipKeepingAnswer;
      if (code != 3 && QuestionCode(stateWords, a) != code) holds = false;
    }
    if (holds) return AskDecision::kAsk;
  }
  return AskDecision::kSkipClearingAnswer;
}

std::string DisplayText(const QuestionData& data, const InterviewState& state, int q) {
  const std::string_view text = data.texts[static_cast<size_t>(q - 1)];
  std::string shown;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find('[', pos);
    const size_t close = open == text.npos ? text.npos : text.find(']', open + 1);
    // Without a closing bracket the rest of the text is copied as it stands.
    if (close == text.npos) {
      shown += text.substr(pos);
      break;
    }
    shown += text.substr(pos, open - pos);
    const double n = TextValue(text.substr(open + 1, close - open - 1));
    // The range test also protects the index into answers; a fraction such as [1.5] stays as
    // written.
    if (n >= 1 && n <= data.count && n == std::floor(n)) {
      shown += state.answers[static_cast<size_t>(n)];
    } else {
      shown += text.substr(open, close - open + 1);
    }
    // The scan goes on behind the bracket in the source text, so brackets inside an inserted
    // answer are not expanded.
    pos = close + 1;
  }
  std::erase(shown, '\r');
  return shown;
}

InterviewEnd RunQuestionLoop(Interview& interview, InterviewScreens& screens) {
  const QuestionData& data = interview.data;
  InterviewState& state = interview.state;
  int i = 1;
  bool keepState = false;
  while (i <= data.count) {
    // Going back keeps the state of the question gone back to while its
    // condition is evaluated again.
    if (!keepState) state.SetState(i, 0);
    keepState = false;
    const AskDecision decision = EvaluateAskingCondition(data, state.stateWords, i);
    if (decision != AskDecision::kAsk) {
      if (decision == AskDecision::kSkipClearingAnswer) state.answers[i].clear();
      ++i;
      continue;
    }
    state.current = i;
    // After going back, lastShown can be at or past i, and then the link recorded for i applies.
    // With 3 and 5 answered, Prior from 7 leads to 5, and Prior from there to priorQuestion[5] =
    // 3.
    state.priorTarget = state.lastShown < i ? state.lastShown : state.priorQuestion[i];
    switch (AskQuestion(interview, screens, i)) {
      case Step::kNextQuestion:
        ++i;
        break;
      case Step::kBack:
        // A question left by Prior is off the road until it is answered again,
        // even when it had been answered before Prior led back to it: only
        // its answer stays, offered when the road reaches it again.
        state.SetState(i, 0);
        i = state.priorTarget >= 1 ? state.priorTarget : 1;
        keepState = true;
        break;
      case Step::kFirstAgain:
        i = 1;
        break;
      case Step::kSave:
        return InterviewEnd::kSaveAndContinue;
      case Step::kLeave:
        return InterviewEnd::kLeaveWithoutSaving;
    }
  }
  return InterviewEnd::kSaveAndContinue;
}

// Relies on state.current, which the loop sets before the question's screen opens.
HelpEntry ReadCurrentHelp(Interview& interview, HelpKind kind) {
  return ReadHelpEntry(interview.dos, interview.vars, kind, interview.state.current);
}

}  // namespace vd
