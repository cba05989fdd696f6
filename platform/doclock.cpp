/*
 * Keeps one program at a time on a document by means of a small text file that names the process
 * holding it. LockDocumentFile drives the work: it builds this process's identity, tries to create
 * the file exclusively, and on a collision parses what is there and lets Stale decide between
 * reporting the holder and evicting it. No state is kept in memory, so ownership is worked out
 * afresh from the file's bytes on each call. FormatDocumentLock and ParseDocumentLock must agree
 * line for line, since a lock that does not parse can only be judged by its age.
 */
#include "platform/doclock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/dos.h"
#include "platform/savejournal.h"

namespace vd {
namespace {

constexpr std::string_view kHeader = "VERDANO LOCK 1";
constexpr std::string_view kLineEnd = "\r\n";

// Host and user names are kept to what a line can hold.
std::string Clean(std::string_view text) {
  // Control bytes become '?', so a name containing CR LF cannot add a line to the lock file, and
  // the result stops at 64 bytes. An empty name becomes "?", because ParseDocumentLock refuses
  // empty ones. Cleaning a cleaned name changes nothing, which the parser relies on.
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < ' ' || u == 0x7F) ? '?' : c;
    if (out.size() == 64) break;
  }
  return out.empty() ? "?" : out;
}

std::optional<int64_t> Number(std::string_view text) {
  // Eighteen digits reach at most 999,999,999,999,999,999, which fits in int64_t, so the sum below
  // cannot overflow. A sign or a space is refused like a letter.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

DocumentLockOwner Ourselves(HostFileSystem& fs) {
  DocumentLockOwner me;
  me.host = Clean(fs.HostName());
  me.user = Clean(fs.UserName());
  me.pid = fs.ProcessId();
  me.start = fs.ProcessStart(me.pid);
  me.since = fs.NowSeconds();
  return me;
}

// The user and the lock time are left out, since a later call in the same process carries a new
// time. The start time tells this process from an earlier one that had the same id.
bool SameProcess(const DocumentLockOwner& a, const DocumentLockOwner& b) {
  return a.host == b.host && a.pid == b.pid && a.start == b.start;
}

// Whether a lock that is not ours may be taken over.
bool Stale(HostFileSystem& fs, const std::optional<DocumentLockOwner>& holder,
           const std::string& lockPath, const DocumentLockOwner& me) {
  // 12 hours are 43,200 seconds; a lock exactly that old still holds, as both age tests below ask
  // for more. A lock time ahead of our clock gives a negative age and holds too.
  const int64_t limit = kForeignLockHours * 3600;
  if (!holder) {
    // Unreadable: judged by its age alone.
    const std::optional<int64_t> modified = fs.ModifiedTime(lockPath);
    return modified && me.since - *modified > limit;
  }
  // Only a process on this host can be looked up, so here the lock's age does not matter: after 20
  // hours it still holds while its process runs.
  if (holder->host == me.host) return !fs.ProcessRunning(holder->pid, holder->start);
  return me.since - holder->since > limit;
}

// Makes the lock file whole under a temporary name and links it into place:
// the link fails when a lock exists, and a lock is never seen half-written.
bool Create(HostFileSystem& fs, const std::string& lockPath, const DocumentLockOwner& me,
            int& failure) {
  std::string temp;
  // The temporary file is made in the lock's own folder because a hard link cannot cross file
  // systems.
  const int fd = CreateTemporaryFile(fs, HostFolderOf(lockPath), temp);
  if (fd < 0) {
    failure = errno;
    return false;
  }
  const bool written = fs.WriteAll(fd, FormatDocumentLock(me)) && fs.Sync(fd) == 0;
  int error = errno;
  if (fs.Close(fd) != 0 && written) error = errno;
  bool linked = false;
  if (written) {
    linked = fs.Link(temp, lockPath) == 0;
    error = errno;
    if (!linked && error != EEXIST) {
      // A file system without links: an exclusive create of the lock itself.
      const int lock = fs.Open(lockPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0644);
      error = errno;
      if (lock >= 0) {
        linked = fs.WriteAll(lock, FormatDocumentLock(me));
        error = errno;
        fs.Close(lock);
        // A partly written lock would not parse and would block others until its age ran out, so
        // it is removed.
        if (!linked) fs.Unlink(lockPath);
      }
    }
  }
  fs.Unlink(temp);
  failure = error;
  return linked;
}

}  // namespace

std::string FormatDocumentLock(const DocumentLockOwner& owner) {
  std::string text(kHeader);
  text += kLineEnd;
  text += "HOST " + Clean(owner.host) + std::string(kLineEnd);
  text += "USER " + Clean(owner.user) + std::string(kLineEnd);
  text += "PID " + std::to_string(owner.pid) + std::string(kLineEnd);
  text += "START " + std::to_string(owner.start) + std::string(kLineEnd);
  text += "SINCE " + std::to_string(owner.since) + std::string(kLineEnd);
  return text;
}

