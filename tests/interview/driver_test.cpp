#include <gtest/gtest.h>

#include "interview/driver.h"
#include "tests/interview/engine_fixture.h"

namespace vd {
namespace {

using testing::EngineTest;
using testing::ScriptedScreens;

// A row of requirement codes, one character per question from 1 ("0" to "3").
void SetRow(QuestionData& data, int q, int row, std::string_view codes) {
  std::vector<uint16_t> words(static_cast<size_t>(data.wordCount));
  for (size_t a = 0; a < codes.size(); ++a) {
    SetQuestionCode(words, static_cast<int>(a) + 1, codes[a] - '0');
  }
  const size_t at = ((static_cast<size_t>(q) - 1) * kConditionRows + static_cast<size_t>(row) - 1) *
                    static_cast<size_t>(data.wordCount);
  std::copy(words.begin(), words.end(), data.conditions.begin() + static_cast<ptrdiff_t>(at));
}

// `count` questions of one type, every question asked (row 1 all 3) unless changed.
QuestionData Questions(int count, int type = 1) {
  QuestionData data;
  data.count = count;
  data.wordCount = StateWordCount(count);
  data.conditions.assign(static_cast<size_t>(count * kConditionRows * data.wordCount), 0);
  for (int q = 1; q <= count; ++q) {
    data.texts.push_back("Question " + std::to_string(q));
    data.types.push_back(type);
    data.compareValues.emplace_back("0");
    SetRow(data, q, 1, std::string(static_cast<size_t>(q - 1), '3'));
  }
  return data;
}

std::vector<uint16_t> States(std::string_view states) {
  std::vector<uint16_t> words(kMaxStateWords);
  for (size_t q = 0; q < states.size(); ++q) {
    SetQuestionCode(words, static_cast<int>(q) + 1, states[q] - '0');
  }
  return words;
}

TEST(AskingCondition, RowsAreAlternativesAndCodeZeroStops) {
  QuestionData data = Questions(10);
  SetRow(data, 4, 1, "132");
  SetRow(data, 4, 2, "233");
  SetRow(data, 5, 1, "0333");  // a row not in use: never asked, answer kept
  SetRow(data, 6, 1, "11333");
  SetRow(data, 6, 2, "22333");
  SetRow(data, 6, 3, "02333");          // code 0 after two failed rows stops the evaluation
  for (int row = 1; row <= 6; ++row) {  // row r: question r answered No
    std::string codes(6, '3');
    codes[static_cast<size_t>(row - 1)] = '2';
    SetRow(data, 7, row, codes);
  }
  SetRow(data, 10, 1, "333333332");  // question 9 in bits 0-1 of word 2
  const struct {
    int q;
    std::string_view states;
    AskDecision decision;
  } cases[] = {
      {1, "", AskDecision::kAsk},
      {4, "112", AskDecision::kAsk},
      {4, "211", AskDecision::kAsk},                    // by its second row
      {4, "111", AskDecision::kSkipKeepingAnswer},      // row 3 is not in use
      {7, "111111", AskDecision::kSkipClearingAnswer},  // all six rows in use, none holds
      {7, "111222", AskDecision::kAsk},
      {5, "1111", AskDecision::kSkipKeepingAnswer},
      {6, "11111", AskDecision::kAsk},
      {6, "12111", AskDecision::kSkipKeepingAnswer},
      {10, "111111112", AskDecision::kAsk},
      {10, "111111111", AskDecision::kSkipKeepingAnswer},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EvaluateAskingCondition(data, States(c.states), c.q), c.decision)
        << "question " << c.q << " states " << c.states;
  }
  // Question 5 sits in bits 8-9 of word 1, question 4 in bits 6-7.
  EXPECT_EQ(States("00012")[0], 0x0240);
}

TEST(DisplayText, ReferencesFilledInAndLineEndsRemoved) {
  QuestionData data = Questions(10);
  data.texts[0] = "[2] and [10]; [0], [11], [x], [1.5] stay; [2";
  InterviewState state;
  state.answers[2] = "Y";
  state.answers[10] = "Dear \rSir";
  EXPECT_EQ(DisplayText(data, state, 1), "Y and Dear Sir; [0], [11], [x], [1.5] stay; [2");
}

TEST(StatusTexts, FirstQuestionLeadsToTheMenu) {
  EXPECT_EQ(QuestionStatusText(1, QuestionKind::kYesNo), kFirstQuestionStatus);
  EXPECT_EQ(QuestionStatusText(1, QuestionKind::kClosingSave), kLaterQuestionStatus);
  EXPECT_EQ(QuestionStatusText(2, QuestionKind::kText), kLaterQuestionStatus);
  const std::string line = QuestionStatusLine(kFirstQuestionStatus);
  EXPECT_EQ(line.size(), 80u);
  EXPECT_EQ(line.substr(72), "F1=Help ");
  EXPECT_EQ(SearchingStatusLine(), " Searching for next question..." + std::string(48, ' '));
}

TEST_F(EngineTest, MarriedWithChildrenIsAskedEverything) {
  LoadFixture();
  ScriptedScreens screens;
  screens.Next("Y").Next("Mary Smith").Next("Y").Next("3").Next();
  EXPECT_EQ(RunQuestionLoop(*interview, screens), InterviewEnd::kSaveAndContinue);
  EXPECT_EQ(screens.asked, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(screens.prompts[3].text, "How many children are there (Y said so)?");
  EXPECT_EQ(screens.prompts[4].text, "Thank you. The will names Mary Smith as spouse.");
  EXPECT_EQ(screens.prompts[0].status, kFirstQuestionStatus);
  EXPECT_EQ(screens.prompts[4].kind, QuestionKind::kClosingSave);
  const InterviewState& state = interview->state;
  // States 1, 1, 1, 1 (3 > 2), 1: every pair of bits 01.
  EXPECT_EQ(state.stateWords[0], 0x0155);
  EXPECT_EQ(state.answers[4], "3");
  EXPECT_EQ(state.priorQuestion[5], 4);
  EXPECT_EQ(state.lastShown, 5);
  EXPECT_EQ(screens.searches, 4);  // the closing statement saves at once
}

TEST_F(EngineTest, SkippedQuestionsAndTheSecondConditionRow) {
  LoadFixture();
  interview->state.answers[2] = "Old spouse";
  interview->state.answers[4] = "7";
  ScriptedScreens screens;
  screens.Next("N").Next("N").Next();
  EXPECT_EQ(RunQuestionLoop(*interview, screens), InterviewEnd::kSaveAndContinue);
  // Question 5 is asked by its second row (1 answered No).
  EXPECT_EQ(screens.asked, (std::vector<int>{1, 3, 5}));
  const InterviewState& state = interview->state;
  EXPECT_EQ(state.State(2), 0);
  EXPECT_EQ(state.State(4), 0);
  // Their second rows are not in use: the answers of an earlier run stay.
  EXPECT_EQ(state.answers[2], "Old spouse");
  EXPECT_EQ(state.answers[4], "7");
  EXPECT_EQ(state.State(3), 2);
  EXPECT_EQ(state.priorQuestion[3], 1);
  EXPECT_EQ(state.priorQuestion[5], 3);
}

TEST_F(EngineTest, PriorGoesBackAcrossSkippedQuestionsAndReevaluates) {
  LoadFixture();
  ScriptedScreens screens;
  // 1 No skips 2; on 3 Prior returns to 1; Yes now asks 2; then Prior from 5
  // (4 skipped after 3 No) returns to 3, which is answered Yes and asks 4.
  screens.Next("N").Prior().Next("Y").Next("Ann").Next("N").Prior().Next("Y").Next("1").Next();
  EXPECT_EQ(RunQuestionLoop(*interview, screens), InterviewEnd::kSaveAndContinue);
  EXPECT_EQ(screens.asked, (std::vector<int>{1, 3, 1, 2, 3, 5, 3, 4, 5}));
  // Gone back to, a question offers its answer again.
  EXPECT_EQ(screens.prompts[2].startingValue, "N");
  EXPECT_EQ(screens.prompts[6].startingValue, "N");
  const InterviewState& state = interview->state;
  EXPECT_EQ(state.State(4), 2);  // 1 is not more than 2
  EXPECT_EQ(state.priorQuestion[4], 3);
  EXPECT_EQ(state.priorQuestion[5], 4);
}

TEST_F(EngineTest, PriorOnTheFirstQuestionAsksBeforeLeaving) {
  LoadFixture();
  ScriptedScreens screens;
  screens.PriorOnFirst(false).PriorOnFirst(true);
  EXPECT_EQ(RunQuestionLoop(*interview, screens), InterviewEnd::kLeaveWithoutSaving);
  EXPECT_EQ(screens.asked, (std::vector<int>{1, 1}));
  EXPECT_EQ(screens.exitCauses, (std::vector<ExitCause>{ExitCause::kPriorOnFirstQuestion,
                                                        ExitCause::kPriorOnFirstQuestion}));
}

TEST_F(EngineTest, ExitRequestResumesTheSameEntryAfterNo) {
  LoadFixture();
  ScriptedScreens screens;
  screens.Next("Y").ExitRequest(false).Next("Ann").ExitRequest(true);
  EXPECT_EQ(RunQuestionLoop(*interview, screens), InterviewEnd::kLeaveWithoutSaving);
  EXPECT_EQ(screens.asked, (std::vector<int>{1, 2, 2, 3}));
  EXPECT_FALSE(screens.prompts[1].resumed);
  EXPECT_TRUE(screens.prompts[2].resumed);
  EXPECT_EQ(screens.exitCauses,
            (std::vector<ExitCause>{ExitCause::kExitRequest, ExitCause::kExitRequest}));
}

TEST_F(EngineTest, RefusedNumberIsReportedAndAskedAgainFromTheStoredAnswer) {
  LoadFixture();
  interview->state.answers[4] = "2";
  ScriptedScreens screens;
  screens.Next("N").Next("Y").Next("3 children").Next("1,00").Next("4").Next();
  EXPECT_EQ(RunQuestionLoop(*interview, screens), InterviewEnd::kSaveAndContinue);
  EXPECT_EQ(screens.asked, (std::vector<int>{1, 3, 4, 4, 4, 5}));
  EXPECT_EQ(screens.problems,
            (std::vector<std::string>{std::string(kNumbersOnly), std::string(kCommaMisplaced)}));
  EXPECT_TRUE(screens.prompts[3].retry);
  EXPECT_EQ(screens.prompts[3].startingValue, "2");
  EXPECT_EQ(interview->state.answers[4], "4");
  EXPECT_EQ(interview->state.State(4), 1);
}

// A text refused as too long comes back to be shortened: retyping it from the
// stored answer would lose all that was typed.
TEST_F(EngineTest, ATooLongTextIsOfferedAgainToBeShortened) {
  LoadFixture();
  interview->data.compareValues[1] = "5";
  interview->state.answers[2] = "Ann";
  ScriptedScreens screens;
  screens.Next("Y").Next("Mary Smith").Next("Mary").Next("Y").Next("3").Next();
  EXPECT_EQ(RunQuestionLoop(*interview, screens), InterviewEnd::kSaveAndContinue);
  EXPECT_EQ(screens.asked, (std::vector<int>{1, 2, 2, 3, 4, 5}));
  EXPECT_EQ(screens.problems, (std::vector<std::string>{TooLongText(5)}));
  EXPECT_TRUE(screens.prompts[2].retry);
  EXPECT_EQ(screens.prompts[2].startingValue, "Mary Smith");
  EXPECT_EQ(interview->state.answers[2], "Mary");
}

TEST(QuestionLoop, StatementsEndTheInterview) {
  CommonVars vars;
  Dos dos(DriveMap::Default("/nonexistent"));
  // Question 3 of 5 saves at once: 4 and 5 keep state 0 and their answers.
  Interview saving(dos, vars, "KTR");
  saving.data = Questions(5);
  saving.data.types[2] = 11;
  saving.state.answers[5] = "kept";
  ScriptedScreens screens;
  screens.Next("Y").Next("N").Next();
  EXPECT_EQ(RunQuestionLoop(saving, screens), InterviewEnd::kSaveAndContinue);
  EXPECT_EQ(saving.state.stateWords[0], 0x0019);  // 1, 2, 1, then 0 and 0
  EXPECT_EQ(saving.state.answers[5], "kept");

  // Type 14: OK leaves without saving, its question keeps state 0.
  Interview leaving(dos, vars, "KTR");
  leaving.data = Questions(3);
  leaving.data.types[1] = 14;
  ScriptedScreens okOnly;
  okOnly.Next("Y").Next();
  EXPECT_EQ(RunQuestionLoop(leaving, okOnly), InterviewEnd::kLeaveWithoutSaving);
  EXPECT_EQ(okOnly.asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(leaving.state.State(2), 0);
  EXPECT_EQ(okOnly.prompts[1].status, kLaterQuestionStatus);
}

// A question left by Prior is off the road: the states saved are those of the
// road finally taken, whichever way Prior crossed the condition on question 1.
TEST(QuestionLoop, PriorLeavesNoStateOffTheRoadFinallyTaken) {
  Dos dos(DriveMap::Default("/nonexistent"));
  // 1 yes/no; 2 asked when 1 is No; 3 yes/no asked when 1 is Yes; 4 always.
  const auto kind = [](int secondType) {
    QuestionData data = Questions(4);
    data.types[1] = secondType;
    SetRow(data, 2, 1, "2");
    SetRow(data, 3, 1, "13");
    return data;
  };
  const struct {
    const char* road;
    int secondType;
    std::vector<std::string> entries;  // "<" for Prior, "" for OK
    std::vector<int> asked;
    uint16_t states;
  } cases[] = {
      {"Yes, Yes, back twice, then No to the closing statement",
       11,
       {"Y", "Y", "<", "<", "N", ""},
       {1, 3, 4, 3, 1, 2},
       0x0006},  // 2, 1, 0, 0
      {"No, a name, back twice, then Yes, Yes",
       2,
       {"N", "Ann", "<", "<", "Y", "Y", "Y"},
       {1, 2, 4, 2, 1, 3, 4},
       0x0051},  // 1, 0, 1, 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    Interview interview(dos, CommonVars{}, "KTR");
    interview.data = kind(c.secondType);
    ScriptedScreens screens;
    for (const std::string& e : c.entries) {
      if (e == "<") {
        screens.Prior();
      } else {
        screens.Next(e);
      }
    }
    EXPECT_EQ(RunQuestionLoop(interview, screens), InterviewEnd::kSaveAndContinue);
    EXPECT_EQ(screens.asked, c.asked);
    EXPECT_EQ(interview.state.stateWords[0], c.states);
  }
}

TEST(QuestionLoop, OneQuestionSavesAfterItsAnswer) {
  Dos dos(DriveMap::Default("/nonexistent"));
  Interview interview(dos, CommonVars{}, "KTR");
  interview.data = Questions(1);
  ScriptedScreens screens;
  screens.Next("N");
  EXPECT_EQ(RunQuestionLoop(interview, screens), InterviewEnd::kSaveAndContinue);
  EXPECT_EQ(interview.state.State(1), 2);
}

TEST_F(EngineTest, HelpOfTheQuestionBeingAsked) {
  LoadFixture();
  struct HelpScreens final : InterviewScreens {
    Interview* interview = nullptr;
    std::vector<std::vector<std::string>> hints;
    Entry AskQuestion(const QuestionPrompt&) override {
      hints.push_back(ReadCurrentHelp(*interview, HelpKind::kHint).lines);
      return {EntryEnd::kNext, "N"};
    }
    void ShowProblem(std::string_view) override {}
    bool ExitWarning(ExitCause) override { return true; }
  } screens;
  screens.interview = interview.get();
  RunQuestionLoop(*interview, screens);
  ASSERT_EQ(screens.hints.size(), 3u);  // questions 1, 3 and 5
  EXPECT_EQ(screens.hints[1], (std::vector<std::string>{"Y or N.", ""}));
  EXPECT_EQ(screens.hints[2], std::vector<std::string>{});  // no record for question 5
}

}  // namespace
}  // namespace vd
