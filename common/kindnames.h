#pragma once
// The names file of a compiled kind (BASE.NAM beside its data files): the
// question names and types in asking order, with a fingerprint of them, for
// every version of the list the kind has been built with, newest first. A
// document carries the fingerprint of the list it was saved with (the fourth
// integer of its question state file), so that answers stored by position can
// be told from answers to another list and moved by name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/answerset.h"
#include "platform/dos.h"

namespace vd {

// The extension of the names file (refused as a kind's document extension).
inline constexpr char kNamesSuffix[] = "NAM";
// The fourth integer of a state file that carries no fingerprint (saved for a
// kind without names, or before kinds had them).
inline constexpr int kNoFingerprint = 1;

// What a question type code asks for; codes outside the table are yes/no questions.
enum class QuestionKind {
  kNotice,        // 0
  kYesNo,         // 1 and every unlisted code
  kText,          // 2, 4, 6, 8, 9
  kNumber,        // 3, 5, 7, 13
  kStatement,     // 10
  kClosingSave,   // 11: OK saves and ends the interview
  kDate,          // 12
  kClosingLeave,  // 14: OK leaves without saving
};
QuestionKind KindOfType(int type);

struct NamedQuestion {
  std::string name;
  int type = 0;
  bool operator==(const NamedQuestion&) const = default;
};

struct QuestionList {
  int fingerprint = 0;
  std::vector<NamedQuestion> questions;
};

// 2 to 32767: never kNoFingerprint, and a 16-bit integer of the state file.
int QuestionListFingerprint(const std::vector<NamedQuestion>& questions);

struct KindNames {
  std::vector<QuestionList> versions;  // newest first; never empty once read

  const QuestionList& Current() const { return versions.front(); }
  // The version with this fingerprint, nullptr when none has it.
  const QuestionList* Version(int fingerprint) const;
  // Puts `questions` first as the current list, keeping every older version once.
  void MakeCurrent(const std::vector<NamedQuestion>& questions);
  // The version with the fingerprint of `list` but other questions, nullptr
  // when none: documents of the two could not be told apart.
  const QuestionList* FingerprintClash(const QuestionList& list) const;
};

std::string FormatKindNames(const KindNames& names);
// Nullopt with what is wrong (the fingerprint must match its list).
std::optional<KindNames> ParseKindNames(std::string_view data, std::string& problem);

// The names file of the kind that a data file belongs to: "C:\LIB\WILL.4" gives
// "C:\LIB\WILL.NAM"; the data file 2 of the same kind with suffix "2".
std::string KindFileOf(std::string_view dataFile, std::string_view suffix);

// Why a document's counts or fingerprint do not fit a kind of `questions`
// questions (and `names`, may be null); nullopt when they fit. `answers` is the
// number of answers its document file holds.
std::optional<std::string> DocumentKindMismatch(const QuestionStateHeader& header, int answers,
                                                int questions, const KindNames* names);

// The refusal of a document that does not fit its kind, naming it and the
// command that brings it up to date (`commandLineName`: its name there).
std::string OutdatedDocumentText(std::string_view document, std::string_view commandLineName);

// A DOS name as the tools run in the current directory take it: the host path,
// relative when it lies below the current directory; the DOS name when it has none.
std::string CommandLineName(Dos& dos, std::string_view name);

}  // namespace vd
