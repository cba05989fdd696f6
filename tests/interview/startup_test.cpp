/*
 * Checks how an error number and the step where it struck become a decision, a message and a way
 * on. The first tests call the classification and the fatal text directly; the fixture tests drive
 * a whole session against a scripted terminal. There, input is queued first, the handler is
 * called, and the box is read from the screen kept at the last wait, since the handler has already
 * taken it down on return. What remains is checked afterwards: the action, the optional exit, the
 * error text, the beeps and the cleared screen.
 */
#include "interview/startup.h"

#include <gtest/gtest.h>

#include "common/valuefile.h"
#include "tests/common/error_cases.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::RowText;

TEST(InterviewErrors, ExpectedFailuresAreKnownByTheirPlace) {
  using A = InterviewErrorAction;
  using S = InterviewStep;
  struct Case {
    int code;
    S step;
    A action;
  };
  // The step matters as much as the number: 53 gives a new interview at the document file, a
  // restart at the question texts and merely missing help at the help files. The number can also
  // decide, as 71 ends the system even at the document file, where 53 is harmless.
  const Case cases[] = {
      {53, S::kOpenDocumentFile, A::kNewInterview},
      {53, S::kOpenQuestionTexts, A::kRestartMain},  // a missing data file is an error
      {53, S::kOpenCommonVars, A::kRestartMain},
      {71, S::kOpenDocumentFile, A::kEndSystem},
      {53, S::kOpenHelpFiles, A::kHelpUnavailable},
      {57, S::kReadHelpFiles, A::kHelpUnavailable},
      {57, S::kReadQuestionTexts, A::kEndSystem},
      {71, S::kReadCommonVars, A::kEndSystem},
      {72, S::kWriteDocumentFile, A::kEndSystem},
      {61, S::kWriteDocumentFile, A::kRestartMain},
      {70, S::kWriteQuestionStateFile, A::kRestartMain},
      {62, S::kReadConditionTable, A::kRestartMain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << " at " << static_cast<int>(c.step));
    EXPECT_EQ(ClassifyInterviewError(c.code, c.step), c.action);
  }
  // The number field puts a blank on both sides of the number, hence two blanks before the dash
  // and one at the very end.
  EXPECT_EQ(InterviewFatalText(61, S::kWriteDocumentFile), "Internal Error Number 61  - 51 ");
}

// The numbers users quote from the fatal box must mean the same place in every build.
TEST(InterviewErrors, StepCodesAreStable) {
  using S = InterviewStep;
  // The codes are written out as literals instead of being cast from the enumeration, so that
  // renumbering a step fails here. Where a step has an open and a read form, the read code is the
  // open code plus one, as in 30 and 31.
  const std::pair<S, int> codes[] = {
      {S::kOpenCommonVars, 10},         {S::kReadCommonVars, 11},     {S::kOpenDocumentFile, 20},
      {S::kReadDocumentFile, 21},       {S::kOpenQuestionTexts, 30},  {S::kReadQuestionTexts, 31},
      {S::kOpenConditionTable, 32},     {S::kReadConditionTable, 33}, {S::kOpenQuestionTypes, 34},
      {S::kReadQuestionTypes, 35},      {S::kOpenHelpFiles, 40},      {S::kReadHelpFiles, 41},
      {S::kWriteQuestionStateFile, 50}, {S::kWriteDocumentFile, 51},
  };
  for (const auto& [step, code] : codes) {
    EXPECT_EQ(InterviewFatalText(71, step), "Internal Error Number 71  -" + NumberField(code));
  }
}

class InterviewStartupTest : public testing::ProgramTest {
 protected:
  // Built on the base class's platform, which exists by then because a base is constructed before
  // the members of the derived class. GoogleTest makes a new fixture for each test, so no error
  // text or open window carries over.
  InterviewProgram session{platform, "KTR"};
};

