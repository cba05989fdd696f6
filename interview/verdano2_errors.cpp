/*
 * Decides from the error code and the step where it happened how the interview goes on, and words
 * the fatal message from the same two numbers.
 */
#include "interview/verdano2_errors.h"

#include "common/valuefile.h"
#include "platform/dos_errors.h"

namespace vd {

// The step is tested before the disk codes, so a drive that is not ready while help files are
// opened costs the help, not the session.
InterviewErrorAction ClassifyInterviewError(int code, InterviewStep step) {
  if (step == InterviewStep::kOpenDocumentFile && code == errnum::kFileNotFound) {
    return InterviewErrorAction::kNewInterview;
  }
  if (step == InterviewStep::kOpenHelpFiles || step == InterviewStep::kReadHelpFiles) {
    return InterviewErrorAction::kHelpUnavailable;
  }
  // The disk itself is unusable: restarting the main program from it would fail too.
  if (code == errnum::kDeviceIoError || code == errnum::kDiskNotReady ||
      code == errnum::kDiskMediaError) {
    return InterviewErrorAction::kEndSystem;
  }
  return InterviewErrorAction::kRestartMain;
}

std::string InterviewFatalText(int code, InterviewStep step) {
  return "Internal Error Number" + NumberField(code) + " -" + NumberField(static_cast<int>(step));
}

}  // namespace vd
