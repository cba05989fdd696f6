/*
 * Carries answers from a saved document to a new one by question name. FindReuseCandidates lists
 * the documents that share a question, LoadReusableAnswers checks the password of one and picks
 * its usable answers, and WriteReuseFile stores them for TakeReuseFile to fetch and remove. The
 * search and the loading both go through ReadSavedDocument, which ties a document to the question
 * list it was saved with. The hand-over holds the new document's name as its first answer, and the
 * readers compare that name before they use or delete the file.
 */
#include "common/reuse.h"

#include <algorithm>
#include <map>

#include "common/comvars.h"
#include "toolkit/encrypt.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

// The entry a question of this type answers in; none for the notices and
// statements, which take no answer.
std::optional<QuestionKind> EntryOf(int type) {
  const QuestionKind kind = KindOfType(type);
  switch (kind) {
    case QuestionKind::kYesNo:
    case QuestionKind::kText:
    case QuestionKind::kNumber:
    case QuestionKind::kDate:
      return kind;
    // The two closing kinds end up here as well, so their answers are not carried over either.
    default:
      return std::nullopt;
  }
}

// The entry each question of a list answers in, by name.
using EntriesByName = std::map<std::string, std::optional<QuestionKind>>;

EntriesByName EntriesOf(const QuestionList& list) {
  EntriesByName entries;
  // When a name occurs twice in the list, emplace keeps the first question's entry and ignores the
  // later one.
  for (const NamedQuestion& q : list.questions) entries.emplace(q.name, EntryOf(q.type));
  return entries;
}

// Whether `entries` holds a question of `q`'s name with an entry of the same kind.
bool SharesEntry(const EntriesByName& entries, const NamedQuestion& q) {
  const auto it = entries.find(q.name);
  // The test of it->second is needed because two empty optionals compare equal: without it, two
  // notices of the same name would count as a shared entry.
  return it != entries.end() && it->second && it->second == EntryOf(q.type);
}

// `list` points at an element of `names.versions`. Moving the struct keeps the pointer good, since
// the vector hands over its elements, but a copy would still point into the source.
struct SavedDocument {
  KindNames names;
  const QuestionList* list = nullptr;  // the list it was saved with
  std::string documentText;
};

// A document pair whose kind has names and that fits the list it was saved with.
std::optional<SavedDocument> ReadSavedDocument(Dos& dos, const std::string& documentFile) {
  // An interrupted save is finished first: its pair is never read as a mix.
  if (!dos.FinishFileSetOnly(documentFile)) return std::nullopt;
  const std::optional<std::string> stateText =
      dos.ReadWholeFile(QuestionStateFileName(documentFile));
  if (!stateText) return std::nullopt;
  QuestionStateReader reader(*stateText);
  QuestionStateHeader header;
  if (!reader.ReadHeader(header)) return std::nullopt;
  // The kind is found through the segment text file named in the state header, not through the
  // document's own name.
  const std::optional<std::string> namesText =
      dos.ReadWholeFile(KindFileOf(header.segmentTextFile, kNamesSuffix));
  if (!namesText) return std::nullopt;
  std::string problem;
  std::optional<KindNames> names = ParseKindNames(*namesText, problem);
  if (!names) return std::nullopt;
  std::optional<std::string> documentText = dos.ReadWholeFile(documentFile);
  if (!documentText) return std::nullopt;
  // The names move into the struct before the list is looked up, so that the pointer refers to the
  // struct's own copy.
  SavedDocument saved{std::move(*names), nullptr, std::move(*documentText)};
  const QuestionList* list =
      header.fourth == kNoFingerprint ? &saved.names.Current() : saved.names.Version(header.fourth);
  if (list == nullptr) return std::nullopt;
  const int n = static_cast<int>(list->questions.size());
  // Answers are matched to questions by position, so counts that differ from the list's would pair
  // answers with the wrong questions.
  if (header.answerCount != n || header.wordCount != StateWordCount(n)) return std::nullopt;
  saved.list = list;
  return saved;
}

// True when `data` is a hand-over that names a document other than this one.
bool ForAnotherDocument(std::string_view data, std::string_view documentFile,
                        std::string_view passwordKey) {
  DocumentFile file;
  int error = 0;
  // Data that do not parse or hold no answers give false, so ClearReuseFile and TakeReuseFile
  // delete such a file. The password stored inside is not compared here.
  return ParseDocumentFile(data, passwordKey, file, error) && !file.answers.empty() &&
         file.answers[0] != DosUpper(documentFile);
}

}  // namespace

std::vector<ReusedAnswer> ReusableAnswers(const QuestionList& from,
                                          const std::vector<std::string>& answers,
                                          const QuestionList& to, std::string_view password) {
  const EntriesByName entries = EntriesOf(to);
  std::vector<ReusedAnswer> reusable;
  // Position i is the same question in both lists; the loop stops at the shorter one, so a missing
  // answer is not read.
  for (size_t i = 0; i < from.questions.size() && i < answers.size(); ++i) {
    const NamedQuestion& q = from.questions[i];
    if (!SharesEntry(entries, q)) continue;
    if (answers[i].empty() || !CanScrambleAll(answers[i], password)) continue;
    reusable.push_back({q.name, answers[i]});
  }
  return reusable;
}

