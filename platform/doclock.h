#pragma once
// A document in use is locked for its whole road, from the main program's
// picker or new-document dialog through the interview and the document program
// back to the main program: the programs replace one another in one process,
// so the lock names that process. The lock is a small file beside the document
// (".<NAME>.VDL", hidden from DOS listings) made by an exclusive link of a
// written temporary file, which works on local disks and network file systems
// alike and never shows a half-written lock. It holds the workstation, the
// user, the process, its start and the time the lock was taken.
//
// A lock is stale when, on this workstation, its process no longer runs (or
// is another process with the same id), or, from another workstation, when it
// is older than kForeignLockHours; a stale lock is taken over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hostfs.h"

namespace vd {

constexpr int64_t kForeignLockHours = 12;

struct DocumentLockOwner {
  std::string host;
  std::string user;
  int pid = 0;
  int64_t start = 0;  // the process's start (ticks since boot), 0 unknown
  int64_t since = 0;  // seconds since the epoch
  friend bool operator==(const DocumentLockOwner&, const DocumentLockOwner&) = default;
};

std::string FormatDocumentLock(const DocumentLockOwner& owner);
// Nullopt for anything but a whole lock file.
std::optional<DocumentLockOwner> ParseDocumentLock(std::string_view bytes);

// The lock file of the document `entry` (a host name) in `folder`.
std::string DocumentLockPath(const std::string& folder, std::string_view entry);

enum class LockResult {
  kTaken,   // ours now (or already: a program earlier on the road took it)
  kHeld,    // another user or program has it: `holder` says who, since when
  kFailed,  // it could not be made: `error` is the layer's code
};
LockResult LockDocumentFile(HostFileSystem& fs, const std::string& lockPath,
                            DocumentLockOwner& holder, int& error);
// Removes the lock if it is ours; another's lock is left alone.
void UnlockDocumentFile(HostFileSystem& fs, const std::string& lockPath);
// Whether the lock exists and is this process's.
bool OwnsDocumentLock(HostFileSystem& fs, const std::string& lockPath);

// "clerk at WS1 since 01-03-27 14:05" (the lock time in local time, the
// system's month-day-year form).
std::string LockHolderText(const DocumentLockOwner& holder);

}  // namespace vd
