#include "interview/startup.h"

#include <gtest/gtest.h>

#include "tests/common/program_fixture.h"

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
  EXPECT_EQ(InterviewFatalText(61, S::kWriteDocumentFile), "Internal Error Number 61  - 51 ");
}

class InterviewStartupTest : public testing::ProgramTest {
 protected:
  InterviewSession session{platform, "KTR"};
};

TEST_F(InterviewStartupTest, DiskNotReadyShowsTheFatalBoxAndEndsTheSystem) {
  session.vars.installType = 2;
  terminal.headless.Key('x');  // ignored
  terminal.headless.Key(key::kEnter);
  const InterviewSession::ErrorOutcome outcome =
      session.HandleError(71, InterviewStep::kReadQuestionTexts);
  EXPECT_EQ(outcome.action, InterviewErrorAction::kEndSystem);
  const ScreenBuffer& box = terminal.atWaits.back();
  const std::string fatal = "Internal Error Number 71  - 31 ";
  const std::string error = "(Disk not ready. Check configuration by running INSTALL.)";
  EXPECT_EQ(RowText(box, 9, 12 + (58 - 31) / 2, 31), fatal);
  EXPECT_EQ(RowText(box, 10, 12 + (58 - static_cast<int>(error.size())) / 2,
                    static_cast<int>(error.size())),
            error);
  EXPECT_EQ(RowText(box, 12, 12, 55), "An unrecoverable error has occurred.  Please reload the");
  EXPECT_EQ(RowText(box, 13, 12, 56), "program files from the master diskette(s) and try again.");
  EXPECT_EQ(RowText(box, 14, 10, 61), "\xC3" + std::string(59, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(box, 15, 36, 8), "<  OK  >");
  EXPECT_EQ(box.at(15, 36).attr, 7);    // slot 11, monochrome
  EXPECT_EQ(box.at(12, 12).attr, 112);  // slot 10
  EXPECT_EQ(box.cursor.row, 15);
  EXPECT_EQ(box.cursor.col, 39);
  EXPECT_EQ(box.at(8, 10).ch, 0xDA);
  EXPECT_EQ(box.at(16, 70).ch, 0xD9);
  ASSERT_TRUE(outcome.exit);
  EXPECT_EQ(outcome.exit->kind, ProgramExit::Kind::kEnd);
  EXPECT_EQ(outcome.exit->finalLines.at(0), fatal);
  EXPECT_EQ(outcome.exit->finalLines.at(1), error);
  EXPECT_EQ(platform.screen.CellAt(12, 12), (Cell{' ', 7}));
  EXPECT_EQ(session.windows.Level(), 0);
}

TEST_F(InterviewStartupTest, DiskFullRestartsTheMainProgramAfterAClickOnOk) {
  terminal.headless.Click(15, 30);  // beside the button
  terminal.headless.Click(15, 43);
  const InterviewSession::ErrorOutcome outcome =
      session.HandleError(61, InterviewStep::kWriteDocumentFile);
  EXPECT_EQ(outcome.action, InterviewErrorAction::kRestartMain);
  EXPECT_EQ(session.errorText, "Disk full");
  ASSERT_TRUE(outcome.exit);
  EXPECT_EQ(*outcome.exit, ProgramExit::Start("VERDANO.EXE"));
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
  // An error outside the table shows the box with empty parentheses.
  terminal.headless.Key(key::kEsc);
  session.HandleError(5, InterviewStep::kReadConditionTable);
  EXPECT_EQ(RowText(terminal.atWaits.back(), 10, 40, 2), "()");
}

TEST_F(InterviewStartupTest, ExpectedFailuresShowNothing) {
  const InterviewSession::ErrorOutcome fresh =
      session.HandleError(53, InterviewStep::kOpenDocumentFile);
  EXPECT_EQ(fresh.action, InterviewErrorAction::kNewInterview);
  EXPECT_FALSE(fresh.exit);
  const InterviewSession::ErrorOutcome help =
      session.HandleError(53, InterviewStep::kOpenHelpFiles);
  EXPECT_EQ(help.action, InterviewErrorAction::kHelpUnavailable);
  EXPECT_EQ(session.errorText, "File not Found");
  EXPECT_EQ(terminal.headless.BeepCount(), 0);
}

}  // namespace
}  // namespace vd