std::optional<DocumentLockOwner> ParseDocumentLock(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find(kLineEnd);
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + kLineEnd.size());
  }
  const char* const keys[] = {"HOST ", "USER ", "PID ", "START ", "SINCE "};
  if (lines.size() != 6 || lines[0] != kHeader) return std::nullopt;
  std::string_view values[5];
  for (size_t i = 0; i < 5; ++i) {
    const std::string_view key = keys[i];
    if (lines[i + 1].substr(0, key.size()) != key) return std::nullopt;
    values[i] = lines[i + 1].substr(key.size());
  }
  DocumentLockOwner owner;
  owner.host = std::string(values[0]);
  owner.user = std::string(values[1]);
  // Names must already be in the form Clean gives, so a 65-byte host or one with a control byte
  // refuses the file.
  if (owner.host.empty() || owner.user.empty() || Clean(owner.host) != owner.host ||
      Clean(owner.user) != owner.user)
    return std::nullopt;
  const std::optional<int64_t> pid = Number(values[2]);
  const std::optional<int64_t> start = Number(values[3]);
  const std::optional<int64_t> since = Number(values[4]);
  if (!pid || *pid < 1 || *pid > 0x7FFFFFFF || !start || !since) return std::nullopt;
  owner.pid = static_cast<int>(*pid);
  owner.start = *start;
  owner.since = *since;
  return owner;
}

std::string DocumentLockPath(const std::string& folder, std::string_view entry) {
  std::string journal = SaveJournalPath(folder, entry);  // ".<ENTRY>.VDJ"
  journal.back() = 'L';
  return journal;
}

LockResult LockDocumentFile(HostFileSystem& fs, const std::string& lockPath,
                            DocumentLockOwner& holder, int& error) {
  const DocumentLockOwner me = Ourselves(fs);
  // Taken earlier on the road: nothing to write.
  if (const std::optional<std::string> bytes = fs.ReadSmallFile(lockPath)) {
    const std::optional<DocumentLockOwner> found = ParseDocumentLock(*bytes);
    if (found && SameProcess(*found, me)) {
      error = 0;
      return LockResult::kTaken;
    }
  }
  // After a collision the lock may be released or evicted, which frees the name, so the creation
  // is tried again. Three rounds bound the contest with other programs; after that the call fails
  // with an access error.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int failure = 0;
    if (Create(fs, lockPath, me, failure)) {
      error = 0;
      return LockResult::kTaken;
    }
    if (failure != EEXIST) {
      error = DosErrorFromErrno(failure);
      return LockResult::kFailed;
    }
    const std::optional<std::string> bytes = fs.ReadSmallFile(lockPath);
    if (!bytes && errno == ENOENT) continue;  // released meanwhile
    const std::optional<DocumentLockOwner> found = bytes ? ParseDocumentLock(*bytes) : std::nullopt;
    if (found && SameProcess(*found, me)) {
      error = 0;
      return LockResult::kTaken;
    }
    if (!Stale(fs, found, lockPath, me)) {
      // An unreadable lock has no names to show, so "?" stands in and the file's modification time
      // serves as the lock time, or 0, which LockHolderText words as unknown.
      holder =
          found.value_or(DocumentLockOwner{"?", "?", 0, 0, fs.ModifiedTime(lockPath).value_or(0)});
      error = 0;
      return LockResult::kHeld;
    }
    // A stale lock goes, but only the one judged: it is moved aside first, and
    // put back if another program replaced it meanwhile.
    std::string aside;
    const int fd = CreateTemporaryFile(fs, HostFolderOf(lockPath), aside, ".BAK");
    if (fd < 0) {
      error = DosErrorFromErrno(errno);
      return LockResult::kFailed;
    }
    fs.Close(fd);
    if (fs.Rename(lockPath, aside) != 0) {
      fs.Unlink(aside);
      continue;
    }
    const std::optional<std::string> moved = fs.ReadSmallFile(aside);
    if (moved != bytes) fs.Link(aside, lockPath);
    fs.Unlink(aside);
  }
  error = errnum::kPathFileAccessError;
  return LockResult::kFailed;
}

void UnlockDocumentFile(HostFileSystem& fs, const std::string& lockPath) {
  if (OwnsDocumentLock(fs, lockPath)) fs.Unlink(lockPath);
}

bool OwnsDocumentLock(HostFileSystem& fs, const std::string& lockPath) {
  const std::optional<std::string> bytes = fs.ReadSmallFile(lockPath);
  if (!bytes) return false;
  const std::optional<DocumentLockOwner> found = ParseDocumentLock(*bytes);
  return found && SameProcess(*found, Ourselves(fs));
}

std::string LockHolderText(const DocumentLockOwner& holder) {
  char when[32] = "an unknown time";
  const time_t since = static_cast<time_t>(holder.since);
  struct tm t {};
  // A time of 0, or one localtime_r cannot convert, keeps the default wording. The year 2027 is
  // printed as 27.
  if (holder.since > 0 && localtime_r(&since, &t) != nullptr) {
    snprintf(when, sizeof when, "%02d-%02d-%02d %02d:%02d", t.tm_mon + 1, t.tm_mday,
             t.tm_year % 100, t.tm_hour, t.tm_min);
  }
  return holder.user + " at " + holder.host + " since " + when;
}

}  // namespace vd
