#include "interview/screens.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "interview/answerfile.h"
#include "interview/screentext.h"
#include "tests/interview/screen_fixture.h"

namespace vd {
namespace {

using testing::QuestionScreenTest;
using testing::RowText;

TEST(QuestionText, WrapsAtTheLastBlankWithin42Columns) {
  const std::string a42(42, 'a');
  const std::string a41(41, 'a');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"Short question?", {"Short question?"}},
      {a42, {a42}},
      {a42 + "b", {a42, "b"}},
      {a41 + " x", {a41, "x"}},
      // The 43rd character is a blank: the break falls after the 42nd; a run of
      // 42 without a blank is cut as it stands and the next line starts there.
      {a41 + " bc", {a41, "bc"}},
      {a41 + "b c", {a41 + "b", " c"}},
      {"one two   three " + std::string(30, 'w') + " end",
       {"one two   three", std::string(30, 'w') + " end"}},
      {std::string(50, 'z') + " tail", {std::string(42, 'z'), "zzzzzzzz tail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapQuestionText(c.text), c.lines);
  }
}

TEST(ProblemBox, MessagesOf48OrMoreBreakAfterTheLastBlankWithin47) {
  struct Case {
    std::string message, first, second;
    int column;
  };
  const Case cases[] = {
      {InvalidDateText(2025), "Invalid Date. Proper format is mm-dd-yyyy. ",
       "(Example: 7-18-1984) yy means 1945 to 2044.", 18},
      {std::string(kNumbersOnly), std::string(kNumbersOnly), "", 26},
      {std::string(47, 'm'), std::string(47, 'm'), "", 16},
      {std::string(46, 'm') + " x", std::string(46, 'm') + " ", "x", 16},
      {std::string(60, 'n'), std::string(47, 'n'), std::string(13, 'n'), 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProblemLines lines = SplitProblemMessage(c.message);
    EXPECT_EQ(lines.first, c.first);
    EXPECT_EQ(lines.second, c.second);
    EXPECT_EQ(lines.Column(), c.column);
  }
}

class ButtonRowTableTest : public testing::ProgramTest {};

TEST_F(ButtonRowTableTest, KeysAndClicksOfTheThreeRows) {
  using K = RowInput::Kind;
  struct Case {
    RowKind kind;
    int focus, code, row, col;
    K result;
    int button;
  };
  constexpr int kClick = key::kLeftClick;
  const Case cases[] = {
      // yes/no row: YES 4-10, NO 15-20, Prior 25-33, Help 38-45 on row 15.
      {RowKind::kYesNo, yesno::kYes, key::kTab, 0, 0, K::kMoved, yesno::kNo},
      {RowKind::kYesNo, yesno::kHelp, key::kRight, 0, 0, K::kMoved, yesno::kYes},
      {RowKind::kYesNo, yesno::kYes, key::kShiftTab, 0, 0, K::kMoved, yesno::kHelp},
      {RowKind::kYesNo, yesno::kNo, key::kLeft, 0, 0, K::kMoved, yesno::kYes},
      {RowKind::kYesNo, yesno::kYes, 'n', 0, 0, K::kMoved, yesno::kNo},
      {RowKind::kYesNo, yesno::kNo, 'Y', 0, 0, K::kMoved, yesno::kYes},
      {RowKind::kYesNo, yesno::kYes, 'p', 0, 0, K::kMoved, yesno::kPrior},
      {RowKind::kYesNo, yesno::kYes, 'H', 0, 0, K::kMoved, yesno::kHelp},
      {RowKind::kYesNo, yesno::kYes, 'o', 0, 0, K::kIgnored, ButtonRow::kNone},
      {RowKind::kYesNo, yesno::kNo, key::kEnter, 0, 0, K::kChosen, yesno::kNo},
      {RowKind::kYesNo, yesno::kYes, key::kEsc, 0, 0, K::kChosen, yesno::kPrior},
      {RowKind::kYesNo, yesno::kYes, key::kF1, 0, 0, K::kChosen, yesno::kHelp},
      {RowKind::kYesNo, yesno::kYes, 3, 0, 0, K::kExitRequest, ButtonRow::kNone},
      {RowKind::kYesNo, yesno::kYes, kClick, 15, 20, K::kChosen, yesno::kNo},
      {RowKind::kYesNo, yesno::kYes, kClick, 15, 25, K::kChosen, yesno::kPrior},
      {RowKind::kYesNo, yesno::kYes, kClick, 15, 45, K::kChosen, yesno::kHelp},
      {RowKind::kYesNo, yesno::kYes, kClick, 15, 12, K::kIgnored, ButtonRow::kNone},
      {RowKind::kYesNo, yesno::kYes, kClick, 16, 6, K::kIgnored, ButtonRow::kNone},
      {RowKind::kYesNo, yesno::kYes, key::kDown, 0, 0, K::kIgnored, ButtonRow::kNone},
      // OK row: OK 8-15, Prior 20-28, Help 33-40 on row 15.
      {RowKind::kOk, okrow::kOk, key::kTab, 0, 0, K::kMoved, okrow::kPrior},
      {RowKind::kOk, okrow::kOk, key::kLeft, 0, 0, K::kMoved, okrow::kHelp},
      {RowKind::kOk, okrow::kHelp, 'o', 0, 0, K::kMoved, okrow::kOk},
      {RowKind::kOk, okrow::kOk, 'h', 0, 0, K::kMoved, okrow::kHelp},
      {RowKind::kOk, okrow::kOk, 'p', 0, 0, K::kIgnored, ButtonRow::kNone},
      {RowKind::kOk, okrow::kOk, key::kEsc, 0, 0, K::kChosen, okrow::kPrior},
      {RowKind::kOk, okrow::kOk, key::kF1, 0, 0, K::kChosen, okrow::kHelp},
      {RowKind::kOk, okrow::kPrior, key::kEnter, 0, 0, K::kChosen, okrow::kPrior},
      {RowKind::kOk, okrow::kOk, kClick, 15, 8, K::kChosen, okrow::kOk},
      {RowKind::kOk, okrow::kOk, kClick, 15, 28, K::kChosen, okrow::kPrior},
      {RowKind::kOk, okrow::kOk, kClick, 15, 40, K::kChosen, okrow::kHelp},
      {RowKind::kOk, okrow::kOk, kClick, 15, 41, K::kIgnored, ButtonRow::kNone},
      // Answer-entry row, keys as the editor returns them: Prior 8-16, Next
      // 21-28, Help 33-40 on row 22; arrows and letters belong to the editor.
      {RowKind::kAnswerEntry, entryrow::kNext, key::kTab, 0, 0, K::kMoved, entryrow::kHelp},
      {RowKind::kAnswerEntry, entryrow::kHelp, key::kTab, 0, 0, K::kMoved, entryrow::kPrior},
      {RowKind::kAnswerEntry, entryrow::kPrior, key::kShiftTab, 0, 0, K::kMoved, entryrow::kHelp},
      {RowKind::kAnswerEntry, entryrow::kNext, key::kRight, 0, 0, K::kIgnored, ButtonRow::kNone},
      {RowKind::kAnswerEntry, entryrow::kNext, 'p', 0, 0, K::kIgnored, ButtonRow::kNone},
      {RowKind::kAnswerEntry, entryrow::kNext, key::kEsc, 0, 0, K::kChosen, entryrow::kPrior},
      {RowKind::kAnswerEntry, entryrow::kHelp, key::kEnter, 0, 0, K::kChosen, entryrow::kHelp},
      {RowKind::kAnswerEntry, entryrow::kNext, 3, 0, 0, K::kExitRequest, ButtonRow::kNone},
      {RowKind::kAnswerEntry, entryrow::kNext, kClick, 22, 16, K::kChosen, entryrow::kPrior},
      {RowKind::kAnswerEntry, entryrow::kPrior, kClick, 22, 21, K::kChosen, entryrow::kNext},
      {RowKind::kAnswerEntry, entryrow::kNext, kClick, 22, 33, K::kChosen, entryrow::kHelp},
      {RowKind::kAnswerEntry, entryrow::kNext, kClick, 22, 18, K::kIgnored, ButtonRow::kNone},
      {RowKind::kAnswerEntry, entryrow::kNext, kClick, 15, 10, K::kIgnored, ButtonRow::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "row kind " << static_cast<int>(c.kind) << ", focus " << c.focus << ", code "
                 << c.code << " at " << c.row << "," << c.col);
    const ButtonRowLayout& layout = c.kind == RowKind::kYesNo ? kYesNoRow
                                    : c.kind == RowKind::kOk  ? kOkRow
                                                              : kAnswerEntryRow;
    ButtonRow row(platform.screen, layout.row, layout.column, layout.text, 23, 15, c.focus);
    const RowInput in = ButtonRowInput(c.kind, row, c.code, c.row, c.col);
    EXPECT_EQ(in.kind, c.result);
    if (c.result != K::kIgnored && c.result != K::kExitRequest) {
      EXPECT_EQ(in.button, c.button);
    }
    if (c.result == K::kMoved) {
      EXPECT_EQ(row.Focus(), c.button);
    }
  }
}

TEST_F(QuestionScreenTest, AYesNoQuestionWithItsHintHelpAndWindows) {
  HeadlessTerminal& keys = terminal.headless;
  FirstKey('n');  // selection only
  keys.Key(key::kF1);
  keys.Key(key::kEsc);  // closes the help window
  keys.Key(key::kEnter);
  interview.state.current = 1;
  QuestionPrompt prompt;
  prompt.number = 1;
  prompt.type = 1;
  prompt.kind = QuestionKind::kYesNo;
  prompt.text = DisplayText(interview.data, interview.state, 1);
  prompt.status = QuestionStatusText(1, prompt.kind);
  const Entry entry = screens.AskQuestion(prompt);
  EXPECT_EQ(entry.end, EntryEnd::kNext);
  EXPECT_EQ(entry.answer, "Y");  // Help chosen: the row starts again at YES

  const ScreenBuffer* shown = WaitShowing(15, 4, "< YES >");
  ASSERT_NE(shown, nullptr);
  const ScreenBuffer& first = *shown;
  EXPECT_EQ(RowText(first, 3, 19, 10), " QUESTION ");
  EXPECT_EQ(first.at(3, 19).attr, 112);
  EXPECT_EQ(RowText(first, 3, 62, 6), " HINT ");
  EXPECT_EQ(RowText(first, 4, 4, 24), "Is the testator married?");
  EXPECT_EQ(first.at(4, 4).attr, 23);
  EXPECT_EQ(RowText(first, 14, 20, 8), " ANSWER ");
  EXPECT_EQ(first.at(16, 2).ch, 0xC0);  // the short answer window
  EXPECT_EQ(RowText(first, 15, 4, 42), std::string(kYesNoRow.text));
  EXPECT_EQ(first.at(15, 4).attr, 15);  // YES selected
  EXPECT_EQ(first.at(15, 15).attr, 23);
  EXPECT_EQ(first.cursor.row, 15);
  EXPECT_EQ(first.cursor.col, 6);
  EXPECT_EQ(RowText(first, 25, 1, 80), QuestionStatusLine(kFirstQuestionStatus));
  const HelpEntry hint = ReadHelpEntry(platform.dos, interview.vars, HelpKind::kHint, 1);
  ASSERT_TRUE(hint.ok);
  EXPECT_EQ(RowText(first, 4, 52, static_cast<int>(hint.lines[0].size())), hint.lines[0]);

  // N moved the selection; F1 opened the two-line help: rows 6-11.
  EXPECT_EQ((&first + 1)->at(15, 15).attr, 15);
  const ScreenBuffer* help = WaitShowing(7, 7, "Married means a marriage in force today.");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(RowText(*help, 8, 7, 26), "A separated spouse counts.");
  EXPECT_EQ(help->at(6, 4).ch, 0xDA);
  EXPECT_EQ(help->at(11, 75).ch, 0xD9);
  EXPECT_EQ(RowText(*help, 9, 4, 72), "\xC3" + std::string(70, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(*help, 10, 36, 8), "<  OK  >");
  EXPECT_EQ(help->at(10, 36).attr, 15);
  EXPECT_EQ(help->at(7, 7).attr, 48);
  EXPECT_EQ(help->cursor.row, 10);
  EXPECT_EQ(help->cursor.col, 39);
  EXPECT_EQ(RowText(*help, 25, 1, 80), std::string(72, ' ') + "F1=Help ");
  // Closed again: the question as it was.
  const ScreenBuffer& after = terminal.screens.back();
  EXPECT_EQ(RowText(after, 8, 7, 26), RowText(first, 8, 7, 26));
  EXPECT_EQ(RowText(after, 25, 1, 80), QuestionStatusLine(kFirstQuestionStatus));
  EXPECT_EQ(after.at(15, 4).attr, 15);
}

TEST_F(QuestionScreenTest, AMissingHintShowsTheFileErrorBoxEachTime) {
  std::filesystem::remove(Dir() / "DATA" / "WILL.HNT");
  const QuestionPrompt prompt = Prompt(1, 1, "Married?");
  for (int shown = 0; shown < 2; ++shown) {
    FirstKey(key::kEsc);    // the box
    FirstKey(key::kEnter);  // the question, after keys typed ahead are dropped
    EXPECT_EQ(screens.AskQuestion(prompt).answer, "Y");
  }
  const ScreenBuffer* box = WaitShowing(9, 12, std::string(13, ' ') + "Error accessing C:");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(RowText(*box, 9, 25, 32), "Error accessing C:\\DATA\\WILL.HNT");
  EXPECT_EQ(RowText(*box, 10, 33, 16), "(File not found)");
  EXPECT_EQ(RowText(*box, 12, 12, 55), "  Unable to display hint text.  Please reload the files");
  EXPECT_EQ(RowText(*box, 13, 12, 48), "            from the master disks and try again.");
  EXPECT_EQ(RowText(*box, 25, 73, 7), "       ");
  EXPECT_EQ(box->at(10, 33).attr, 79);
  EXPECT_EQ(terminal.headless.BeepCount(), 2);
  EXPECT_EQ(RowText(AtLastWait(), 25, 73, 7), "F1=Help");
}

TEST_F(QuestionScreenTest, AnUnreadableHintLeavesTheHintWindowEmpty) {
  FirstKey(key::kEnter);
  ASSERT_EQ(screens.AskQuestion(Prompt(1, 1, "Married?")).answer, "Y");
  ASSERT_EQ(RowText(AtLastWait(), 4, 52, 7), "Y or N.");

  // The hint index holds no record for question 5: the file error box, over a
  // hint window that no longer shows question 1's hint.
  FirstKey(key::kEnter);  // the box
  FirstKey(key::kEnter);
  ASSERT_EQ(screens.AskQuestion(Prompt(5, 10, "Thank you.")).end, EntryEnd::kNext);
  const ScreenBuffer* box = WaitShowing(9, 25, "Error accessing C:\\DATA\\WILL.HNX");
  ASSERT_NE(box, nullptr);
  const std::string blank(28, ' ');
  for (const int row : {4, 5, 6, 7, 17, 22}) EXPECT_EQ(RowText(*box, row, 51, 28), blank) << row;
  for (int row = 4; row <= 22; ++row) EXPECT_EQ(RowText(AtLastWait(), row, 51, 28), blank) << row;
}

// Ctrl-C on a button row and NO in the exit warning: the row goes on with the
// selection it had, so that Enter answers what was selected.
TEST_F(QuestionScreenTest, NoInTheExitWarningKeepsTheRowsSelection) {
  HeadlessTerminal& keys = terminal.headless;
  FirstKey(key::kTab);  // 1: NO selected
  keys.Key(key::kCtrlC);
  keys.Key(key::kEnter);  // the warning: NO
  keys.Key(key::kEnter);  // 1: No
  FirstKey('n');          // 3 (2 is skipped): No
  keys.Key(key::kEnter);
  FirstKey(key::kEnter);  // 5 has no hint: the file error box
  FirstKey(key::kTab);    // 5: Prior selected
  keys.Key(key::kCtrlC);
  keys.Key(key::kEsc);    // the warning: NO
  keys.Key(key::kEnter);  // Prior, back to 3
  FirstKey(key::kCtrlC);  // NO selected as answered
  keys.Key('y');
  keys.Key(key::kEnter);  // the warning: YES
  ASSERT_EQ(RunQuestionLoop(interview, screens), InterviewEnd::kLeaveWithoutSaving);
  EXPECT_TRUE(keys.ScriptEmpty());
  EXPECT_EQ(interview.state.answers[1], "N");
  EXPECT_EQ(interview.state.State(1), 2);
  EXPECT_EQ(interview.state.answers[3], "N");

  // Each warning closed onto the row as it stood: NO of the yes/no row, Prior of the OK row.
  int resumed = 0;
  for (size_t k = 1; k < terminal.screens.size(); ++k) {
    const ScreenBuffer& before = terminal.screens[k - 1];
    const ScreenBuffer& after = terminal.screens[k];
    if (RowText(before, 9, 37, 8) != "WARNING!" || RowText(after, 9, 37, 8) == "WARNING!") continue;
    ++resumed;
    if (resumed == 1) {
      EXPECT_EQ(after.at(15, 15).attr, 15);
      EXPECT_EQ(after.at(15, 4).attr, 23);
      EXPECT_EQ(after.cursor.col, 17);
    } else {
      EXPECT_EQ(RowText(after, 15, 8, 8), "<  OK  >");
      EXPECT_EQ(after.at(15, 20).attr, 15);
      EXPECT_EQ(after.at(15, 8).attr, 23);
      EXPECT_EQ(after.cursor.col, 22);
    }
  }
  EXPECT_EQ(resumed, 2);
}

// The exit warning's keys and clicks; only an exit request rings and erases
// F1=Help, Prior on question 1 opens it silently.
TEST_F(QuestionScreenTest, ExitWarningKeysClicksAndTheBell) {
  HeadlessTerminal& keys = terminal.headless;
  struct Input {
    int code, row = 0, col = 0;
  };
  struct Case {
    std::vector<Input> inputs;
    bool yes;
  };
  constexpr int kClick = key::kLeftClick;
  const Case cases[] = {
      {{{key::kEnter}}, false},  // NO selected first
      {{{'Y'}, {key::kEnter}}, true},
      {{{'y'}, {key::kEnter}}, true},
      {{{'y'}, {'N'}, {key::kEnter}}, false},
      {{{'Y'}, {'n'}, {key::kEnter}}, false},
      {{{key::kTab}, {key::kEnter}}, true},
      {{{key::kTab}, {key::kTab}, {key::kEnter}}, false},
      {{{key::kRight}, {key::kEnter}}, true},
      {{{key::kLeft}, {key::kEnter}}, true},
      {{{key::kShiftTab}, {key::kEnter}}, true},
      {{{key::kLeft}, {key::kShiftTab}, {key::kEnter}}, false},
      {{{key::kEsc}}, false},
      {{{'y'}, {key::kEsc}}, false},  // Esc is NO whatever is selected
      {{{'x'}, {key::kF1}, {key::kEnter}}, false},
      {{{kClick, 15, 30}}, true},
      {{{kClick, 15, 36}}, true},
      {{{kClick, 15, 43}}, false},
      {{{'y'}, {kClick, 15, 48}}, false},
      {{{kClick, 15, 40}, {kClick, 14, 33}, {key::kEnter}}, false},  // beside the buttons
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const ExitCause cause = k % 2 == 0 ? ExitCause::kExitRequest : ExitCause::kPriorOnFirstQuestion;
    SCOPED_TRACE(::testing::Message() << "case " << k << ", cause " << static_cast<int>(cause));
    platform.screen.PrintAt(QuestionStatusLine(kLaterQuestionStatus), 25, 1, 112);
    for (const Input& in : c.inputs) {
      if (in.code == kClick) {
        keys.Click(in.row, in.col);
      } else {
        keys.Key(in.code);
      }
    }
    const int beeps = keys.BeepCount();
    const size_t waits = terminal.screens.size();
    EXPECT_EQ(screens.ExitWarning(cause), c.yes);
    EXPECT_TRUE(keys.ScriptEmpty());
    EXPECT_EQ(keys.BeepCount() - beeps, cause == ExitCause::kExitRequest ? 1 : 0);
    ASSERT_GT(terminal.screens.size(), waits);
    const ScreenBuffer& open = terminal.screens[waits];
    EXPECT_EQ(RowText(open, 9, 37, 8), "WARNING!");
    EXPECT_EQ(RowText(open, 15, 30, 19), "< YES >      < NO >");
    EXPECT_EQ(open.at(15, 43).attr, 15);  // NO selected first
    EXPECT_EQ(open.cursor.row, 15);
    EXPECT_EQ(open.cursor.col, 45);
    EXPECT_EQ(RowText(open, 25, 73, 7), cause == ExitCause::kExitRequest ? "       " : "F1=Help");
    if (!c.yes) {
      EXPECT_EQ(platform.screen.TextAt(25, 73, 7), "F1=Help");
    }
  }
  // YES selected: its own attribute and cursor.
  keys.Key('y');
  keys.Key(key::kEsc);
  const size_t waits = terminal.screens.size();
  screens.ExitWarning(ExitCause::kExitRequest);
  ASSERT_GT(terminal.screens.size(), waits + 1);
  const ScreenBuffer& yes = terminal.screens[waits + 1];
  EXPECT_EQ(yes.at(15, 30).attr, 15);
  EXPECT_EQ(yes.at(15, 43).attr, 79);
  EXPECT_EQ(yes.cursor.col, 32);
}

// Through the whole fixture interview: a typed text answer, a refused number,
// F1 inside the editor, a seventh line refused and line 6 kept to 21.
TEST_F(QuestionScreenTest, EditorAnswersAreCheckedLimitedAndSaved) {
  HeadlessTerminal& keys = terminal.headless;
  FirstKey(key::kEnter);  // 1: Yes
  FirstText("Ann \"Lee\"");
  keys.Key(key::kF1);  // help over the editor
  keys.Key(key::kEnter);
  keys.Key(key::kEnter);  // 2: Next
  FirstKey(key::kEnter);  // 3: Yes
  FirstText("two");
  keys.Key(key::kEnter);
  keys.Key(key::kEnter);  // the PROBLEM box
  keys.Type("3");
  keys.Key(key::kEnter);  // 4: 3 > 2
  FirstKey(key::kEnter);  // the fixture has no hint for 5: the file error box
  FirstKey(key::kEnter);  // 5: OK saves
  ASSERT_EQ(RunQuestionLoop(interview, screens), InterviewEnd::kSaveAndContinue);
  EXPECT_TRUE(keys.ScriptEmpty());
  EXPECT_EQ(interview.state.answers[2], "Ann 'Lee'");
  EXPECT_EQ(interview.state.answers[4], "3");
  EXPECT_EQ(interview.state.State(4), 1);

  const ScreenBuffer* help = WaitShowing(7, 7, "The full name, as on the marriage certificate.");
  ASSERT_NE(help, nullptr);
  const ScreenBuffer* problem = WaitShowing(11, 26, std::string(kNumbersOnly));
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(RowText(*problem, 10, 35, 11), "* PROBLEM *");
  EXPECT_EQ(problem->cursor.row, 14);
  EXPECT_EQ(problem->cursor.col, 39);
  // The editor area and its row on the tall answer window.
  const ScreenBuffer* editing = WaitShowing(15, 4, "Ann \"Lee\"");
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(RowText(*editing, 22, 8, 33), std::string(kAnswerEntryRow.text));
  EXPECT_EQ(editing->at(22, 21).attr, 15);  // Next selected
  EXPECT_EQ(RowText(*editing, 21, 2, 46), "\xC3" + std::string(44, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(*editing, 25, 1, 20), " Esc=Prior Question ");
}

TEST_F(QuestionScreenTest, LineSixHoldsAt21CharactersAndRefusedCharactersBeep) {
  HeadlessTerminal& keys = terminal.headless;
  FirstKey(key::kHome);
  TypeFiveLines();
  keys.Type(std::string(25, 'x'));
  keys.Key(key::kDown);  // no seventh line
  keys.Type("\xFF");     // cannot be scrambled with this password
  keys.Key(key::kEnter);
  interview.documentPassword = "\xF0";
  const int beeps = keys.BeepCount();
  const Entry entry = screens.AskQuestion(Prompt(2, 2, "Name?"));
  EXPECT_EQ(entry.end, EntryEnd::kNext);
  EXPECT_EQ(entry.answer, "l1 \rl2 \rl3 \rl4 \rl5 \r" + std::string(21, 'x'));
  EXPECT_EQ(keys.BeepCount(), beeps + 1);
  const ScreenBuffer& last = AtLastWait();
  EXPECT_EQ(RowText(last, 20, 4, 22), std::string(21, 'x') + " ");
  EXPECT_EQ(last.cursor.row, 20);
  EXPECT_EQ(last.cursor.col, 24);
}

// The editor types a character whatever modifier is held with it, so the
// password's check does not look at the modifiers either.
TEST_F(QuestionScreenTest, ACharacterTypedWithCtrlHeldIsCheckedAgainstThePassword) {
  HeadlessTerminal& keys = terminal.headless;
  FirstKey('a');
  keys.Key(0xFF, mod::kCtrl);  // cannot be scrambled with this password
  keys.Key('b', mod::kCtrl);
  keys.Key(key::kEnter);
  interview.documentPassword = "\xF0";
  const int beeps = keys.BeepCount();
  const Entry entry = screens.AskQuestion(Prompt(2, 2, "Name?"));
  EXPECT_EQ(entry.answer, "ab");
  EXPECT_EQ(keys.BeepCount(), beeps + 1);
}

// A full last line keeps what it holds: a key that would push its text off
// the end, typed in front of it, wrapped down onto it from the line above or
// pasted there, is refused with the bell, and the answer is what was there.
TEST_F(QuestionScreenTest, AFullLastLineRefusesTheKeyInsteadOfCuttingItsText) {
  HeadlessTerminal& keys = terminal.headless;
  FirstKey(key::kIns);  // insert typing
  TypeFiveLines();
  keys.Type(std::string(21, 'x'));
  keys.Key(key::kHome);
  keys.Type("abc");
  // Line 5 wraps its last word down in front of line 6 once it passes 42.
  keys.Key(key::kUp);
  keys.Key(key::kEnd);
  keys.Type(" the quick brown fox jumps over the lazy dog");
  // "l1" marked and captured on line 1, then pasted in front of line 6.
  for (int k = 0; k < 4; ++k) keys.Key(key::kUp);
  keys.Key(key::kHome);
  keys.Key(key::kRight, mod::kShift);
  keys.Key(key::kRight, mod::kShift);
  keys.Key(key::kHome);
  for (int k = 0; k < 5; ++k) keys.Key(key::kDown);
  keys.Key(key::kIns, mod::kShift);
  keys.Key(key::kEnter);
  const int beeps = keys.BeepCount();
  const Entry entry = screens.AskQuestion(Prompt(2, 2, "Name?"));
  EXPECT_EQ(entry.end, EntryEnd::kNext);
  EXPECT_EQ(entry.answer, "l1 \rl2 \rl3 \rl4 \rl5 the quick brown fox jumps over the lazy \r" +
                              std::string(21, 'x'));
  EXPECT_EQ(keys.BeepCount(), beeps + 7);  // a, b, c, each letter of "dog", the paste
  // Refused before the editor waits again: no screen shows the pushed text.
  EXPECT_NE(WaitShowing(20, 4, std::string(21, 'x') + " "), nullptr);
  EXPECT_EQ(WaitShowing(20, 4, "a" + std::string(21, 'x')), nullptr);
  EXPECT_EQ(WaitShowing(20, 4, "d " + std::string(20, 'x')), nullptr);
  EXPECT_NE(
      WaitShowing(24, 1, " The last line takes at most 21 characters; the rest was left out."),
      nullptr);
}

}  // namespace
}  // namespace vd
