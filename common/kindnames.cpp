/*
 * Keeps the lists of questions a document kind has had, each known by a fingerprint of its names
 * and types, and tells whether a saved document still fits its kind. Making a list current
 * computes its fingerprint and puts it at the front; formatting and parsing carry the lists to and
 * from a names file, and parsing computes each fingerprint again to check it. The mismatch test
 * compares a document's counts, and its fingerprint where there is one, with the current list. The
 * remaining functions build the file names and the text shown to the user.
 */
#include "common/kindnames.h"

#include <algorithm>
#include <cstdint>

#include "common/valuefile.h"

namespace vd {
namespace {

constexpr std::string_view kNamesHeading = "VERDANO NAMES";
constexpr int kNamesFormat = 1;
// Versions a names file keeps: old documents of older lists still migrate.
constexpr size_t kMaxVersions = 64;

}  // namespace

// Type 1 and any number not listed count as a yes/no question, so an unknown type is not reported
// here.
QuestionKind KindOfType(int type) {
  switch (type) {
    case 0:
      return QuestionKind::kNotice;
    case 2:
    case 4:
    case 6:
    case 8:
    case 9:
      return QuestionKind::kText;
    case 3:
    case 5:
    case 7:
    case 13:
      return QuestionKind::kNumber;
    case 10:
      return QuestionKind::kStatement;
    case 11:
      return QuestionKind::kClosingSave;
    case 12:
      return QuestionKind::kDate;
    case 14:
      return QuestionKind::kClosingLeave;
    default:
      return QuestionKind::kYesNo;
  }
}

// The result is part of saved files, so a change to the bytes hashed, their order or the folding
// makes stored fingerprints stop matching.
int QuestionListFingerprint(const std::vector<NamedQuestion>& questions) {
  // FNV-1a over the names and types in order, folded into the range.
  uint32_t hash = 2166136261u;
  const auto add = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      // Without the cast, a byte above 127 would be sign-extended where char is signed and give
      // another hash than where it is not.
      hash ^= static_cast<uint8_t>(c);
      hash *= 16777619u;
    }
  };
  for (const NamedQuestion& q : questions) {
    add(q.name);
    // The separators keep neighbours apart: without them name "A1" with type 2 and name "A" with
    // type 12 would both hash as "A12". The length is given because a view made from "\0" alone
    // would be empty.
    add(std::string_view("\0", 1));
    add(std::to_string(q.type));
    add(std::string_view("\n", 1));
  }
  // The remainder is 0 to 32765, so the result is 2 to 32767: it fits a signed 16-bit integer and
  // is never 0 or 1.
  return static_cast<int>(hash % 32766u) + 2;
}

// The pointer leads into versions and holds only until that vector changes, as in MakeCurrent.
const QuestionList* KindNames::Version(int fingerprint) const {
  for (const QuestionList& v : versions) {
    if (v.fingerprint == fingerprint) return &v;
  }
  return nullptr;
}

// With only 32766 possible values two different lists can share one; the stored list is returned
// in that case, and null when the fingerprint is new or the questions are equal.
const QuestionList* KindNames::FingerprintClash(const QuestionList& list) const {
  const QuestionList* same = Version(list.fingerprint);
  return same != nullptr && same->questions != list.questions ? same : nullptr;
}

// Any stored list with the same fingerprint is removed first, even one with other questions, so
// FingerprintClash has to be asked before this call. The questions passed in must not lie inside
// versions, whose elements move here.
void KindNames::MakeCurrent(const std::vector<NamedQuestion>& questions) {
  const int fingerprint = QuestionListFingerprint(questions);
  std::erase_if(versions, [&](const QuestionList& v) { return v.fingerprint == fingerprint; });
  versions.insert(versions.begin(), QuestionList{fingerprint, questions});
  // The cut falls on the end of the vector, where the lists that were made current longest ago
  // stand.
  if (versions.size() > kMaxVersions) versions.resize(kMaxVersions);
}

std::string FormatKindNames(const KindNames& names) {
  std::string text = QuotedField(kNamesHeading) + "," + std::to_string(kNamesFormat) + "," +
                     std::to_string(names.versions.size()) + std::string(kLineEnd);
  for (const QuestionList& v : names.versions) {
    // Each list opens with its fingerprint and its count, which tells the parser how many name and
    // type lines to take: 500,2 is followed by two of them.
    text += std::to_string(v.fingerprint) + "," + std::to_string(v.questions.size()) +
            std::string(kLineEnd);
    for (const NamedQuestion& q : v.questions) {
      text += QuotedField(q.name) + "," + std::to_string(q.type) + std::string(kLineEnd);
    }
  }
  return text;
}

