#pragma once
// Answers of one document offered to a new one by question name: which saved
// documents share names with a kind, which of their answers the new kind's
// questions can hold, and the hand-over file REUSE.$$$ through which the main
// program gives them to the interview (laid out as a document file, so that
// the answers stay scrambled with the new document's password).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/kindnames.h"
#include "platform/dos.h"

namespace vd {

inline constexpr char kReuseFileName[] = "REUSE.$$$";

struct ReusedAnswer {
  std::string name;
  std::string answer;
  bool operator==(const ReusedAnswer&) const = default;
};

// The answers of `from` (its list, its answers by position) that `to` asks
// under the same name with an entry of the same kind (yes/no, text, number,
// date); empty answers, and answers with a character that `password` cannot
// scramble, are not offered.
std::vector<ReusedAnswer> ReusableAnswers(const QuestionList& from,
                                          const std::vector<std::string>& answers,
                                          const QuestionList& to, std::string_view password);

// A saved document whose answers another document may reuse.
struct ReuseCandidate {
  std::string documentFile;  // full DOS name
  std::string name;          // "NAME.EXT"
};
// The documents in `folder` (ending in "\") of kinds with names whose list
// shares a reusable question name with `to`; `exclude` (the new document) is
// left out. Documents that do not fit their kind are not offered.
std::vector<ReuseCandidate> FindReuseCandidates(Dos& dos, const std::string& folder,
                                                const QuestionList& to, std::string_view exclude);

// The reusable answers of a candidate, read only when `typedPassword` (as
// typed, blanks trimmed; empty for a document without one) is its password;
// nullopt otherwise or when it cannot be read.
std::optional<std::vector<ReusedAnswer>> LoadReusableAnswers(
    Dos& dos, const std::string& documentFile, std::string_view typedPassword,
    std::string_view passwordKey, const QuestionList& to, std::string_view newPassword);

// REUSE.$$$ for the new document: its name, then the answers by name.
// `password` is the new document's (plain, never empty).
bool WriteReuseFile(Dos& dos, std::string_view documentFile, std::string_view password,
                    const std::vector<ReusedAnswer>& answers, std::string_view passwordKey,
                    int& error);
// The answers REUSE.$$$ holds for this document and password; empty when there
// is none or it was written for another document.
std::vector<ReusedAnswer> ReadReuseFile(Dos& dos, std::string_view documentFile,
                                        std::string_view password, std::string_view passwordKey);
// The same on the file's contents.
std::vector<ReusedAnswer> ParseReuseFile(std::string_view data, std::string_view documentFile,
                                         std::string_view password, std::string_view passwordKey);
// Removes REUSE.$$$ unless it was written for another document: the office's
// workstations share the file, and another's waits there for its interview.
// An earlier run's for this document, or one that cannot be read, goes.
void ClearReuseFile(Dos& dos, std::string_view documentFile, std::string_view passwordKey);
// ReadReuseFile, then ClearReuseFile, on one reading of the file.
std::vector<ReusedAnswer> TakeReuseFile(Dos& dos, std::string_view documentFile,
                                        std::string_view password, std::string_view passwordKey);

}  // namespace vd
