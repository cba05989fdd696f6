#pragma once
// DOS-style files and directories over a drive map: drive letters name host
// directories, names match case-insensitively, new names are created in capitals,
// and only 8.3 names are listed. Every operation sets LastDosError (0 on success,
// else the layer's code: 53 file not found, 76 path not found, 75 access denied,
// 61 disk full, 70 write protected, 67 too many files, 68 device unavailable,
// 57 device I/O error, ...). Nothing here throws.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class DriveMap {
 public:
  // C: is `startDirectory` (the current directory is its root); Z: the host root.
  static DriveMap Default(const std::string& startDirectory);
  void Set(char letter, std::string hostDirectory);
  void Remove(char letter);
  // Host directory of a drive, nullopt when the drive is not mapped.
  std::optional<std::string> HostRoot(char letter) const;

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
  explicit Dos(DriveMap drives);

  int LastDosError() const { return lastError_; }
  bool DosErrorOccurred() const { return lastError_ != 0; }
  void SetDosError(int code) { lastError_ = code; }
  int DosVersion() const { return 622; }

  // Wildcards "*" and "?" in the last component.
  bool FileExists(std::string_view spec);
  int CountFiles(std::string_view spec);
  // Matching names in directory order, "NAME.EXT" padded with blanks to 12.
  std::vector<std::string> ReadFileNames(std::string_view spec, size_t maxNames);
  std::optional<DosFileInfo> GetFileInfo(std::string_view name);

  char CurrentDrive() const { return currentDrive_; }
  bool SetCurrentDrive(char letter);
  // "\" followed by the current directory of the drive; "\" for its root.
  std::string CurrentDirectory(char drive) const;
  bool ChangeDirectory(std::string_view path);

  // Handles are positive; 0 on failure.
  int FileOpen(std::string_view name);    // for reading
  int FileCreate(std::string_view name);  // truncates or creates
  int FileAppend(std::string_view name);  // opens for writing at the end, creating
  bool FileClose(int handle);
  void CloseAll();
  int64_t FileSize(int handle);
  // Bytes read (0 at the end or on error).
  int64_t FileReadBlock(int handle, void* buffer, int64_t count);
  bool FileWriteBlock(int handle, const void* buffer, int64_t count);
  // Data reaches the disk (before a rename that replaces a file).
  bool FileFlush(int handle);

  bool DeleteFile(std::string_view name);
  bool RenameFile(std::string_view from, std::string_view to);
  bool MakeDirectory(std::string_view path);

  // Whole-file helpers built on the above.
  std::optional<std::string> ReadWholeFile(std::string_view name);
  // Writes to a temporary file in the same directory, flushes it and renames it
  // over `name`: a failure or a kill never leaves a half-written file.
  bool WriteFileAtomic(std::string_view name, std::string_view data);

  // The host path of a DOS name (nullopt and an error code when the drive is not
  // mapped or ".." would leave a drive's root). Existing components are matched
  // case-insensitively; a missing last component is given in capitals.
  std::optional<std::string> HostPath(std::string_view name);
  // Full DOS form "C:\DIR\NAME.EXT" of a name relative to the current drive and directory.
  std::string FullDosName(std::string_view name) const;

 private:
  struct OpenFile;
  DriveMap drives_;
  char currentDrive_ = 'C';
  std::map<char, std::string> currentDirs_;  // drive -> "\" or "\DIR\SUB"
  std::map<int, int> handles_;               // our handle -> host fd
  int nextHandle_ = 5;
  int lastError_ = 0;
};

// The layer's code for a host errno.
int DosErrorFromErrno(int err);

}  // namespace vd
