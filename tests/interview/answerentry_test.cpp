// The answer entry of text, number and date questions on the question screen:
// the editor polled in the answer window with the answer-entry row below it.
#include <gtest/gtest.h>

#include "tests/interview/screen_fixture.h"

namespace vd {
namespace {

using testing::QuestionScreenTest;
using testing::RowText;

class AnswerEntryTest : public QuestionScreenTest {
 protected:
  AnswerEntryTest() { platform.input.MouseInit(); }

  QuestionPrompt Prompt(int number, int type, std::string startingValue = {}) {
    interview.state.current = number;
    QuestionPrompt prompt;
    prompt.number = number;
    prompt.type = type;
    prompt.kind = KindOfType(type);
    prompt.text = "Question?";
    prompt.startingValue = std::move(startingValue);
    prompt.status = QuestionStatusText(number, prompt.kind);
    return prompt;
  }
};

// Each key typed changes the one cell it writes, and a question left alone
// waits for input without a deadline.
TEST_F(AnswerEntryTest, AKeyChangesOnlyItsCellAndAnIdleQuestionBlocks) {
  HeadlessTerminal& keys = terminal.headless;
  for (const char c : std::string("abc")) keys.Key(c, 0, 1000);
  keys.Key(key::kEnter, 0, 1000);
  const Entry entry = screens.AskQuestion(Prompt(2, 2));
  EXPECT_EQ(entry.answer, "abc");
  // From the first key on, every pause in the script is spent in a wait
  // without a deadline, and no wait with one lasts.
  int typedWaits = 0;
  for (size_t k = 1; k < terminal.screens.size(); ++k) {
    const ScreenBuffer& before = terminal.screens[k - 1];
    const ScreenBuffer& now = terminal.screens[k];
    int changed = 0;
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenCols; ++c) changed += before.at(r, c) == now.at(r, c) ? 0 : 1;
    }
    if (RowText(before, 15, 4, 3) != RowText(now, 15, 4, 3)) {
      ++typedWaits;
      EXPECT_EQ(changed, 1) << "wait " << k;
    }
  }
  EXPECT_EQ(typedWaits, 3);
  // Four pauses of a second: each ends in a blocking wait, and the clock moved
  // only by the script's delays.
  int blockingWaits = 0;
  for (const int64_t deadline : terminal.deadlines) {
    if (deadline < 0) ++blockingWaits;
    EXPECT_LE(deadline, 4000);
  }
  EXPECT_GE(blockingWaits, 4);
  EXPECT_LE(terminal.calls, 4 * 3 + 3);
}

TEST_F(AnswerEntryTest, AnUnlistedTypeIsAYesNoQuestionInTheTallWindow) {
  FirstKey(key::kEnter);
  const Entry entry = screens.AskQuestion(Prompt(2, 20));
  EXPECT_EQ(entry.answer, "Y");
  const ScreenBuffer& s = AtLastWait();
  EXPECT_EQ(RowText(s, 15, 4, 42), std::string(kYesNoRow.text));
  EXPECT_EQ(s.at(23, 2).ch, 0xC0);
  EXPECT_EQ(s.at(21, 2).ch, 0xC3);
}

