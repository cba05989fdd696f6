#pragma once
// Files that must not outlive a program ended by a signal: a part-written
// output and the program's own scratch files. The terminal's signal handler
// removes them before the process ends.

#include <string>
#include <string_view>

namespace vd {

// Up to this many files are watched at once.
constexpr int kMaxEndingCleanupFiles = 8;

// False when the table is full or the path too long (the file is then only
// removed on the normal ways out).
bool RemoveOnEndingSignal(const std::string& hostPath);
// A file that another program may take over (a document's lock): removed only
// while it still holds `bytes`. False also when `bytes` is too long to compare.
bool RemoveOnEndingSignalIfUnchanged(const std::string& hostPath, std::string_view bytes);
// The file is kept, or was removed by its owner.
void KeepOnEndingSignal(const std::string& hostPath);
// Async-signal-safe: unlink(), and open(), read() and close() for the files
// removed only while unchanged. Empties the table.
void RemoveFilesOnEnding();

}  // namespace vd
