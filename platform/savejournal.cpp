/*
 * Writes new file contents beside their targets and renames them into place, with a journal when
 * several files must change together. ReplaceHostFiles drives a save: temporaries first, then the
 * journal, then the renames, and the journal goes last; that order is what makes an interrupted
 * save recoverable. FinishSavedSet replays a journal left behind and can be repeated, because a
 * rename already done is passed over. RemoveDeadTemporaries runs that replay for a folder's
 * journals before it deletes leftovers, and ParseTemporaryName decides which names count as
 * leftovers.
 */
#include "platform/savejournal.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <random>
#include <set>

#include "platform/dos.h"

namespace vd {
namespace {

constexpr std::string_view kJournalHeader = "VERDANO SAVE 1";
constexpr std::string_view kLineEnd = "\r\n";

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out = folder;
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

// ASCII letters only and independent of the locale, so the same name gives the same journal name
// in any environment.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Bytes a line or a field cannot hold, as %XX.
std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Without the cast a byte above 0x7F could be negative where char is signed and would pass the
    // test for control bytes; such bytes are written as they are.
    const auto u = static_cast<unsigned char>(c);
    // A blank separates the two fields, CR LF ends the line and "%" starts an escape, so none of
    // them may appear raw: "A B%" becomes "A%20B%25".
    if (u <= ' ' || u == '%' || u == 0x7F) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Stricter than a plain decoder: raw blanks and control bytes, which Escape would have encoded,
// are refused, as are an empty result and one holding a NUL, which would cut a host path short.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u <= ' ' || u == 0x7F) return std::nullopt;
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two digits must follow: "%4" is refused (0 + 2 >= 2), while "%41" gives 4 * 16 + 1 = 65, the
    // letter A.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  if (out.empty() || out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

// A name alone when it lies in the folder, else the whole path.
std::string StoredName(const std::string& path, const std::string& folder) {
  return HostFolderOf(path) == folder ? HostEntryOf(path) : path;
}

// A full path is taken as it is. Anything else must be a single entry name, so that a relative
// field cannot lead out of the journal's folder; front() may be called because Unescape refuses an
// empty name.
std::optional<std::string> StoredPath(std::string_view field, const std::string& folder) {
  std::optional<std::string> name = Unescape(field);
  if (!name) return std::nullopt;
  if (name->front() == '/') return name;
  if (name->find('/') != std::string::npos || *name == "." || *name == "..") return std::nullopt;
  return Join(folder, *name);
}

// The 32-bit FNV-1a hash. HostTag puts it into file names that outlive the process, so a change
// here would make this host's existing temporary files look like another host's.
uint32_t Fnv1a(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// Fills the digits from the right and keeps leading zeros, so 42 gives "0000002A".
// ParseTemporaryName accepts a host tag only at this full width of eight.
std::string Hex8(uint32_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kHex[value & 15];
    value >>= 4;
  }
  return out;
}

// Every temporary name of a process is new, so that a stale look at an old
// journal never meets a later save's files under the same names.
uint32_t NextTemporaryNumber() {
  // The random start is drawn once per process; later calls count up from it and wrap after the
  // largest 32-bit value.
  static uint32_t next = std::random_device{}();
  return next++;
}

// A dot name keeps the temporary files out of every listing.
int CreateBeside(HostFileSystem& fs, const std::string& folder, std::string_view suffix,
                 std::string& name) {
  const std::string prefix =
      ".VD" + Hex8(HostTag(fs.HostName())) + "-" + std::to_string(fs.ProcessId()) + "-";
  int fd = -1;
  // Only a name that is already taken leads to another try, with the next number. Any other error
  // ends the loop with errno still set for the caller.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    name = Join(folder, prefix + Hex8(NextTemporaryNumber()) + std::string(suffix));
    // O_EXCL makes the call fail rather than open an existing file, and the process's umask still
    // trims the 0666.
    fd = fs.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // An empty name tells the callers that there is nothing to unlink.
  if (fd < 0) name.clear();
  return fd;
}

// The data reaches the disk in a new temporary file; errno says why when not.
bool WriteTemporary(HostFileSystem& fs, const std::string& folder, std::optional<uint32_t> mode,
                    std::string_view data, std::string& temp, bool flush = true) {
  const int fd = CreateBeside(fs, folder, ".TMP", temp);
  if (fd < 0) {
    if (errno == ENOENT) errno = ENOTDIR;  // the folder itself is gone
    return false;
  }
  // The steps stop at the first failure. The temporary file then stays on disk with its name in
  // `temp`, and the caller has to unlink it.
  bool ok = (!mode || fs.ChangeMode(fd, static_cast<mode_t>(*mode)) == 0) &&
            fs.WriteAll(fd, data) && (!flush || fs.Sync(fd) == 0);
  // Close may overwrite errno, so the earlier reason is kept. A failing close is reported only
  // when the steps before it succeeded, since it can be the first sign that data was not written.
  const int error = errno;
  if (fs.Close(fd) != 0 && ok) return false;
  errno = error;
  return ok;
}

// The signals that end a program wait until the set is in place and the
// temporary files are gone.
class EndingSignalsHeld {
 public:
  // A blocked signal stays pending and is delivered once the old mask is back, so a request to end
  // is delayed, not lost. SIGKILL cannot be blocked; the journal covers that case.
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  // Restores the mask found at the start instead of unblocking the four signals, so the object
  // nested through FinishSavedSet leaves them blocked for the outer ReplaceHostFiles.
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Renames what is still to be renamed; a temporary file already gone was
// renamed before (by the save itself or by another reader).
bool RollForward(HostFileSystem& fs, const SaveJournal& journal, int& failure) {
  for (const SaveJournal::Entry& e : journal.entries) {
    if (fs.Rename(e.temp, e.target) != 0 && errno != ENOENT) {
      failure = errno;
      return false;
    }
  }
  return true;
}

// A rename is sure to outlast a power cut only after its folder is synced. The set holds a folder
// once even when several files lie in it.
void SyncFolders(HostFileSystem& fs, const std::set<std::string>& folders) {
  for (const std::string& folder : folders) fs.SyncDirectory(folder);
}

}  // namespace

// Cuts at the last slash: "/a/b.txt" gives "/a" here and "b.txt" from HostEntryOf. A path ending
// in a slash has an empty entry, which ParseSaveJournal refuses as a target.
std::string HostFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string HostEntryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int CreateTemporaryFile(HostFileSystem& fs, const std::string& folder, std::string& name,
                        std::string_view suffix) {
  return CreateBeside(fs, folder, suffix, name);
}

uint32_t HostTag(std::string_view hostName) {
  return Fnv1a(hostName);
}

// Two files give four lines: the header, two FILE lines with the temporary name before the target,
// and "END 2". The count lets the parser notice a missing line.
std::string FormatSaveJournal(const SaveJournal& journal, const std::string& folder) {
  std::string text(kJournalHeader);
  text += kLineEnd;
  for (const SaveJournal::Entry& e : journal.entries) {
    text +=
        "FILE " + Escape(StoredName(e.temp, folder)) + " " + Escape(StoredName(e.target, folder));
    text += kLineEnd;
  }
  text += "END " + std::to_string(journal.entries.size());
  text += kLineEnd;
  return text;
}

std::optional<SaveJournal> ParseSaveJournal(std::string_view bytes, const std::string& folder) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find(kLineEnd);
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + kLineEnd.size());
  }
  // The shortest whole journal has a header, one FILE line and the END line; a journal of no files
  // is refused.
  if (lines.size() < 3 || lines.front() != kJournalHeader) return std::nullopt;
  SaveJournal journal;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.substr(0, 5) != "FILE ") return std::nullopt;
    line.remove_prefix(5);
    // Splits at the first blank. A further blank would fall into the target field, where Unescape
    // refuses it.
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    std::optional<std::string> temp = StoredPath(line.substr(0, blank), folder);
    std::optional<std::string> target = StoredPath(line.substr(blank + 1), folder);
    // Only a temporary file of a save may be renamed, and only in its own folder.
    if (!temp || !target || !ParseTemporaryName(HostEntryOf(*temp)) ||
        HostFolderOf(*temp) != HostFolderOf(*target) || HostEntryOf(*target).empty())
      return std::nullopt;
    journal.entries.push_back({std::move(*temp), std::move(*target)});
  }
  if (lines.back() != "END " + std::to_string(journal.entries.size())) return std::nullopt;
  return journal;
}