// Ctrl-C in the editor: after NO the entry goes on as it stood.
TEST_F(AnswerEntryTest, AnExitRequestAnsweredNoResumesTheEntry) {
  HeadlessTerminal& keys = terminal.headless;
  FirstText("Ann");
  keys.Key(key::kTab);  // Help selected
  keys.Key(key::kCtrlC);
  QuestionPrompt prompt = Prompt(2, 2);
  ASSERT_EQ(screens.AskQuestion(prompt).end, EntryEnd::kExitRequest);
  keys.Key('n');
  keys.Key(key::kEnter);
  EXPECT_FALSE(screens.ExitWarning(ExitCause::kExitRequest));
  const ScreenBuffer& warning = AtLastWait();
  EXPECT_EQ(RowText(warning, 9, 37, 8), "WARNING!");
  EXPECT_EQ(RowText(warning, 25, 73, 7), "       ");
  EXPECT_EQ(warning.at(15, 43).attr, 15);
  EXPECT_EQ(warning.cursor.col, 45);

  terminal.Reset();
  keys.Type("e");
  keys.Key(key::kShiftTab);  // Next again
  keys.Key(key::kEnter);
  prompt.resumed = true;
  const Entry entry = screens.AskQuestion(prompt);
  EXPECT_EQ(entry.end, EntryEnd::kNext);
  EXPECT_EQ(entry.answer, "Anne");
  const ScreenBuffer* resumed = &terminal.screens.front();
  EXPECT_EQ(RowText(*resumed, 15, 4, 4), "Ann ");
  EXPECT_EQ(RowText(*resumed, 25, 73, 7), "F1=Help");
  EXPECT_EQ(resumed->at(22, 33).attr, 15);  // Help still selected
  EXPECT_EQ(resumed->cursor.row, 15);
  EXPECT_EQ(resumed->cursor.col, 7);
}

// Clicks on the answer-entry row: Next on an empty first line stays, Help
// stays selected after its window, Prior ends the entry.
TEST_F(AnswerEntryTest, ClicksOnTheAnswerEntryRow) {
  HeadlessTerminal& keys = terminal.headless;
  keys.Press(22, 22, button::kLeft, 1);
  keys.Release(22, 22);
  keys.Click(22, 35);     // Help
  keys.Key(key::kEnter);  // closes the help window
  keys.Type("x");
  keys.Click(22, 10);  // Prior
  const Entry entry = screens.AskQuestion(Prompt(2, 2));
  EXPECT_EQ(entry.end, EntryEnd::kPrior);
  ASSERT_NE(WaitShowing(7, 7, "The full name, as on the marriage certificate."), nullptr);
  const ScreenBuffer* typed = WaitShowing(15, 4, "x");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->at(22, 33).attr, 15);
  EXPECT_EQ(typed->at(22, 21).attr, 23);
}

// Enter on Help shows the help and selects Next again; Tab and Shift-Tab walk
// the row round; Enter with an empty first line stays in the entry.
TEST_F(AnswerEntryTest, KeysOnTheAnswerEntryRow) {
  HeadlessTerminal& keys = terminal.headless;
  FirstKey(key::kTab);  // Help
  keys.Key(key::kEnter);
  keys.Key(key::kEsc);    // closes the help
  keys.Key(key::kEnter);  // Next, but line 1 is empty
  keys.Type("z");
  keys.Key(key::kShiftTab);  // Prior
  keys.Key(key::kShiftTab);  // Help
  keys.Key(key::kTab);       // Prior
  keys.Key(key::kTab);       // Next
  keys.Key(key::kEnter);
  const Entry entry = screens.AskQuestion(Prompt(2, 2));
  EXPECT_EQ(entry.end, EntryEnd::kNext);
  EXPECT_EQ(entry.answer, "z");
  ASSERT_NE(WaitShowing(7, 7, "The full name, as on the marriage certificate."), nullptr);
  const ScreenBuffer* typed = WaitShowing(15, 4, "z");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->at(22, 21).attr, 15);
  EXPECT_EQ(typed->at(22, 33).attr, 23);
  EXPECT_EQ(typed->cursor.row, 15);
  EXPECT_EQ(typed->cursor.col, 5);
}

// A date question offers the entered part of its stored form and hands back
// what is typed over it.
TEST_F(AnswerEntryTest, ADateQuestionStartsFromTheEnteredText) {
  HeadlessTerminal& keys = terminal.headless;
  FirstKey(key::kEnd);
  keys.Key(key::kBackspace);
  keys.Type("5");
  keys.Key(key::kEnter);
  const Entry entry = screens.AskQuestion(
      Prompt(2, 12, StartingValue(QuestionKind::kDate, "DATE 77-18-84July 18, 1984")));
  EXPECT_EQ(entry.answer, "7-18-85");
  const ScreenBuffer* start = WaitShowing(15, 4, "7-18-84 ");
  ASSERT_NE(start, nullptr);
}

