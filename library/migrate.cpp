/*
 * Rewrites saved documents so that their answers line up with the question list their kind has
 * now. MigrateHostPaths maps host paths to drive letters and hands each folder to
 * MigrateDocuments, which runs MigrateDocument on one file name after another. That function locks
 * the document, reads the pair, finds the list it was saved for by the fingerprint in its state
 * header, and lets MoveAnswers build the new pair in memory before one commit replaces the files.
 * KeepInstalledLists supplies the other half: it carries older lists into a new names file,
 * without which those fingerprints could not be looked up.
 */
#include "library/migrate.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/hostfile.h"
#include "toolkit/strrest.h"

namespace vd {

// Looks up each question of `to` by name among those of `from`, so order and position play no part
// and a name found in one list only is no conflict. The first conflict in the order of `to` is the
// one returned.
std::optional<std::string> TypeConflict(const QuestionList& from, const QuestionList& to) {
  std::map<std::string, int> types;
  for (const NamedQuestion& q : from.questions) types.emplace(q.name, q.type);
  for (const NamedQuestion& q : to.questions) {
    const auto it = types.find(q.name);
    if (it != types.end() && it->second != q.type) return q.name;
  }
  return std::nullopt;
}

KeptLists KeepInstalledLists(const KindNames& installed, KindNames& fresh, std::string& question) {
  // Only the two current lists are compared here. A document saved with an older list is checked
  // against the current one when it is migrated.
  if (const std::optional<std::string> name = TypeConflict(installed.Current(), fresh.Current())) {
    question = *name;
    return KeptLists::kTypeChanged;
  }
  // Both refusals come before `fresh` is touched, so a caller that is refused still has its names
  // as built. A document records only a fingerprint, so two different lists sharing one would make
  // its answers ambiguous.
  for (const QuestionList& v : installed.versions) {
    if (fresh.FingerprintClash(v) != nullptr) return KeptLists::kFingerprintClash;
  }
  // Starts from the installed lists and makes the new ones current from last to first, so that the
  // first of `fresh` is made current last and ends up as the current list. With B, A installed and
  // C new, the order becomes C, B, A.
  KindNames kept = installed;
  for (auto v = fresh.versions.rbegin(); v != fresh.versions.rend(); ++v) {
    kept.MakeCurrent(v->questions);
  }
  fresh = std::move(kept);
  return KeptLists::kKept;
}

// Walks `to` to build the new answers, then `from` to collect what was dropped. From A, B, C to B,
// D, A: B goes from place 2 to 1 and A from 1 to 3, so `moved` is 2; D is added with an empty
// answer and C is removed with the answer it had.
MovedAnswers MoveAnswers(const QuestionList& from, const QuestionList& to,
                         const DocumentFile& document, const QuestionStateFile& states) {
  std::map<std::string, size_t> position;
  for (size_t i = 0; i < from.questions.size(); ++i) position.emplace(from.questions[i].name, i);
  MovedAnswers moved;
  moved.document.password = document.password;
  // The header is copied whole and then corrected where it depends on the list. Storing the
  // fingerprint of `to` is what makes the next run find the document up to date.
  moved.states.header = states.header;
  const int n = static_cast<int>(to.questions.size());
  moved.states.header.answerCount = n;
  moved.states.header.wordCount = StateWordCount(n);
  moved.states.header.fourth = to.fingerprint;
  // The words start at zero and codes are set only for questions found in `from`, so an added
  // question keeps code zero.
  moved.states.stateWords.assign(static_cast<size_t>(StateWordCount(n)), 0);
  std::map<std::string, bool> kept;
  for (size_t j = 0; j < to.questions.size(); ++j) {
    const std::string& name = to.questions[j].name;
    const auto it = position.find(name);
    if (it == position.end()) {
      moved.added.push_back(name);
      // An empty answer holds the place, since answers are matched to questions by position alone.
      moved.document.answers.emplace_back();
      continue;
    }
    kept[name] = true;
    const size_t i = it->second;
    moved.document.answers.push_back(i < document.answers.size() ? document.answers[i] : "");
    // Question codes are numbered from 1 while the lists are indexed from 0, hence the + 1 on both
    // sides. The code must travel with its answer, or the state would describe another question.
    SetQuestionCode(moved.states.stateWords, static_cast<int>(j) + 1,
                    QuestionCode(states.stateWords, static_cast<int>(i) + 1));
    // Counts a change of place, not of content: one question inserted at the front moves all the
    // kept answers behind it.
    if (i != j) ++moved.moved;
  }
  for (size_t i = 0; i < from.questions.size(); ++i) {
    const std::string& name = from.questions[i].name;
    if (kept.count(name) != 0) continue;
    moved.removed.emplace_back(name, i < document.answers.size() ? document.answers[i] : "");
  }
  return moved;
}

// The '#' ending is also what MigrateDocuments skips, so a side file is not taken for a document
// itself.
std::string RemovedAnswersFileName(std::string_view documentFile) {
  return CompanionFileName(documentFile, '#');
}

namespace {

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// The side file with the removed answers (those not empty) appended, laid out
// as a document file: the password line, then name and answer in turn. Empty
// `sideFile` when there is nothing to keep; false with `why`.
bool RemovedAnswersText(Dos& dos, const std::string& documentFile, std::string_view passwordKey,
                        const MovedAnswers& moved, std::string& sideFile, std::string& text,
                        std::string& why) {
  sideFile = RemovedAnswersFileName(documentFile);
  DocumentFile side{moved.document.password, {}};
  // An earlier side file is read and extended, because the write replaces the whole file and would
  // otherwise lose the answers kept by previous migrations.
  if (const std::optional<std::string> old = dos.ReadWholeFile(sideFile)) {
    int error = 0;
    DocumentFile read;
    // The password stored in the side file must equal the document's. Otherwise the file belongs
    // to something else, and the document is left rather than that file overwritten.
    if (!ParseDocumentFile(*old, passwordKey, read, error) ||
        read.password != moved.document.password) {
      why = sideFile + " holds no answers of this document";
      return false;
    }
    side = std::move(read);
  }
  bool any = false;
  for (const auto& [name, answer] : moved.removed) {
    if (answer.empty()) continue;
    side.answers.push_back(name);
    side.answers.push_back(answer);
    any = true;
  }
  // Clearing the name tells the caller to leave the side file out of the commit; one that exists
  // already stays as it is.
  if (!any) {
    sideFile.clear();
    return true;
  }
  text = FormatDocumentFile(side, passwordKey);
  return true;
}

// One document: empty when it is up to date, else the line that says what was
// done or why it was left; `changed` tells which.
std::string MigrateDocument(Dos& dos, const std::string& documentFile, std::string_view passwordKey,
                            bool& changed) {
  changed = false;
  const std::string stateName = QuestionStateFileName(documentFile);
  const std::string shown = CommandLineName(dos, documentFile);
  const auto left = [&](const std::string& why) { return shown + ": left as it is: " + why; };
  // A document someone is revising or printing is not touched; the lock is
  // held while it is rewritten, so that nobody opens it half way.
  DocumentLockOwner holder;
  if (dos.LockDocument(documentFile, holder) == LockResult::kHeld) {
    return left("in use by " + LockHolderText(holder));
  }
  // Declared only after the lock was obtained, so the return above does not release a lock that
  // someone else holds. Each return below releases ours.
  struct Unlock {
    Dos& dos;
    const std::string& name;
    ~Unlock() { dos.UnlockDocument(name); }
  } unlock{dos, documentFile};
  // Must come before the pair is read: an interrupted save could leave one file old and the other
  // new, and their counts and fingerprint would then not belong together.
  if (!dos.FinishFileSetOnly(documentFile)) {
    return left("an interrupted save of it cannot be finished (error " +
                std::to_string(dos.FailureCode()) + ")");
  }
  const std::optional<std::string> stateText = dos.ReadWholeFile(stateName);
  if (!stateText) return {};  // no pair: not a document
  QuestionStateReader reader(*stateText);
  QuestionStateFile states;
  // The word count comes from the file, so its range is checked before it is used to read that
  // many words.
  if (!reader.ReadHeader(states.header) || states.header.wordCount < 0 ||
      states.header.wordCount > kMaxStateWords ||
      !reader.ReadStateWords(states.header.wordCount, states.stateWords)) {
    return left("its state file " + CommandLineName(dos, stateName) + " cannot be read");
  }
  const std::string namesFile = KindFileOf(states.header.segmentTextFile, kNamesSuffix);
  const std::optional<std::string> namesText = dos.ReadWholeFile(namesFile);
  if (!namesText) return left("its kind has no names file " + namesFile);
  std::string problem;
  const std::optional<KindNames> names = ParseKindNames(*namesText, problem);
  if (!names) return left(namesFile + ": " + problem);
  const std::optional<std::string> documentText = dos.ReadWholeFile(documentFile);
  DocumentFile document;
  int error = 0;
  if (!documentText || !ParseDocumentFile(*documentText, passwordKey, document, error)) {
    return left("the document cannot be read");
  }
  const int answers = static_cast<int>(document.answers.size());
  const QuestionList& current = names->Current();
  const int fourth = states.header.fourth;
  // Nothing has to move when the document carries the current fingerprint or none at all, but its
  // counts must still fit the current questions. Without a fingerprint they are the only evidence
  // of which list it was saved for.
  if (fourth == current.fingerprint || fourth == kNoFingerprint) {
    if (!DocumentKindMismatch(states.header, answers, static_cast<int>(current.questions.size()),
                              nullptr)) {
      return {};
    }
    return left(fourth == kNoFingerprint ? "it was saved before its kind had names and does "
                                           "not fit its questions"
                                         : "its counts do not fit its kind");
  }
  const QuestionList* from = names->Version(fourth);
  if (from == nullptr)
    return left("it was saved for questions its kind's names file does not hold");
  const int was = static_cast<int>(from->questions.size());
  // MoveAnswers pairs answers with the questions of `from` by position, so wrong counts would put
  // answers under the wrong names.
  if (DocumentKindMismatch(states.header, answers, was, nullptr)) {
    return left("its counts do not fit the questions it was saved for");
  }
  // Still needed after KeepInstalledLists. If list 1 asks X as a number, list 2 drops X and list 3
  // asks it as a date, neither step between neighbours conflicts, yet a document of list 1 cannot
  // be moved to list 3.
  if (const std::optional<std::string> name = TypeConflict(*from, current)) {
    return left("question \"" + *name + "\" is now of another type");
  }
  const MovedAnswers moved = MoveAnswers(*from, current, document, states);
  std::string sideFile, sideText, why;
  if (!RemovedAnswersText(dos, documentFile, passwordKey, moved, sideFile, sideText, why)) {
    return left(why);
  }
  // One commit, the document last as in every save of the pair (its readers
  // finish the set by its name): a removed answer is never kept twice, nor
  // kept while the document still holds it.
  const std::string newStates = FormatQuestionStateFile(moved.states);
  const std::string newDocument = FormatDocumentFile(moved.document, passwordKey);
  std::vector<Dos::FileWrite> set;
  if (!sideFile.empty()) set.push_back({sideFile, sideText});
  set.push_back({stateName, newStates});
  set.push_back({documentFile, newDocument});
  size_t failed = 0;
  if (!dos.WriteFilesAtomic(set, &failed)) {
    return left("Unable to write " + std::string(set[failed].name) + " (error " +
                std::to_string(dos.FailureCode()) + ")");
  }
  // Set only once the commit has succeeded; every earlier return with a line therefore counts as a
  // document left.
  changed = true;
  std::vector<std::string> removed;
  for (const auto& r : moved.removed) removed.push_back(r.first);
  std::string text = shown + ": brought to its kind's questions:";
  if (!moved.added.empty()) text += " added " + Join(moved.added) + ";";
  if (!removed.empty()) {
    // When the removed questions had only empty answers there is no side file, and they are named
    // without the note.
    text += " removed " + Join(removed) +
            (sideFile.empty() ? "" : " (answers kept in " + CommandLineName(dos, sideFile) + ")") +
            ";";
  }
  text +=
      " " + std::to_string(moved.moved) + (moved.moved == 1 ? " answer" : " answers") + " moved";
  return text;
}

}  // namespace

void MigrateDocuments(Dos& dos, const std::string& folder, std::string_view passwordKey,
                      MigrationReport& report, const std::string& only) {
  // Every name: a document left out would stay on its old questions unnamed.
  for (const std::string& padded : dos.ReadFileNames(folder + "*.*", SIZE_MAX)) {
    const std::string name = TrimBlanks(padded);
    // Names are sorted out by their last character alone, before any file is opened.
    if (name.empty() || name.back() == '$' || name.back() == '#' || name.back() == 'T') continue;
    const std::string documentFile = folder + name;
    // Compared in upper case, so the case in which the caller or the folder spells the name does
    // not matter.
    if (!only.empty() && DosUpper(only) != DosUpper(documentFile)) continue;
    bool changed = false;
    const std::string line = MigrateDocument(dos, documentFile, passwordKey, changed);
    // An empty line means up to date or not a document; it enters neither the text nor the counts.
    if (line.empty()) continue;
    report.text += line + "\n";
    ++(changed ? report.changed : report.failed);
  }
}

int MigrateHostPaths(const DriveMap& drives, const std::vector<std::string>& paths,
                     std::string_view passwordKey, std::string& out, std::string& err) {
  // Each folder is seen through a drive letter of its own that no setting uses.
  DriveMap map = drives;
  struct Target {
    std::string folder, only;
  };
  std::vector<Target> targets;
  // Letters are handed out downwards from Y and end at D, so at most 22 paths fit in one call,
  // fewer when `drives` uses some of them.
  char letter = 'Y';
  for (const std::string& path : paths) {
    std::string folder = path, file;
    if (!IsHostDirectory(path)) {
      // All paths are resolved before the first document is migrated, so a missing one ends the
      // call with nothing changed.
      if (!HostPathExists(path)) {
        err += path + ": no such folder or document\n";
        return 1;
      }
      // "kinds/LEASE" gives folder "kinds" and file "LEASE", and a bare "LEASE" gives folder ".".
      // For "/LEASE" the slash is at 0, and the minimum length of 1 keeps "/" as the folder.
      const size_t slash = path.rfind('/');
      folder = slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
      file = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    while (letter >= 'D' && map.HostRoot(letter)) --letter;
    if (letter < 'D') {
      err += "Too many folders at once\n";
      return 1;
    }
    // Entering the folder in the map also marks the letter as used for the paths that follow.
    map.Set(letter, folder);
    const std::string dosFolder = std::string(1, letter) + ":\\";
    targets.push_back({dosFolder, file.empty() ? "" : dosFolder + DosUpper(file)});
    --letter;
  }
  Dos dos(map);
  MigrationReport report;
  for (const Target& t : targets) MigrateDocuments(dos, t.folder, passwordKey, report, t.only);
  out += report.text;
  if (report.changed == 0 && report.failed == 0) return 0;
  out += std::to_string(report.changed) + (report.changed == 1 ? " document" : " documents") +
         " brought up to date";
  if (report.failed > 0) out += ", " + std::to_string(report.failed) + " left as they were";
  out += "\n";
  // One document left is enough for 1, even when others were changed.
  return report.failed > 0 ? 1 : 0;
}

}  // namespace vd
