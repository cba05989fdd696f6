#pragma once
// Files named by host paths, as a command-line tool takes them: absolute or
// relative to the current directory, case kept as given. Errors are the layer's
// numbers (platform/dos.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// The whole file; nullopt with the error number when it cannot be read, is no
// regular file (75; a pipe never blocks the call), or is larger than
// kMaxWholeFileBytes (out of string space, 14).
std::optional<std::string> ReadHostFile(const std::string& path, int& error);

// Writes a temporary file beside `path`, flushes it and renames it over `path`,
// so a failure leaves the old file (or none) and no half-written one. `flush`
// false skips the flush, for scratch files that are removed with the run.
bool WriteHostFileAtomic(const std::string& path, std::string_view data, int& error,
                         bool flush = true);

// A set of files replaced as one commit, as Dos::WriteFilesAtomic does, through
// the save journal named after the last path; `failedAt` is the file to blame.
struct HostFileWrite {
  std::string path;
  std::string_view data;
};
bool WriteHostFilesAtomic(const std::vector<HostFileWrite>& files, size_t& failedAt, int& error);
// Before a set written so is read: finishes an interrupted save of the set whose
// last file is `lastPath` (Dos::FinishFileSet).
bool FinishHostFileSet(const std::string& lastPath, int& error);

// Creates the directory unless it exists already.
bool MakeHostDirectory(const std::string& path, int& error);

// A new empty directory of this process's own under the system's temporary
// folder; nullopt with the error number when none can be made.
std::optional<std::string> MakeHostTempDirectory(int& error);
// Removes a directory and everything in it; links are removed, not followed.
void RemoveHostTree(const std::string& path);

// Whether anything (a dangling link included) has this name.
bool HostPathExists(const std::string& path);
// Whether the path is a directory (or a link to one).
bool IsHostDirectory(const std::string& path);

}  // namespace vd
