#pragma once
// Bringing saved documents to their kind's current question list: answers and
// their states move by question name, a new question starts unasked, and the
// answer of a removed question is kept in a side file beside the document
// (its name with "#" as the last character). A document, its state file and
// its side file are replaced as one commit, as the interview saves a pair.

#include <optional>
#include <string>
#include <vector>

#include "common/answerset.h"
#include "common/kindnames.h"
#include "platform/dos.h"

namespace vd {

// The name of a question that `to` asks with another type than `from`; nullopt when none.
std::optional<std::string> TypeConflict(const QuestionList& from, const QuestionList& to);

// What keeping an installed kind's lists in its new names file found.
enum class KeptLists {
  kKept,
  kTypeChanged,       // a question name is now of another type
  kFingerprintClash,  // an installed list has a new one's fingerprint, other questions
};
// `fresh`, a kind's names as built now, with the older lists of `installed`
// after its own, newest first, so that documents saved with any of them can
// still be moved by name. Refused with `fresh` as it was (and `question` naming
// the question of kTypeChanged) when the documents could not be told apart.
KeptLists KeepInstalledLists(const KindNames& installed, KindNames& fresh, std::string& question);

struct MovedAnswers {
  DocumentFile document;
  QuestionStateFile states;
  std::vector<std::string> added;
  // Removed questions with the answer each had (empty ones too).
  std::vector<std::pair<std::string, std::string>> removed;
  int moved = 0;  // answers now at another position
};
// Pre: no TypeConflict(from, to); the document and state file hold `from`'s counts.
MovedAnswers MoveAnswers(const QuestionList& from, const QuestionList& to,
                         const DocumentFile& document, const QuestionStateFile& states);

// The side file of a document: removed questions' answers by name.
std::string RemovedAnswersFileName(std::string_view documentFile);

struct MigrationReport {
  int changed = 0;
  int failed = 0;    // left as they were for a reason the text gives
  std::string text;  // one line a document that was changed or left
};

// Every document pair in the DOS folder (a name ending in "\") whose kind has
// a names file is brought to the kind's current list; `only` (when not empty)
// limits it to that one document file.
void MigrateDocuments(Dos& dos, const std::string& folder, std::string_view passwordKey,
                      MigrationReport& report, const std::string& only = {});

// The same for host paths, each a folder or one document file, seen through
// `drives` (so that the data-file names in the state files resolve as the
// programs resolve them): the report in `out`; 0 when nothing was left, 1 when
// a document was left or a path is missing (said in `err`).
int MigrateHostPaths(const DriveMap& drives, const std::vector<std::string>& paths,
                     std::string_view passwordKey, std::string& out, std::string& err);

// What a build or an installation that is done adds when documents were left.
inline constexpr char kDocumentsLeftText[] =
    "The files are written, but saved documents were not all brought to the new questions "
    "(above); run verdano-lib migrate on them once that is put right\n";

}  // namespace vd