TEST_F(InterviewStartupTest, DiskNotReadyShowsTheFatalBoxAndEndsTheSystem) {
  // With this value the text for error 71 includes the advice to run INSTALL, which is expected
  // below.
  session.vars.installType = 2;
  terminal.headless.Key('x');  // ignored
  terminal.headless.Key(key::kEnter);
  const InterviewProgram::ErrorOutcome outcome =
      session.HandleError(71, InterviewStep::kReadQuestionTexts);
  EXPECT_EQ(outcome.action, InterviewErrorAction::kEndSystem);
  // The screen as it stood when the box last waited for input; the live screen is already blank
  // when the handler returns.
  const ScreenBuffer& box = terminal.AtLastWait();
  const std::string fatal = "Internal Error Number 71  - 31 ";
  const std::string error = "(Disk not ready. Check configuration by running INSTALL.)";
  // Text is centred in the 58 columns from 12 to 69. This line has 31 characters, so it starts at
  // 12 + 27 / 2 = 25, the odd blank going to the right.
  EXPECT_EQ(RowText(box, 9, 12 + (58 - 31) / 2, 31), fatal);
  EXPECT_EQ(RowText(box, 10, 12 + (58 - static_cast<int>(error.size())) / 2,
                    static_cast<int>(error.size())),
            error);
  EXPECT_EQ(RowText(box, 12, 12, 55), "An unrecoverable error has occurred.  Please reload the");
  EXPECT_EQ(RowText(box, 13, 12, 56), "program files from the master diskette(s) and try again.");
  // The rule spans columns 10 to 70: a tee at either end joined to the frame, with 59 line
  // characters between them.
  EXPECT_EQ(RowText(box, 14, 10, 61), "\xC3" + std::string(59, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(box, 15, 36, 8), "<  OK  >");
  EXPECT_EQ(box.at(15, 36).attr, 7);    // slot 11, monochrome
  EXPECT_EQ(box.at(12, 12).attr, 112);  // slot 10
  EXPECT_EQ(box.cursor.row, 15);
  // The button starts at column 36, so column 39 is the O of OK.
  EXPECT_EQ(box.cursor.col, 39);
  EXPECT_EQ(box.at(8, 10).ch, 0xDA);
  EXPECT_EQ(box.at(16, 70).ch, 0xD9);
  // This must be an ASSERT, because the lines below dereference the optional exit, which is empty
  // for expected failures.
  ASSERT_TRUE(outcome.exit);
  EXPECT_EQ(outcome.exit->kind, ProgramExit::Kind::kEnd);
  // The closing lines repeat the box's texts unchanged, including the trailing blank and the
  // parentheses.
  EXPECT_EQ(outcome.exit->finalLines.at(0), fatal);
  EXPECT_EQ(outcome.exit->finalLines.at(1), error);
  EXPECT_EQ(platform.screen.CellAt(12, 12), (Cell{' ', 7}));
  EXPECT_EQ(session.windows.Level(), 0);
}

TEST_F(InterviewStartupTest, DiskFullRestartsTheMainProgramAfterAClickOnOk) {
  terminal.headless.Click(15, 30);  // beside the button
  // The button covers columns 36 to 43, so this click hits its last column, while the one at 30
  // must be consumed without closing the box.
  terminal.headless.Click(15, 43);
  const InterviewProgram::ErrorOutcome outcome =
      session.HandleError(61, InterviewStep::kWriteDocumentFile);
  EXPECT_EQ(outcome.action, InterviewErrorAction::kRestartMain);
  EXPECT_EQ(session.errorText, "Disk full");
  ASSERT_TRUE(outcome.exit);
  EXPECT_EQ(*outcome.exit, ProgramExit::Start("VERDANO.EXE"));
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
  EXPECT_EQ(terminal.headless.ExhaustedWaits(), 0);  // the click closed it, not an Esc
  // An error outside the table shows the box with empty parentheses.
  terminal.headless.Key(key::kEsc);
  // Centring the two parentheses gives 12 + (58 - 2) / 2 = 40, the column read below.
  session.HandleError(5, InterviewStep::kReadConditionTable);
  EXPECT_EQ(RowText(terminal.AtLastWait(), 10, 40, 2), "()");
}

// Every entry of the table and numbers outside it, at a step with no expected
// failure: the fatal box with the step's code, then the end of the system for
// the three errors of an unusable disk and the main program for all others.
TEST_F(InterviewStartupTest, EveryErrorShowsTheFatalBoxAndGoesOnAsItsKindSays) {
  struct Case {
    int code;
    int installType;
    const char* text;  // ErrorText; empty outside the table
  };
  std::vector<Case> cases;
  for (const testing::ErrorCase& c : testing::ErrorCases()) {
    // A null entry becomes an empty string, because the text is later compared and also made into
    // a std::string, which must not be built from a null pointer.
    cases.push_back({c.code, 1, c.interview != nullptr ? c.interview : ""});
  }
  // The entries from the table run with install type 1; these repeat three disk and file errors
  // with type 2, where the wording can differ.
  cases.push_back({53, 2, "File not found. Check proper configuration by running INSTALL."});
  cases.push_back({71, 2, "Disk not ready. Check configuration by running INSTALL."});
  cases.push_back({72, 2, "Disk media error"});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << " with InstallType " << c.installType);
    // A new program for each case keeps an error text left by the previous one from satisfying the
    // check.
    InterviewProgram fresh(platform, "KTR");
    fresh.vars.installType = c.installType;
    terminal.headless.Key(key::kEnter);
    // The terminal is shared by the whole loop and its count keeps growing, so only the difference
    // shows that this box beeped once.
    const int beeps = terminal.headless.BeepCount();
    const InterviewProgram::ErrorOutcome outcome =
        fresh.HandleError(c.code, InterviewStep::kReadQuestionTexts);
    EXPECT_EQ(fresh.errorText, c.text);
    EXPECT_EQ(terminal.headless.BeepCount(), beeps + 1);
    const std::string fatal = "Internal Error Number" + NumberField(c.code) + " - 31 ";
    const std::string error = "(" + std::string(c.text) + ")";
    const ScreenBuffer& box = AtLastWait();
    // The length is measured, not fixed at 31, because the error number can have fewer or more
    // digits.
    EXPECT_EQ(RowText(box, 9, 12 + (58 - static_cast<int>(fatal.size())) / 2,
                      static_cast<int>(fatal.size())),
              fatal);
    const auto centred = [&](int row, const std::string& text) {
      const int length = static_cast<int>(text.size());
      EXPECT_EQ(RowText(box, row, 12 + (58 - length) / 2, length), text) << "row " << row;
    };
    if (error.size() <= 58) {
      centred(10, error);
    } else {  // too long for one row of the box: broken at a blank
      // With its parentheses this text has 64 characters. Breaking at the last blank that fits
      // leaves 54 on the first row and 9 on the second, each centred on its own. Another text over
      // 58 characters would need its own expected rows here.
      centred(10, "(File not found. Check proper configuration by running");
      centred(11, "INSTALL.)");
    }
    EXPECT_EQ(box.at(10, 70).ch, 0xB3);  // nothing overwrites the frame
    ASSERT_TRUE(outcome.exit);
    if (c.code == 57 || c.code == 71 || c.code == 72) {
      EXPECT_EQ(outcome.action, InterviewErrorAction::kEndSystem);
      EXPECT_EQ(outcome.exit->kind, ProgramExit::Kind::kEnd);
      EXPECT_EQ(outcome.exit->finalLines.at(0), fatal);
      EXPECT_EQ(outcome.exit->finalLines.at(1), error);
    } else {
      EXPECT_EQ(outcome.action, InterviewErrorAction::kRestartMain);
      EXPECT_EQ(*outcome.exit, ProgramExit::Start("VERDANO.EXE"));
    }
    // The box is gone and the screen cleared in 7 on 0 whichever way it goes on.
    EXPECT_EQ(fresh.windows.Level(), 0);
    // This cell lay under the fatal line, which starts near column 25, so a blank here shows that
    // the box's text was wiped.
    EXPECT_EQ(platform.screen.CellAt(9, 30), (Cell{' ', 7}));
  }
  // One Enter was queued per case, so an empty script means that no box closed without taking its
  // key.
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
}

