/*
 * Reads a document's stored answers into the interview and later writes them back as a pair of
 * files. LoadAnswers sets the document password and the count of stored answers;
 * CheckStoredDocument then holds that count and the question state file against the loaded kind,
 * and passes at once while the count is negative. The names read by LoadKindNames serve that
 * check, match reused answers to their questions and supply the fingerprint that is saved. Saving
 * formats both files in memory before either is written. A failure comes back as a step, an error
 * code and either a message or a file name.
 */
#include "interview/answerfile.h"

#include "common/reuse.h"
#include "common/textfile.h"
#include "platform/hostfile.h"
#include "toolkit/encrypt.h"

namespace vd {
// The password, the count and the answers are assigned at the very end, after the file has been
// read, parsed and found to have a password. An earlier return, with a failure or for a new
// document, leaves all three as they were.
std::optional<InterviewFailure> LoadAnswers(Interview& interview) {
  if (interview.vars.newInterviewFlag == 1) return std::nullopt;
  std::string text;
  int error = 0;
  const std::string& documentFile = interview.vars.documentFile;
  // This has to succeed before the document file is opened. Its failure gets a message of its own
  // about the unfinished save, and the code is fetched once because both the message and the
  // result need it.
  if (!interview.dos.FinishFileSet(documentFile)) {
    const int code = interview.dos.FailureCode();
    return InterviewFailure{InterviewStep::kOpenDocumentFile, code,
                            UnfinishedSaveText(documentFile, code)};
  }
  const LoadFailure failure = LoadWholeFile(interview.dos, documentFile, text, error);
  if (failure == LoadFailure::kOpen) {
    // Not found is the one open error that can mean a new document; the others are reported with
    // the file's name.
    if (error == errnum::kFileNotFound) {
      // A link to nothing is no new document: the answers could never be saved
      // under its name, so it is refused before the first question.
      const std::optional<std::string> host = interview.dos.HostPath(documentFile);
      if (host && HostPathExists(*host)) {
        return InterviewFailure{InterviewStep::kOpenDocumentFile, errnum::kPathFileAccessError,
                                documentFile + ": a link to a file that does not exist"};
      }
      return std::nullopt;
    }
    return InterviewFailure{InterviewStep::kOpenDocumentFile, error, {}, documentFile};
  }
  if (failure == LoadFailure::kRead) {
    return InterviewFailure{InterviewStep::kReadDocumentFile, error, {}, documentFile};
  }
  // The error tables have no text for a file without a password: the box names it.
  const std::string noPassword = documentFile + " has no password";
  DocumentFile file;
  if (!ParseDocumentFile(text, interview.passwordKey, file, error)) {
    if (error == kErrorEmptyPassword) {
      return InterviewFailure{InterviewStep::kReadDocumentFile, error, noPassword};
    }
    return InterviewFailure{InterviewStep::kReadDocumentFile, error, {}, documentFile};
  }
  // Without a password the answers could not be saved again: refused before
  // any question is asked rather than after the last.
  if (file.password.empty()) {
    return InterviewFailure{InterviewStep::kReadDocumentFile, kErrorEmptyPassword, noPassword};
  }
  interview.documentPassword = std::move(file.password);
  // The count is the file's own, not the kind's, so that CheckStoredDocument can compare the two.
  // Zero still means that a document was read.
  interview.storedAnswers = static_cast<int>(file.answers.size());
  std::vector<std::string>& answers = interview.state.answers;
  // Answers count from 1 in the state: the file's first value, at index 0, goes to answers[1].
  for (size_t k = 0; k < file.answers.size(); ++k) answers[k + 1] = std::move(file.answers[k]);
  return std::nullopt;
}

std::optional<InterviewFailure> LoadKindNames(Interview& interview) {
  // Cleared first, so that a kind without a names file, or with a bad one, does not keep names
  // loaded earlier.
  interview.names.reset();
  const std::string name = KindFileOf(interview.vars.dataFiles[0], kNamesSuffix);
  const std::optional<std::string> text = interview.dos.ReadWholeFile(name);
  if (!text) {
    const int error = interview.dos.FailureCode();
    if (error == errnum::kFileNotFound) return std::nullopt;
    return InterviewFailure{InterviewStep::kReadKindNames, error, {}, name};
  }
  std::string problem;
  std::optional<KindNames> names = ParseKindNames(*text, problem);
  // Names belong to questions by position, so the counts must agree: 12 names for 11 questions are
  // refused. Dropping the names here sends this case through the same failure return as a parse
  // problem. The question data must be loaded by now, or there is no count to compare with.
  if (names && static_cast<int>(names->Current().questions.size()) != interview.data.count) {
    problem = "its questions are not those of " + interview.vars.dataFiles[1];
    names.reset();
  }
  if (!names) {
    return InterviewFailure{InterviewStep::kReadKindNames, errnum::kBadFileMode,
                            name + ": " + problem};
  }
  interview.names.emplace(std::move(*names));
  return std::nullopt;
}

std::optional<InterviewFailure> CheckStoredDocument(Interview& interview) {
  // LoadAnswers puts a count of zero or more here when it has read a document; a negative one
  // means there is nothing to check.
  if (interview.storedAnswers < 0) return std::nullopt;
  const int n = interview.data.count;
  const std::string& documentFile = interview.vars.documentFile;
  const std::string stateName = QuestionStateFileName(documentFile);
  // The header starts with the loaded kind's own counts and no fingerprint. When the state file is
  // missing these values go into the comparison unchanged, which leaves the number of answers in
  // the document file as the thing that can differ.
  QuestionStateHeader header;
  header.answerCount = n;
  header.wordCount = StateWordCount(n);
  header.fourth = kNoFingerprint;
  if (const std::optional<std::string> text = interview.dos.ReadWholeFile(stateName)) {
    QuestionStateReader reader(*text);
    if (!reader.ReadHeader(header)) {
      return InterviewFailure{InterviewStep::kReadQuestionStateFile, reader.Error(), {}, stateName};
    }
  } else if (interview.dos.FailureCode() != errnum::kFileNotFound) {
    // A missing state file is let through to the comparison below; any other read failure ends the
    // check.
    return InterviewFailure{
        InterviewStep::kReadQuestionStateFile, interview.dos.FailureCode(), {}, stateName};
  }
  const KindNames* names = interview.names ? &*interview.names : nullptr;
  if (!DocumentKindMismatch(header, interview.storedAnswers, n, names)) return std::nullopt;
  return InterviewFailure{
      InterviewStep::kReadQuestionStateFile, errnum::kBadFileMode,
      OutdatedDocumentText(documentFile, CommandLineName(interview.dos, documentFile))};
}

// The document password must be set before this call, since it is used both in taking the file and
// in testing each answer's characters.
void TakeReusedAnswers(Interview& interview) {
  PutReusedAnswers(interview, TakeReuseFile(interview.dos, interview.vars.documentFile,
                                             interview.documentPassword, interview.passwordKey));
}

void PutReusedAnswers(Interview& interview, const std::vector<ReusedAnswer>& reused) {
  // Answers are matched by question name and not by position, so nothing can be placed without the
  // kind's names.
  if (reused.empty() || !interview.names) return;
  const QuestionList& list = interview.names->Current();
  // The main program chose them for this kind's entries; a question that
  // takes no answer, or a character the password cannot keep, is refused here too.
  for (size_t q = 0; q < list.questions.size(); ++q) {
    // There is no break after a match: if a name occurs twice in the reused answers, the later one
    // that passes the tests replaces the earlier.
    for (const ReusedAnswer& r : reused) {
      if (r.name != list.questions[q].name) continue;
      // A list of this one question serves as both source and target below, so ReusableAnswers
      // judges this answer alone; an empty result means it is refused.
      const QuestionList one{0, {list.questions[q]}};
      // A text longer than this question takes would be refused when accepted.
      const int n = static_cast<int>(q) + 1;
      const size_t most =
          interview.data.Kind(n) == QuestionKind::kText ? interview.data.MaxAnswerLength(n) : 0;
      // A limit of 0 means no limit. With a limit of 40, an answer of 41 characters is skipped and
      // the entry keeps what it had.
      if (most > 0 && r.answer.size() > most) continue;
      if (!ReusableAnswers(one, {r.answer}, one, interview.documentPassword).empty()) {
        interview.state.answers[q + 1] = r.answer;
      }
    }
  }
}

std::optional<AnswerSetFiles> FormatAnswerSet(const Interview& interview,
                                              InterviewFailure& failure) {
  const QuestionData& data = interview.data;
  const InterviewState& state = interview.state;
  const std::string& password = interview.documentPassword;
  DocumentFile document;
  document.password = password;
  // The password is stored too, scrambled with the password key, so it must pass the same test as
  // the answers, which are scrambled with the password itself. An empty password is refused before
  // either test.
  bool storable = !password.empty() && CanScrambleAll(password, interview.passwordKey);
  // The loop ends at the first answer that cannot be stored. The document is then incomplete, but
  // it is dropped by the return below.
  for (int k = 1; k <= data.count && storable; ++k) {
    storable = CanScrambleAll(state.answers[static_cast<size_t>(k)], password);
    document.answers.push_back(state.answers[static_cast<size_t>(k)]);
  }
  if (!storable) {
    failure = {InterviewStep::kWriteDocumentFile, errnum::kIllegalFunctionCall,
               interview.vars.documentFile + ": an answer holds a character that cannot be stored"};
    return std::nullopt;
  }
  QuestionStateFile states;
  states.header.wordCount = data.wordCount;
  states.header.answerCount = data.count;
  states.header.headerValue2 = data.headerValue2;
  states.header.fourth = interview.names ? interview.names->Current().fingerprint : kNoFingerprint;
  states.header.segmentTextFile = interview.vars.dataFiles[3];
  states.header.segmentTableFile = interview.vars.dataFiles[4];
  // Only the kind's first wordCount words are written, so stateWords must hold at least that many.
  states.stateWords.assign(state.stateWords.begin(), state.stateWords.begin() + data.wordCount);
  return AnswerSetFiles{FormatQuestionStateFile(states),
                        FormatDocumentFile(document, interview.passwordKey)};
}

std::optional<InterviewFailure> SaveAnswerSet(Interview& interview) {
  // Files are closed before anything else, so this holds even when the answers are then refused
  // and nothing is written.
  interview.dos.CloseAll();
  // FormatAnswerSet replaces this value when it fails; after a failed write a new failure is built
  // below instead.
  InterviewFailure failure{InterviewStep::kWriteDocumentFile, 0, {}};
  const std::optional<AnswerSetFiles> files = FormatAnswerSet(interview, failure);
  if (!files) return failure;
  const std::string stateName = QuestionStateFileName(interview.vars.documentFile);
  // Set by WriteAnswerSetFiles only when it fails; it then picks both the step and the file name
  // to report.
  bool states = false;
  if (WriteAnswerSetFiles(interview.dos, interview.vars.documentFile, *files, states)) {
    return std::nullopt;
  }
  return InterviewFailure{
      states ? InterviewStep::kWriteQuestionStateFile : InterviewStep::kWriteDocumentFile,
      interview.dos.FailureCode(),
      {},
      states ? stateName : interview.vars.documentFile};
}

bool WriteAnswerSetFiles(Dos& dos, const std::string& documentFile, const AnswerSetFiles& files,
                         bool& stateFileFailed) {
  // The state file first, as the document program reads it first; neither
  // replaces its old file before both are written.
  const std::string stateName = QuestionStateFileName(documentFile);
  const Dos::FileWrite pair[] = {{stateName, files.questionStateFile},
                                 {documentFile, files.documentFile}};
  size_t failed = 0;
  if (dos.WriteFilesAtomic(pair, &failed)) return true;
  // The index counts within the pair above, so 0 is the question state file and 1 the document
  // file. Changing the order of the pair means changing this test as well.
  stateFileFailed = failed == 0;
  return false;
}

}  // namespace vd