// A text question takes no more characters than it allows: each key past
// them beeps and is dropped, row 24 says so, and the answer is what was kept.
TEST_F(AnswerEntryTest, ATextAnswerStopsAtItsMostCharacters) {
  interview.data.compareValues[1] = "5";
  FirstText("abcdefg");
  terminal.headless.Key(key::kEnter);
  const Entry entry = screens.AskQuestion(Prompt(2, 2));
  EXPECT_EQ(entry.answer, "abcde");
  EXPECT_EQ(terminal.headless.BeepCount(), 2);
  const std::string note = " This answer takes at most 5 characters; the rest was left out.";
  EXPECT_NE(WaitShowing(24, 1, note + std::string(80 - note.size(), ' ')), nullptr);
}

// Typing on a line below the text brings the lines between into the answer
// ("abcd \r \rx" is 9 characters): the key that would take the answer past
// its most characters is refused there, not at Next.
TEST_F(AnswerEntryTest, ATextAnswerStopsAtItsMostCharactersOnALowerLine) {
  const struct {
    const char* most;
    std::string answer;
    int beeps;
  } cases[] = {{"9", "abcd \r \rx", 0}, {"8", "abcd", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.most);
    terminal.Reset();
    interview.data.compareValues[1] = c.most;
    FirstText("abcd");
    HeadlessTerminal& keys = terminal.headless;
    const int beeps = keys.BeepCount();
    keys.Key(key::kDown);
    keys.Key(key::kHome);
    keys.Key(key::kDown);
    keys.Type("x");
    keys.Key(key::kEnter);
    const Entry entry = screens.AskQuestion(Prompt(2, 2));
    EXPECT_EQ(entry.answer, c.answer);
    EXPECT_EQ(keys.BeepCount() - beeps, c.beeps);
  }
}

// Ins switches to insert typing for the very next key: the character typed
// into a full answer then would lengthen it and is refused.
TEST_F(AnswerEntryTest, ATextAtItsMostTakesNoInsertAfterIns) {
  interview.data.compareValues[1] = "5";
  FirstText("abcde");
  HeadlessTerminal& keys = terminal.headless;
  keys.Key(key::kHome);
  keys.Key(key::kIns);
  keys.Type("X");
  keys.Key(key::kEnter);
  const int beeps = keys.BeepCount();
  const Entry entry = screens.AskQuestion(Prompt(2, 2));
  EXPECT_EQ(entry.answer, "abcde");
  EXPECT_EQ(keys.BeepCount() - beeps, 1);
}

