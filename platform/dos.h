#pragma once
// DOS-style files and directories over a drive map: drive letters name host
// directories, names match case-insensitively, new names are created in capitals,
// and a file is named, found, listed and created by its 8.3 name only (a longer
// name gives 64 in every operation; directories keep their host names). Every operation sets
// LastDosError (0 on success, else the layer's code: 53 file not found, 76 path not found, 75
// access denied, 61 disk full, 70 write protected, 67 too many files, 68 device unavailable, 57
// device I/O error, 64 invalid file name, 58 file already exists, ...). A drive letter that is not
// mapped gives 68. Nothing here throws.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doclock.h"
#include "platform/dos_errors.h"
#include "platform/hostfs.h"

namespace vd {

// Every file of the system is a few kilobytes: a larger one is not one of ours.
constexpr int64_t kMaxWholeFileBytes = 16 * 1024 * 1024;

class DriveMap {
 public:
  // C: alone, at `startDirectory` (the current directory is its root).
  static DriveMap Default(const std::string& startDirectory);
  // Letters are taken in either case.
  void Set(char letter, std::string hostDirectory);
  void Remove(char letter);
  // Host directory of a drive, nullopt when the drive is not mapped.
  std::optional<std::string> HostRoot(char letter) const;
  const std::map<char, std::string>& Roots() const { return roots_; }

 private:
  std::map<char, std::string> roots_;  // upper-case letter -> absolute host path
};

struct DosFileInfo {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;  // two-second steps
  uint32_t size = 0;
  uint8_t attribute = 0;
};

class Dos {
 public:
  // `fs` carries the replacing writes and save journals (a fault-injecting one in tests).
  explicit Dos(DriveMap drives, HostFileSystem& fs = RealHostFileSystem());
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  int LastDosError() const { return lastError_; }
  bool DosErrorOccurred() const { return lastError_ != 0; }
  // The error of a call that just failed: device I/O error when the layer named none.
  int FailureCode() const { return lastError_ != 0 ? lastError_ : errnum::kDeviceIoError; }
  void SetDosError(int code) { lastError_ = code; }

  // Wildcards "*" and "?" in the last component, matched as DOS does on the
  // 8-plus-3 name fields ("*" alone matches names without extension, "*.*" all).
  // Only regular files with 8.3 names are seen, in capitals, in name order.
  // No match gives 53, a missing directory 76.
  bool FileExists(std::string_view spec);
  int CountFiles(std::string_view spec);
  // Matching names in name order, "NAME.EXT" padded with blanks to 12.
  std::vector<std::string> ReadFileNames(std::string_view spec, size_t maxNames);
  std::optional<DosFileInfo> GetFileInfo(std::string_view name);

  char CurrentDrive() const { return currentDrive_; }
  bool SetCurrentDrive(char letter);
  // "\" followed by the current directory of the drive; "\" for its root.
  std::string CurrentDirectory(char drive) const;
  bool ChangeDirectory(std::string_view path);

  // Handles are small positive numbers from 5 up; 0 on failure. Files carrying the
  // read-only attribute (no owner write permission) refuse create, append and
  // delete with 75, as on DOS; a directory cannot be opened (75).
  // Only regular files open: anything else (a directory, a pipe, a device) is
  // refused with 75 and never blocks.
  int FileOpen(std::string_view name);    // for reading
  int FileCreate(std::string_view name);  // truncates or creates
  int FileAppend(std::string_view name);  // opens for writing at the end, creating
  // A new file that takes the place of `name` only when FileCommit succeeds: it
  // is written as a temporary file beside the file it replaces (beside a
  // link's target, whose link stays), which FileClose without a commit, a
  // failed commit or an ending signal removes, leaving the old file whole.
  int FileCreateReplacement(std::string_view name);
  // Flushes, closes and renames the replacement over its file; the handle is
  // closed in any case.
  bool FileCommit(int handle);
  // The program's own scratch file: any file or link of that name is removed
  // (a link is never followed), the new file created exclusively. An ending
  // signal removes it; DeleteFile removes it on the normal way out.
  int FileCreateScratch(std::string_view name);
  // Whether a new file of this name can be made: creates it exclusively, never
  // through a symbolic link, and deletes only the file it created. An existing
  // entry (a dangling link included) gives 58 and is left alone.
  bool CanCreateFile(std::string_view name);
  bool FileClose(int handle);
  void CloseAll();
  int64_t FileSize(int handle);
  // Moves to a 0-based byte position for the next read.
  bool FileSetPosition(int handle, int64_t position);
  // Bytes read (0 at the end or on error).
  int64_t FileReadBlock(int handle, void* buffer, int64_t count);
  bool FileWriteBlock(int handle, const void* buffer, int64_t count);
  // Data reaches the disk (before a rename that replaces a file).
  bool FileFlush(int handle);

  bool DeleteFile(std::string_view name);
  bool RenameFile(std::string_view from, std::string_view to);
  bool MakeDirectory(std::string_view path);