std::vector<ReuseCandidate> FindReuseCandidates(Dos& dos, const std::string& folder,
                                                const QuestionList& to, std::string_view exclude) {
  const EntriesByName entries = EntriesOf(to);
  std::vector<ReuseCandidate> found;
  for (const std::string& padded : dos.ReadFileNames(folder + "*.*", 10000)) {
    const std::string name = TrimBlanks(padded);
    // Names with these endings are passed over before anything is read; REUSE.$$$ is among them.
    if (name.empty() || name.back() == '$' || name.back() == '#' || name.back() == 'T') continue;
    const std::string documentFile = folder + name;
    if (DosUpper(documentFile) == DosUpper(exclude)) continue;
    // No password is needed at this stage: the question list alone decides, and the document's
    // text is not parsed. A candidate can therefore still yield no answers when it is loaded, for
    // instance when the shared questions were left empty.
    const std::optional<SavedDocument> saved = ReadSavedDocument(dos, documentFile);
    if (!saved) continue;
    const std::vector<NamedQuestion>& asked = saved->list->questions;
    if (std::any_of(asked.begin(), asked.end(),
                    [&](const NamedQuestion& q) { return SharesEntry(entries, q); })) {
      found.push_back({documentFile, name});
    }
  }
  return found;
}

std::optional<std::vector<ReusedAnswer>> LoadReusableAnswers(
    Dos& dos, const std::string& documentFile, std::string_view typedPassword,
    std::string_view passwordKey, const QuestionList& to, std::string_view newPassword) {
  // The document is read again here, not kept from the search, so it must still fit its kind at
  // this moment.
  const std::optional<SavedDocument> saved = ReadSavedDocument(dos, documentFile);
  if (!saved) return std::nullopt;
  DocumentFile document;
  int error = 0;
  if (!ParseDocumentFile(saved->documentText, passwordKey, document, error)) return std::nullopt;
  // An empty entry is compared as the placeholder, so it opens a document that stores the
  // placeholder as its password.
  const std::string typed =
      typedPassword.empty() ? std::string(kNoPasswordPlaceholder) : std::string(typedPassword);
  if (document.password != typed) return std::nullopt;
  return ReusableAnswers(*saved->list, document.answers, to, newPassword);
}

bool WriteReuseFile(Dos& dos, std::string_view documentFile, std::string_view password,
                    const std::vector<ReusedAnswer>& answers, std::string_view passwordKey,
                    int& error) {
  // The name goes first, then each question name followed by its answer: two answers make five
  // entries. ParseReuseFile relies on this order.
  DocumentFile file{std::string(password), {DosUpper(documentFile)}};
  for (const ReusedAnswer& a : answers) {
    file.answers.push_back(a.name);
    file.answers.push_back(a.answer);
  }
  if (dos.WriteFileAtomic(kReuseFileName, FormatDocumentFile(file, passwordKey))) return true;
  // `error` is set on failure only; after a success it keeps the caller's value.
  error = dos.FailureCode();
  return false;
}

std::vector<ReusedAnswer> ReadReuseFile(Dos& dos, std::string_view documentFile,
                                        std::string_view password, std::string_view passwordKey) {
  const std::optional<std::string> text = dos.ReadWholeFile(kReuseFileName);
  if (!text) return {};
  return ParseReuseFile(*text, documentFile, password, passwordKey);
}

void ClearReuseFile(Dos& dos, std::string_view documentFile, std::string_view passwordKey) {
  const std::optional<std::string> text = dos.ReadWholeFile(kReuseFileName);
  if (text && !ForAnotherDocument(*text, documentFile, passwordKey)) {
    dos.DeleteFile(kReuseFileName);
  }
}

std::vector<ReusedAnswer> TakeReuseFile(Dos& dos, std::string_view documentFile,
                                        std::string_view password, std::string_view passwordKey) {
  const std::optional<std::string> text = dos.ReadWholeFile(kReuseFileName);
  if (!text) return {};
  // The contents are already in memory, so the file can go before they are parsed. It goes even
  // when the password does not match and the result is empty.
  if (!ForAnotherDocument(*text, documentFile, passwordKey)) dos.DeleteFile(kReuseFileName);
  return ParseReuseFile(*text, documentFile, password, passwordKey);
}

std::vector<ReusedAnswer> ParseReuseFile(std::string_view data, std::string_view documentFile,
                                         std::string_view password, std::string_view passwordKey) {
  DocumentFile file;
  int error = 0;
  if (!ParseDocumentFile(data, passwordKey, file, error) || file.password != password ||
      file.answers.empty() || file.answers[0] != DosUpper(documentFile)) {
    return {};
  }
  std::vector<ReusedAnswer> answers;
  // Starts at 1 to skip the document name. The bound i + 1 drops a last name without an answer: of
  // four entries, 1 and 2 form a pair and 3 is left out.
  for (size_t i = 1; i + 1 < file.answers.size(); i += 2) {
    answers.push_back({file.answers[i], file.answers[i + 1]});
  }
  return answers;
}

}  // namespace vd
