#pragma once
// The interview program's error handler. A failure is reported with the step
// where it happened: two expected failures are recognised by their place, and
// the fatal box shows the step's number. Numbers are fixed: never renumber a
// step, add new ones with new numbers.

#include <string>
#include <string_view>

namespace vd {

enum class InterviewStep : int {
  kOpenCommonVars = 10,
  kReadCommonVars = 11,
  kOpenDocumentFile = 20,
  kReadDocumentFile = 21,
  kReadQuestionStateFile = 22,  // a revised document checked against its kind
  kOpenQuestionTexts = 30,
  kReadQuestionTexts = 31,
  kOpenConditionTable = 32,
  kReadConditionTable = 33,
  kOpenQuestionTypes = 34,
  kReadQuestionTypes = 35,
  kReadKindNames = 36,
  kOpenHelpFiles = 40,
  kReadHelpFiles = 41,
  kWriteQuestionStateFile = 50,
  kWriteDocumentFile = 51,
};

enum class InterviewErrorAction {
  kNewInterview,     // no document file yet: a fresh interview
  kHelpUnavailable,  // ErrorText "File not Found"; the interview goes on without help
  kRestartMain,      // fatal box, then the main program again
  kEndSystem,        // fatal box, then back to the operating system
};

InterviewErrorAction ClassifyInterviewError(int code, InterviewStep step);

// "Internal Error Number" + code + " -" + step, numbers in the numeric print form.
std::string InterviewFatalText(int code, InterviewStep step);

inline constexpr std::string_view kHelpUnavailableText = "File not Found";

}  // namespace vd
