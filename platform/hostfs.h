#pragma once
// The host calls beneath every replacing write, save journal and lock file, behind
// one interface so that tests can make any one of them fail (a full or read-only
// disk, a removed folder, a short write, a failing sync or rename) or stop the
// program dead after any step. Calls follow POSIX: -1 (or false) with errno set.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class HostFileSystem {
 public:
  virtual ~HostFileSystem() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  // Writes all of `bytes`; false with errno when any part could not be written.
  virtual bool WriteAll(int fd, std::string_view bytes) = 0;
  virtual int Sync(int fd) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Link(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // The renames and removals in a folder reach the disk.
  virtual int SyncDirectory(const std::string& dir) = 0;
  // A small regular file whole (journals, lock files); nullopt with errno.
  virtual std::optional<std::string> ReadSmallFile(const std::string& path) = 0;
  // Names in a folder, "." and ".." left out; empty when it cannot be read.
  virtual std::vector<std::string> ListDirectory(const std::string& dir) = 0;
  // Seconds since the epoch of the entry's last change, the entry itself (a link
  // is not followed); nullopt when there is none.
  virtual std::optional<int64_t> ModifiedTime(const std::string& path) = 0;

  // Who runs this program, for the names of temporary files and for lock files.
  virtual int ProcessId() = 0;
  // A number that tells this run of the process from a later one with the same
  // id (its start time since boot); 0 when unknown.
  virtual int64_t ProcessStart(int pid) = 0;
  // Whether a process of this host with that id runs and, when `start` is not 0,
  // is the one that started then.
  virtual bool ProcessRunning(int pid, int64_t start) = 0;
  virtual std::string HostName() = 0;
  virtual std::string UserName() = 0;
  // Wall-clock seconds since the epoch.
  virtual int64_t NowSeconds() = 0;
};

// The real host.
HostFileSystem& RealHostFileSystem();
// The file system under the host-path writers of hostfile.h, through which the
// tools write: the real host unless a test puts another in its place (nullptr
// gives the real one back).
HostFileSystem& ToolHostFileSystem();
void SetToolHostFileSystem(HostFileSystem* fs);

}  // namespace vd