// A file named by the longest path DOS allows still shows whole: the name is
// cut where the row ends and goes on below, inside the frame.
TEST_F(InterviewStartupTest, ALongFileNameGoesOnOverTheRowBelow) {
  // The path has 59 characters and no blank, so a break at a blank is impossible in the first row
  // of 58.
  const std::string name = "C:\\CLIENTS\\SMITHSON\\JOHN\\MARY\\2024\\REVISED\\SECOND\\SMITH.WIL";
  ASSERT_GT(name.size(), 58u);
  terminal.headless.Key(key::kEnter);
  session.HandleFailure({InterviewStep::kOpenDocumentFile, errnum::kPathFileAccessError, {}, name});
  const std::string shown = "(" + name + ": not a plain file, or access denied)";
  // The stored error text has no parentheses; they are added for display, so the first and last
  // characters are dropped here.
  EXPECT_EQ(session.errorText, shown.substr(1, shown.size() - 2));
  const ScreenBuffer& box = AtLastWait();
  EXPECT_EQ(RowText(box, 9, 12 + (58 - 31) / 2, 31), "Internal Error Number 75  - 20 ");
  // The opening parenthesis takes one of the 58 places, so 57 characters of the path fit and the
  // next row begins with "IL: not a plain file".
  EXPECT_EQ(RowText(box, 10, 12, 58), shown.substr(0, 58));
  const std::string rest = shown.substr(58);
  EXPECT_EQ(RowText(box, 11, 12 + (58 - static_cast<int>(rest.size())) / 2,
                    static_cast<int>(rest.size())),
            rest);
  // A full row ends at column 69, directly beside the frame, so one character too many would show
  // up here.
  EXPECT_EQ(box.at(10, 70).ch, 0xB3);
  EXPECT_EQ(box.at(11, 70).ch, 0xB3);
}

// No key is queued, since these failures are answered without a box. The missing exit means the
// program carries on, and the beep count of zero fits, as a fatal box beeps once.
TEST_F(InterviewStartupTest, ExpectedFailuresShowNothing) {
  const InterviewProgram::ErrorOutcome fresh =
      session.HandleError(53, InterviewStep::kOpenDocumentFile);
  EXPECT_EQ(fresh.action, InterviewErrorAction::kNewInterview);
  EXPECT_FALSE(fresh.exit);
  const InterviewProgram::ErrorOutcome help =
      session.HandleError(53, InterviewStep::kOpenHelpFiles);
  EXPECT_EQ(help.action, InterviewErrorAction::kHelpUnavailable);
  // The error text is recorded even though nothing is shown.
  EXPECT_EQ(session.errorText, "File not Found");
  EXPECT_EQ(terminal.headless.BeepCount(), 0);
}

}  // namespace
}  // namespace vd
