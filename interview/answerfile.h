#pragma once
// The interview's side of the AnswerSet: the previous answers read at start,
// and the document file with its question state file written as a pair at the
// end of a completed interview.

#include <optional>
#include <string>

#include "common/reuse.h"
#include "interview/driver.h"

namespace vd {

// Unless NewInterviewFlag is 1, reads the document file: its password line
// (unscrambled with the password key) replaces the document password and the
// further values become answers 1, 2, ... A missing file is a new document.
std::optional<InterviewFailure> LoadAnswers(Interview& interview);

// Reads the kind's names file beside DataFile1 (a kind without one has no
// names); a names file that cannot be read or does not fit DataFile2 fails.
// Pre: the question files are loaded.
std::optional<InterviewFailure> LoadKindNames(Interview& interview);

// A revised document whose answer or state counts, or whose fingerprint, do not
// fit the loaded kind is refused before any question is asked: its answers
// would be taken for other questions' answers.
std::optional<InterviewFailure> CheckStoredDocument(Interview& interview);

// A new document starts from the answers the main program handed over for it
// in REUSE.$$$: each stands in its question's entry, as a stored answer does
// when a document is revised. The file is removed once read.
// Pre: the question files and the kind's names are loaded.
void TakeReusedAnswers(Interview& interview);
// The same for answers already read: each put in its question's entry when
// that question can take it.
void PutReusedAnswers(Interview& interview, const std::vector<ReusedAnswer>& reused);

// The two files as they are written: the question state file (counts, the
// document program's two data-file names, the state words) and the document
// file (password line, then answers 1 to N).
struct AnswerSetFiles {
  std::string questionStateFile;
  std::string documentFile;
};
// Nullopt with `failure` set when an answer holds a character that the
// password cannot scramble (it could not be read back).
std::optional<AnswerSetFiles> FormatAnswerSet(const Interview& interview,
                                              InterviewFailure& failure);

// Writes both files in full beside the old ones and renames them into place
// only when both have been written: a failure leaves the old pair as it was.
std::optional<InterviewFailure> SaveAnswerSet(Interview& interview);

// The pair save itself, for every writer of a document's pair: false with
// `stateFileFailed` telling which of the two failed (the Dos error is set).
bool WriteAnswerSetFiles(Dos& dos, const std::string& documentFile, const AnswerSetFiles& files,
                         bool& stateFileFailed);

}  // namespace vd