// A text offered again after it was refused as too long can be corrected
// and shortened, but grows no longer.
TEST_F(AnswerEntryTest, ATextOverItsMostIsCorrectedButNotLengthened) {
  interview.data.compareValues[1] = "5";
  FirstKey('X');  // over the a, typing over it
  HeadlessTerminal& keys = terminal.headless;
  keys.Key(key::kEnd);
  keys.Type("h");  // refused
  keys.Key(key::kBackspace);
  keys.Key(key::kEnter);
  const int beeps = keys.BeepCount();
  const Entry entry = screens.AskQuestion(Prompt(2, 2, "abcdefg"));
  EXPECT_EQ(entry.answer, "Xbcdef");
  EXPECT_EQ(keys.BeepCount() - beeps, 1);
}

}  // namespace
}  // namespace vd
namespace vd {
namespace {

// The help window's OK cursor sits on the last two scan lines of the cell,
// which lie higher on the short cells of adapters 3, 5 and 10; closing the
// window gives the question its cursor back as it was.
TEST_F(AnswerEntryTest, TheHelpCursorFollowsTheAdapter) {
  const std::pair<int, std::pair<int, int>> cases[] = {
      {3, {6, 7}}, {5, {6, 7}}, {10, {6, 7}}, {9, {11, 12}}, {1, {11, 12}}};
  for (const auto& [adapter, shape] : cases) {
    SCOPED_TRACE(adapter);
    terminal.Reset();
    platform.screen.SetDisplayAdapter(adapter);
    platform.screen.SetCursorShape(4, 7);
    FirstKey(key::kF1);
    terminal.headless.Key(key::kEsc);
    terminal.headless.Key(key::kEsc);  // Prior
    ASSERT_EQ(screens.AskQuestion(Prompt(1, 0)).end, EntryEnd::kPrior);
    const ScreenBuffer* help = WaitShowing(7, 7, "Married means a marriage in force today.");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->cursor.startLine, shape.first);
    EXPECT_EQ(help->cursor.endLine, shape.second);
    EXPECT_TRUE(help->cursor.visible);
    EXPECT_EQ(AtLastWait().cursor.startLine, 4);
    EXPECT_EQ(AtLastWait().cursor.row, 15);
    EXPECT_EQ(AtLastWait().cursor.col, 11);  // OK of the OK row
  }
}

// The PROBLEM box of a refused number; F1 there still opens the question's
// help, and the box stays until OK.
TEST_F(AnswerEntryTest, F1InTheProblemBoxShowsTheHelp) {
  HeadlessTerminal& keys = terminal.headless;
  keys.Key(key::kF1);
  keys.Key(key::kEnter);  // closes the help
  keys.Key(key::kEnter);  // closes the box
  interview.state.current = 1;
  screens.ShowProblem(kNumbersOnly);
  EXPECT_TRUE(keys.ScriptEmpty());
  const ScreenBuffer* help = WaitShowing(7, 7, "Married means a marriage in force today.");
  ASSERT_NE(help, nullptr);
  const ScreenBuffer& box = AtLastWait();
  EXPECT_EQ(RowText(box, 11, 26, 27), std::string(kNumbersOnly));
  EXPECT_EQ(RowText(box, 10, 35, 11), "* PROBLEM *");
  EXPECT_EQ(box.cursor.row, 14);
  EXPECT_EQ(box.cursor.col, 39);
}

// Only a click on OK closes the PROBLEM box; one beside it is not taken for OK.
TEST_F(AnswerEntryTest, TheProblemBoxClosesOnAClickOnOkOnly) {
  HeadlessTerminal& keys = terminal.headless;
  keys.Click(14, 35);  // beside "<  OK  >"
  keys.Click(13, 40);  // above it
  keys.Click(14, 36);
  screens.ShowProblem(kNumbersOnly);
  EXPECT_TRUE(keys.ScriptEmpty());  // the box read every click
}

// Nine lines of question text show their first eight; the cursor stands
// after the eighth with a blank between.
TEST_F(AnswerEntryTest, AQuestionShowsEightLinesAndPutsTheCursorAfterThem) {
  std::string text;
  for (int k = 1; k <= 9; ++k) text += "line" + std::to_string(k) + std::string(36, '.') + " ";
  QuestionPrompt prompt = Prompt(2, 10);
  prompt.text = text;
  FirstKey(key::kEnter);
  ASSERT_EQ(screens.AskQuestion(prompt).end, EntryEnd::kNext);
  const ScreenBuffer* ask = WaitShowing(15, 8, std::string(kOkRow.text));
  ASSERT_NE(ask, nullptr);
  const ScreenBuffer& shown = terminal.screens.front();
  EXPECT_EQ(RowText(shown, 4, 4, 43), "line1" + std::string(36, '.') + "  ");
  EXPECT_EQ(RowText(shown, 11, 4, 43), "line8" + std::string(36, '.') + "  ");
  EXPECT_EQ(RowText(shown, 12, 2, 3), "\xC0\xC4\xC4");
  EXPECT_EQ(shown.cursor.row, 11);
  EXPECT_EQ(shown.cursor.col, 46);
  EXPECT_EQ(RowText(*ask, 25, 1, 80), QuestionStatusLine(kLaterQuestionStatus));
  EXPECT_EQ(ask->cursor.row, 15);
  EXPECT_EQ(ask->cursor.col, 11);
}

}  // namespace
}  // namespace vd
