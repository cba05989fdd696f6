#pragma once
// Replacing files whole, and sets of files that belong together as one commit.
// Each file is written in full to a temporary file beside it and synced. A set of
// more than one file then gets its journal (the temporary files and what each
// replaces), written whole under a temporary name and renamed into place: that
// rename is the commit. The temporary files are renamed over their targets and
// the journal removed. A program killed at any step leaves either no journal (the
// old files stand; the temporary files are dead) or a whole journal, which any
// reader finishes before it reads (FinishSavedSet): every reader sees the old set
// or the new set, never a mix.
//
// Temporary files are named ".VD<host>-<process>-<n>.TMP" (hidden from DOS
// listings, which show 8.3 names only); a later write or reader in the folder
// removes those whose process is known to be gone: on this host when it no
// longer runs, from any host once older than kDeadTemporaryAgeSeconds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hostfs.h"

namespace vd {

// No save runs for hours: a temporary file or journal temp this old is dead
// whichever host made it.
constexpr int64_t kDeadTemporaryAgeSeconds = 12 * 60 * 60;

struct SaveJournal {
  struct Entry {
    std::string temp;    // host path of the written temporary file
    std::string target;  // host path it replaces
  };
  std::vector<Entry> entries;
};

// The journal's bytes. Paths in `folder` are stored by their name alone, so that
// a journal on a shared drive reads the same wherever the drive is mounted.
std::string FormatSaveJournal(const SaveJournal& journal, const std::string& folder);
// Nullopt for anything but a whole journal whose every temporary file is one of
// ours lying beside its target. Names stored alone are taken in `folder`.
std::optional<SaveJournal> ParseSaveJournal(std::string_view bytes, const std::string& folder);

// The folder of a host path (empty for a bare name) and the entry in it.
std::string HostFolderOf(const std::string& path);
std::string HostEntryOf(const std::string& path);

// The journal of the set whose last file is `lastEntry` (a host name) in `folder`.
std::string SaveJournalPath(const std::string& folder, std::string_view lastEntry);

// Who made a temporary file, from its name; nullopt for a name that is not one.
struct TemporaryOwner {
  std::optional<uint32_t> hostTag;  // missing in the names of older versions
  int pid = 0;
};
std::optional<TemporaryOwner> ParseTemporaryName(std::string_view name);
// The tag of a host name in temporary names.
uint32_t HostTag(std::string_view hostName);

struct HostReplace {
  std::string target;  // host path of the file replaced (the real file, not a link to it)
  std::string_view data;
  std::optional<uint32_t> mode;  // permissions kept from the old file
  bool flush = true;             // false for scratch files removed with the run: no sync
};

// Replaces the files, a set of more than one through the journal `journalPath`.
// False with `failedAt` (the file to blame) and `error` (the layer's code). On a
// failure before the commit every old file stands and nothing is left; after it
// (a rename failing) the journal stays for the next reader to finish. The
// signals that end a program wait until the set is done.
bool ReplaceHostFiles(HostFileSystem& fs, std::span<const HostReplace> files,
                      const std::string& journalPath, size_t& failedAt, int& error);

// Finishes the set of an interrupted save, if `journalPath` exists: renames the
// temporary files that are still there over their targets and removes the
// journal. False with the layer's code when the journal cannot be read or
// finished (75 for one that is no journal); the files are then left as they are.
bool FinishSavedSet(HostFileSystem& fs, const std::string& journalPath, int& error);

// A new temporary file in `folder`, named as above (so that it is removed as
// dead once its process is gone), opened for writing; -1 with errno. `suffix`
// ".BAK" names one that only holds a name for a moment.
int CreateTemporaryFile(HostFileSystem& fs, const std::string& folder, std::string& name,
                        std::string_view suffix = ".TMP");

// Finishes every journal in the folder, then removes the temporary files of
// interrupted saves whose process is known to be gone.
void RemoveDeadTemporaries(HostFileSystem& fs, const std::string& folder);

}  // namespace vd