std::optional<KindNames> ParseKindNames(std::string_view data, std::string& problem) {
  ValueReader reader(data);
  const std::optional<std::string> heading = reader.ReadString();
  const std::optional<int> format = reader.ReadInt();
  const std::optional<int> count = reader.ReadInt();
  // At least one list is required, so a result of this function has a first version to serve as
  // the current one.
  if (!heading || *heading != kNamesHeading || !format || *format != kNamesFormat || !count ||
      *count < 1) {
    problem = "not a names file of this version";
    return std::nullopt;
  }
  KindNames names;
  for (int v = 1; v <= *count; ++v) {
    const std::optional<int> fingerprint = reader.ReadInt();
    const std::optional<int> questions = reader.ReadInt();
    if (!fingerprint || !questions || *questions < 1 || *questions > kMaxQuestions) {
      problem = "question list " + std::to_string(v) + " has no count of 1 to 110";
      return std::nullopt;
    }
    QuestionList list{*fingerprint, {}};
    for (int q = 1; q <= *questions; ++q) {
      std::optional<std::string> name = reader.ReadString();
      const std::optional<int> type = reader.ReadInt();
      if (!name || name->empty() || !type) {
        problem = "question list " + std::to_string(v) + " is incomplete at question " +
                  std::to_string(q);
        return std::nullopt;
      }
      list.questions.push_back({std::move(*name), *type});
    }
    // Catches a name or type that was edited by hand, or lines that were reordered, since the
    // order enters the hash.
    if (QuestionListFingerprint(list.questions) != list.fingerprint) {
      problem = "the fingerprint of question list " + std::to_string(v) + " does not match it";
      return std::nullopt;
    }
    names.versions.push_back(std::move(list));
  }
  if (!reader.AtEnd()) {
    problem = "more follows the last question list";
    return std::nullopt;
  }
  return names;
}

std::string KindFileOf(std::string_view dataFile, std::string_view suffix) {
  const size_t dot = dataFile.rfind('.');
  const size_t slash = dataFile.find_last_of("\\/:");
  // A full stop counts only in the last part of the path: B:LEASE.1 with HNT gives B:LEASE.HNT,
  // but C:\LAW.OLD\LEASE has its stop before the last backslash and becomes C:\LAW.OLD\LEASE.HNT.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string(dataFile) + "." + std::string(suffix);
  }
  return std::string(dataFile.substr(0, dot + 1)) + std::string(suffix);
}

// Returns the first reason found, or nullopt when the document fits. The counts are compared
// before the fingerprint, so the last test speaks only of lists of equal length.
std::optional<std::string> DocumentKindMismatch(const QuestionStateHeader& header, int answers,
                                                int questions, const KindNames* names) {
  const auto count = [](int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  if (answers != questions) {
    return "it holds " + count(answers, "answer") + " and its kind asks " +
           count(questions, "question");
  }
  if (header.answerCount != questions || header.wordCount != StateWordCount(questions)) {
    return "its state file counts " + count(header.answerCount, "question") +
           " and its kind asks " + count(questions, "question");
  }
  // Skipped when there are no names to compare with or the document was saved without a
  // fingerprint; the counts alone then decide.
  if (names != nullptr && header.fourth != kNoFingerprint &&
      header.fourth != names->Current().fingerprint) {
    return "it was saved for another list of its kind's questions";
  }
  return std::nullopt;
}

std::string OutdatedDocumentText(std::string_view document, std::string_view commandLineName) {
  return std::string(document) +
         " does not fit its kind's questions. Bring it up to date with: verdano-lib migrate " +
         std::string(commandLineName);
}

// Gives the shortest form usable from the current directory: with /office current,
// /office/docs/A.DOC becomes docs/A.DOC. A name with no host path comes back unchanged, and one
// outside that directory as its full host path.
std::string CommandLineName(Dos& dos, std::string_view name) {
  const std::optional<std::string> host = dos.HostPath(name);
  if (!host) return std::string(name);
  const char drive = dos.CurrentDrive();
  const std::optional<std::string> here =
      dos.HostPath(std::string(1, drive) + ":" + dos.CurrentDirectory(drive));
  if (here) {
    // The closing slash keeps /office from matching /office2/A.DOC, and a root that already ends
    // in one does not get a second.
    const std::string prefix = here->ends_with('/') ? *here : *here + "/";
    if (host->starts_with(prefix)) return host->substr(prefix.size());
  }
  return *host;
}

}  // namespace vd