// "Letter.doc" gives ".LETTER.DOC.VDJ". Upper case makes spellings that differ only in case lead
// to the same journal; the folder is left as given.
std::string SaveJournalPath(const std::string& folder, std::string_view lastEntry) {
  std::string name = "." + std::string(lastEntry) + ".VDJ";
  for (char& c : name) c = Upper(c);
  return Join(folder, name);
}

// Accepts two forms, told apart by the number of dashes: tag, process and number, or process and
// number alone. ".VD0000002A-812-00000007.TMP" gives tag 42 and process 812. RemoveDeadTemporaries
// deletes by this answer, so loosening it would put other files at risk.
std::optional<TemporaryOwner> ParseTemporaryName(std::string_view name) {
  if (name.size() < 8 || !EqualsIgnoringCase(name.substr(0, 3), ".VD")) return std::nullopt;
  const std::string_view suffix = name.substr(name.size() - 4);
  if (!EqualsIgnoringCase(suffix, ".TMP") && !EqualsIgnoringCase(suffix, ".BAK"))
    return std::nullopt;
  // Drops the three characters of ".VD" and the four of the suffix, 7 in all; the size test above
  // leaves at least one character.
  std::string_view body = name.substr(3, name.size() - 7);
  std::vector<std::string_view> fields;
  for (size_t dash; (dash = body.find('-')) != std::string_view::npos;) {
    fields.push_back(body.substr(0, dash));
    body.remove_prefix(dash + 1);
  }
  fields.push_back(body);
  const auto number = [](std::string_view field, int base) -> std::optional<uint64_t> {
    // Ten digits are at most 40 bits even in base 16, so the sum cannot overflow 64 bits. Empty
    // fields, as left by two dashes in a row, are refused here too.
    if (field.empty() || field.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (const char c : field) {
      const int digit = HexDigit(c);
      if (digit < 0 || digit >= base) return std::nullopt;
      value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    return value;
  };
  TemporaryOwner owner;
  std::optional<uint64_t> pid;
  if (fields.size() == 3 && fields[0].size() == 8) {
    const std::optional<uint64_t> tag = number(fields[0], 16);
    pid = number(fields[1], 10);
    if (!tag || !pid || !number(fields[2], 16)) return std::nullopt;
    owner.hostTag = static_cast<uint32_t>(*tag);
  } else if (fields.size() == 2) {
    pid = number(fields[0], 10);
    if (!pid || !number(fields[1], 10)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // Keeps the number positive and within a 32-bit int, so the cast below loses nothing.
  if (*pid == 0 || *pid > 0x7FFFFFFF) return std::nullopt;
  owner.pid = static_cast<int>(*pid);
  return owner;
}

bool ReplaceHostFiles(HostFileSystem& fs, std::span<const HostReplace> files,
                      const std::string& journalPath, size_t& failedAt, int& error) {
  const EndingSignalsHeld held;
  // A single rename is atomic by itself and needs no journal. An empty list does nothing and
  // returns true.
  const bool journaled = files.size() > 1;
  // Runs parallel to `files`; an empty string means there is no temporary file to remove.
  std::vector<std::string> temps(files.size());
  std::set<std::string> folders;
  const auto fail = [&](size_t at, int err, bool removeTemps) {
    if (removeTemps) {
      for (const std::string& temp : temps)
        if (!temp.empty()) fs.Unlink(temp);
    }
    failedAt = at;
    // A failure that left errno at 0 is reported as an I/O error, so it cannot look like success.
    error = DosErrorFromErrno(err != 0 ? err : EIO);
    return false;
  };
  // No target is touched until this loop has written the whole set, so a full disk, for example,
  // leaves the old files standing.
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string folder = HostFolderOf(files[i].target);
    folders.insert(folder);
    if (!WriteTemporary(fs, folder, files[i].mode, files[i].data, temps[i], files[i].flush))
      return fail(i, errno, true);
  }
  SaveJournal journal;
  const std::string journalFolder = HostFolderOf(journalPath);
  if (journaled) {
    for (size_t i = 0; i < files.size(); ++i)
      journal.entries.push_back({temps[i], files[i].target});
    // The journal appears whole or not at all: its rename is the commit.
    std::string journalTemp;
    if (!WriteTemporary(fs, journalFolder, std::nullopt, FormatSaveJournal(journal, journalFolder),
                        journalTemp)) {
      const int err = errno;
      if (!journalTemp.empty()) fs.Unlink(journalTemp);
      return fail(files.size() - 1, err, true);
    }
    // Until this rename succeeds the save can still be undone by deleting the temporary files;
    // afterwards they belong to the journal and must stay.
    if (fs.Rename(journalTemp, journalPath) != 0) {
      const int err = errno;
      fs.Unlink(journalTemp);
      return fail(files.size() - 1, err, true);
    }
    // Asks for the journal's name to reach the disk before the first target changes; otherwise a
    // power cut could leave a half-renamed set with no journal to finish it.
    fs.SyncDirectory(journalFolder);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (fs.Rename(temps[i], files[i].target) == 0) {
      temps[i].clear();
      continue;
    }
    const int err = errno;
    if (!journaled) return fail(i, err, true);
    // Committed: the set can only go forward. One more try now; else the journal
    // stays and the next reader finishes it.
    int ignored = 0;
    // Replays the set from the journal, skipping files already renamed. If another reader finished
    // the set first, the journal is gone and this returns true. On failure the temporary files are
    // kept, because the journal still names them.
    if (!FinishSavedSet(fs, journalPath, ignored)) return fail(i, err, false);
    return true;
  }
  // The renames are synced before the journal goes. In the other order a power cut could keep the
  // removal but lose a rename.
  SyncFolders(fs, folders);
  if (journaled) {
    fs.Unlink(journalPath);
    fs.SyncDirectory(journalFolder);
  }
  return true;
}

bool FinishSavedSet(HostFileSystem& fs, const std::string& journalPath, int& error) {
  const std::optional<std::string> bytes = fs.ReadSmallFile(journalPath);
  if (!bytes) {
    // No journal is the ordinary case and counts as success.
    if (errno == ENOENT) {
      error = 0;
      return true;
    }
    error = DosErrorFromErrno(errno);
    return false;
  }
  const std::string folder = HostFolderOf(journalPath);
  const std::optional<SaveJournal> journal = ParseSaveJournal(*bytes, folder);
  // The whole journal is checked before the first rename, so a damaged one changes no file.
  if (!journal) {
    error = errnum::kPathFileAccessError;
    return false;
  }
  const EndingSignalsHeld held;
  int failure = 0;
  if (!RollForward(fs, *journal, failure)) {
    error = DosErrorFromErrno(failure);
    return false;
  }
  std::set<std::string> folders{folder};
  for (const SaveJournal::Entry& e : journal->entries) folders.insert(HostFolderOf(e.target));
  SyncFolders(fs, folders);
  // Another reader may have finished the same set and removed the journal meanwhile, which is no
  // error.
  if (fs.Unlink(journalPath) != 0 && errno != ENOENT) {
    error = DosErrorFromErrno(errno);
    return false;
  }
  fs.SyncDirectory(folder);
  error = 0;
  return true;
}

void RemoveDeadTemporaries(HostFileSystem& fs, const std::string& folder) {
  const std::vector<std::string> names = fs.ListDirectory(folder);
  // Journals first: their temporary files are the new set, not garbage, and
  // stay while a journal cannot be finished.
  std::set<std::string> kept;
  for (const std::string& name : names) {
    if (name.size() <= 5 || name.front() != '.' ||
        !EqualsIgnoringCase(name.substr(name.size() - 4), ".VDJ"))
      continue;
    const std::string path = Join(folder, name);
    int ignored = 0;
    // The journal could not be finished, so it is read again to learn which temporary files it
    // still needs.
    if (FinishSavedSet(fs, path, ignored)) continue;
    const std::optional<std::string> bytes = fs.ReadSmallFile(path);
    const std::optional<SaveJournal> journal =
        bytes ? ParseSaveJournal(*bytes, folder) : std::nullopt;
    if (!journal) continue;
    for (const SaveJournal::Entry& e : journal->entries) kept.insert(e.temp);
  }
  const uint32_t ownTag = HostTag(fs.HostName());
  const int64_t now = fs.NowSeconds();
  for (const std::string& name : names) {
    const std::optional<TemporaryOwner> owner = ParseTemporaryName(name);
    if (!owner) continue;
    const std::string path = Join(folder, name);
    // Both sides were built by Join from the same folder, so the spellings match for names the
    // journal stores alone.
    if (kept.count(path) != 0) continue;
    const std::optional<int64_t> modified = fs.ModifiedTime(path);
    // The listing was taken before the journals were finished, so files renamed since then still
    // appear in it.
    if (!modified) continue;  // gone already
    // The limit is 43200 seconds: a file exactly that old is kept, one of 43201 goes even if its
    // process number is in use.
    const bool old = now - *modified > kDeadTemporaryAgeSeconds;
    // A process number means something only on its own host, so files carrying another host's tag
    // are judged by age alone.
    const bool thisHost = !owner->hostTag || *owner->hostTag == ownTag;
    if (old || (thisHost && !fs.ProcessRunning(owner->pid, 0))) fs.Unlink(path);
  }
}

}  // namespace vd