  // Whole-file helpers built on the above: the one way the system reads a whole
  // file. A file beyond kMaxWholeFileBytes is refused with 14.
  std::optional<std::string> ReadWholeFile(std::string_view name);
  // The rest of an open file, with the same limit; the handle is closed in any case.
  std::optional<std::string> ReadToEndAndClose(int handle);
  // Writes to a temporary file in the same directory, flushes it and renames it
  // over `name`: a failure or a kill never leaves a half-written file, and on a
  // failure the old file stays and the temporary file is removed.
  bool WriteFileAtomic(std::string_view name, std::string_view data);
  struct FileWrite {
    std::string_view name;
    std::string_view data;
  };
  // A set of files that belong together, replaced as one commit through a save
  // journal named after the last file (platform/savejournal.h): after a
  // failure or a kill at any step, a reader that calls FinishFileSet first sees
  // the old set or the new set whole. Before the commit a failure leaves every
  // old file and no temporary file; `failed` is the index of the file to blame.
  // The signals that end a program wait until the set is done. An interrupted
  // save of the set is finished first, and dead temporary files in the folders
  // are removed.
  bool WriteFilesAtomic(std::span<const FileWrite> files, size_t* failed = nullptr);
  // Before a set written by WriteFilesAtomic is read: finishes an interrupted
  // save of the set whose last file is `lastName` and removes dead temporary
  // files beside it. False with the error when the save cannot be finished (75:
  // its journal is damaged); the files are then not to be read as a set.
  bool FinishFileSet(std::string_view lastName);
  // The same without the sweep of the folder, for a reader of many sets in one
  // folder (a sweep for each would be quadratic in the folder's size).
  bool FinishFileSetOnly(std::string_view lastName);
  // The host path of the save journal of that set.
  std::optional<std::string> SaveJournalOf(std::string_view lastName);

  // The lock of a document in use (platform/doclock.h), beside the document
  // `name` (which need not exist yet). kHeld tells who has it in `holder`;
  // kFailed sets the error.
  LockResult LockDocument(std::string_view name, DocumentLockOwner& holder);
  // Releases the lock of `name` when it is this process's.
  void UnlockDocument(std::string_view name);
  // Releases every lock this Dos took and still holds (a hand-over that failed).
  void UnlockDocuments();
  // The host paths of the locks held, for the next program on the road, which
  // takes them over with AdoptLocks: a program that ends before it locks the
  // document again (a hand-over it refuses) still releases them, and so does
  // an ending signal. Only a lock that is this process's own is taken.
  std::vector<std::string> HeldLocks() const;
  void AdoptLocks(const std::vector<std::string>& lockPaths);

  // The host path of a DOS name (nullopt and an error code when the drive is not
  // mapped or a directory on the way is missing). ".." at a drive's root stays
  // at the root. Existing components are matched case-insensitively; a missing
  // last component is given in capitals.
  std::optional<std::string> HostPath(std::string_view name);
  // The host path of the file a name reaches, links followed (HostPath for a
  // name that reaches nothing yet).
  std::optional<std::string> HostTarget(std::string_view name);
  // Full DOS form "C:\DIR\NAME.EXT" of a name relative to the current drive and
  // directory, in capitals.
  std::string FullDosName(std::string_view name) const;

 private:
  struct Resolved;
  struct ReplaceTarget;
  bool PrepareReplace(std::string_view name, ReplaceTarget& target);
  std::optional<Resolved> Resolve(std::string_view name, bool patternLast);
  std::optional<std::vector<std::string>> Matches(std::string_view spec, size_t maxNames);
  int OpenHandle(std::string_view name, int flags, bool creates);
  int HostFd(int handle);
  int AddHandle(int fd);
  // A replacement's temporary file and the file it replaces, by handle.
  struct Replacement {
    std::string temp;
    std::string target;
  };
  bool Fail(int code);  // sets the code, false
  bool Succeed();       // clears the code, true

  DriveMap drives_;
  HostFileSystem& fs_;
  char currentDrive_ = 'C';
  std::map<char, std::string> currentDirs_;  // drive -> "\" or "\DIR\SUB"
  std::map<int, int> handles_;               // our handle -> host fd
  std::map<int, Replacement> replacements_;
  std::set<std::string> scratchFiles_;  // host paths
  std::set<std::string> heldLocks_;     // host paths of the locks taken
  int lastError_ = 0;
};

// The text with a to z in capitals.
std::string DosUpper(std::string_view text);
// True for a name of 1 to 8 DOS characters with an optional extension of 1 to 3.
bool IsDosName83(std::string_view name);
// DOS wildcard match of an 8.3 name against a pattern ("*.*", "A?C.T*", "NAME."),
// a longer pattern field cut to its width (the listing refuses such patterns first).
bool DosWildcardMatch(std::string_view pattern, std::string_view name);

// The layer's code for a host errno.
int DosErrorFromErrno(int err);

}  // namespace vd
