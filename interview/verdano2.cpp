// VERDANO2: the interview from its loaded hand-over values to the next program.
#include "interview/answerfile.h"
#include "interview/screens.h"

namespace vd {
namespace {

constexpr int kProgressRow = 13, kProgressColumn = 34;

}  // namespace

ProgramExit RunInterview(InterviewProgram& session) {
  Screen& screen = session.platform.screen;
  Interview interview(session.platform.dos, session.vars, session.passwordKey);
  interview.documentPassword = session.documentPassword;
  interview.currentYear = session.platform.clock.CurrentYear();
  if (auto failure = LoadAnswers(interview)) return session.EndAfterFailure(*failure);
  const auto progress = [&screen](int percent) {
    screen.PrintAt(std::to_string(percent) + "% complete", kProgressRow, kProgressColumn,
                   kLoadingWindowAttribute);
    screen.Flush();
  };
  if (auto failure =
          LoadQuestionFiles(session.platform.dos, interview.vars, interview.data, progress)) {
    return session.EndAfterFailure(*failure);
  }
  if (auto failure = LoadKindNames(interview)) return session.EndAfterFailure(*failure);
  if (auto failure = CheckStoredDocument(interview)) return session.EndAfterFailure(*failure);

  QuestionScreen screens(session, interview);
  screens.ShowTitle();
  if (RunQuestionLoop(interview, screens) == InterviewEnd::kLeaveWithoutSaving) {
    return session.LeaveToMainProgram();
  }
  if (auto failure = SaveAnswerSet(interview)) return session.EndAfterFailure(*failure);
  return session.HandOverToDocumentProgram();
}

}  // namespace vd
