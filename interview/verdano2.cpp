// VERDANO2: the interview from its loaded hand-over values to the next program.
#include "interview/answerfile.h"
#include "interview/screens.h"

namespace vd {
namespace {

constexpr int kProgressRow = 13, kProgressColumn = 34;

// The document's lock, taken by the main program on this road: refused when
// another user or workstation has it. One that cannot be made (a read-only
// folder) stops nothing: the steps that need the folder say what is wrong.
std::optional<InterviewFailure> LockDocument(InterviewProgram& session, InterviewStep step) {
  const std::string& document = session.vars.documentFile;
  DocumentLockOwner holder;
  if (session.platform.dos.LockDocument(document, holder) != LockResult::kHeld) return std::nullopt;
  return InterviewFailure{step, errnum::kPathFileAccessError, DocumentInUseText(document, holder)};
}

ProgramExit RunSteps(InterviewProgram& session) {
  Screen& screen = session.platform.screen;
  Interview interview(session.platform.dos, session.vars, session.passwordKey);
  interview.documentPassword = session.documentPassword;
  interview.currentYear = session.platform.clock.CurrentYear();
  if (auto failure = LockDocument(session, InterviewStep::kOpenDocumentFile)) {
    return session.EndAfterFailure(*failure);
  }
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
  TakeReusedAnswers(interview);

  QuestionScreen screens(session, interview);
  screens.ShowTitle();
  if (RunQuestionLoop(interview, screens) == InterviewEnd::kLeaveWithoutSaving) {
    return session.LeaveToMainProgram();
  }
  for (;;) {
    // Still ours: a lock taken over after its time has run out loses to the newer user.
    if (auto failure = LockDocument(session, InterviewStep::kWriteDocumentFile)) {
      return session.EndAfterFailure(*failure);
    }
    const std::optional<InterviewFailure> failure = SaveAnswerSet(interview);
    if (!failure) return session.HandOverToDocumentProgram();
    // Only a file that could not be written can be tried again.
    if (failure->file.empty()) return session.EndAfterFailure(*failure);
    if (!session.OfferToSaveAgain(*failure)) return session.EndWithoutSaving(*failure);
  }
}

}  // namespace

ProgramExit RunInterview(InterviewProgram& session) {
  const ProgramExit exit = RunSteps(session);
  ReleaseDocumentUnlessHandedOn(session.platform.dos, exit, session.vars.documentFile);
  return exit;
}

}  // namespace vd
