/*
 * Carries out the HostFileSystem interface with POSIX calls and chooses the instance the tools
 * write through. ToolHostFileSystem() gives the replacement set by SetToolHostFileSystem(), or
 * else the one real instance. A process is identified by its id together with its start time from
 * /proc, because ids are used again.
 */
#include "platform/hostfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/fd_read.h"
#include "platform/fd_write.h"

namespace vd {
namespace {

// Field 22 of /proc/<pid>/stat: the start time in clock ticks since boot. The
// command name (field 2) may hold blanks and parentheses, so fields are counted
// from its last closing parenthesis.
int64_t ReadProcessStart(int pid) {
  // Every failure on the way, such as no /proc or too few fields, returns 0, which ProcessRunning
  // takes as unknown.
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = 0;
  const std::optional<std::string> stat = ReadFdToEnd(fd, error);
  close(fd);
  if (!stat) return 0;
  size_t at = stat->rfind(')');
  if (at == std::string::npos) return 0;
  // After ")" come field 3 (state) onwards; the start time is the 20th of them.
  int field = 2;
  // After each step `at` is on the blank before field number `field`. The first step goes from ")"
  // to the blank before field 3, the twentieth to the one before field 22.
  while (at < stat->size() && field < 22) {
    at = stat->find(' ', at + 1);
    if (at == std::string::npos) return 0;
    ++field;
  }
  int64_t start = 0;
  for (size_t i = at + 1; i < stat->size() && (*stat)[i] >= '0' && (*stat)[i] <= '9'; ++i)
    start = start * 10 + ((*stat)[i] - '0');
  return start;
}

// Holds no state of its own, so one shared instance serves all callers. Results and errno are
// passed on as the system gives them, except where a later call would disturb errno.
class PosixHostFileSystem final : public HostFileSystem {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    // Close-on-exec is added to whatever the caller asks for, so that a program started later does
    // not inherit the descriptor.
    return open(path.c_str(), flags | O_CLOEXEC, mode);
  }
  bool WriteAll(int fd, std::string_view bytes) override { return WriteAllToFd(fd, bytes); }
  int Sync(int fd) override { return fsync(fd); }
  int ChangeMode(int fd, mode_t mode) override { return fchmod(fd, mode); }
  int Close(int fd) override { return close(fd); }
  int Rename(const std::string& from, const std::string& to) override {
    return rename(from.c_str(), to.c_str());
  }
  // Unlike Rename, this fails with EEXIST when `to` exists, so of several callers claiming one
  // name only one succeeds.
  int Link(const std::string& from, const std::string& to) override {
    return link(from.c_str(), to.c_str());
  }
  int Unlink(const std::string& path) override { return unlink(path.c_str()); }
  int SyncDirectory(const std::string& dir) override {
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int synced = fsync(fd);
    // close() may change errno, so the value left by fsync is put back for the caller.
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
  }
  std::optional<std::string> ReadSmallFile(const std::string& path) override {
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps a pipe from
    // holding up the open.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      // Set after close() so that it survives; a successful fstat on something other than a
      // regular file leaves no errno to report.
      errno = EACCES;
      return std::nullopt;
    }
    int error = 0;
    std::optional<std::string> data = ReadFdToEnd(fd, error);
    const int readErrno = errno;
    close(fd);
    // A failed read that left errno at 0 is reported as EIO, so nullopt comes with an error.
    if (!data) errno = readErrno != 0 ? readErrno : EIO;
    return data;
  }
  std::vector<std::string> ListDirectory(const std::string& dir) override {
    std::vector<std::string> names;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return names;
    // Names come in the order the system yields them, not sorted.
    while (dirent* e = readdir(d)) {
      const std::string_view name = e->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(d);
    return names;
  }
  std::optional<int64_t> ModifiedTime(const std::string& path) override {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<int64_t>(st.st_mtime);
  }
  int ProcessId() override { return static_cast<int>(getpid()); }
  int64_t ProcessStart(int pid) override { return ReadProcessStart(pid); }
  bool ProcessRunning(int pid, int64_t start) override {
    // kill() takes 0 and negative numbers as process groups, so they are turned away first.
    if (pid <= 0) return false;
    // Signal 0 only tests for existence. EPERM means the process exists under another user, so
    // ESRCH alone counts as gone.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    if (start == 0) return true;
    // With a recorded start of 5000 and a present one of 9000, the id has passed to another
    // process and the answer is false.
    const int64_t now = ReadProcessStart(pid);
    // Unknown (no /proc): the process counts as running.
    return now == 0 || now == start;
  }
  std::string HostName() override {
    char name[256] = {};
    // The last byte is held back and stays zero, so a name cut to fit is still terminated.
    if (gethostname(name, sizeof name - 1) != 0) return "unknown";
    return name;
  }
  std::string UserName() override {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[1024];
    // A user without an entry gives 0 with `found` null, hence both tests. The name lies in
    // `buffer` and is copied into the returned string before that goes away.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
      return found->pw_name;
    return "uid " + std::to_string(getuid());
  }
  int64_t NowSeconds() override { return static_cast<int64_t>(time(nullptr)); }
};

}  // namespace

HostFileSystem& RealHostFileSystem() {
  static PosixHostFileSystem real;
  return real;
}

namespace {
// Not owned: whoever sets it keeps the object alive until it is replaced or set back to nullptr.
HostFileSystem* toolFileSystem = nullptr;
}  // namespace

HostFileSystem& ToolHostFileSystem() {
  return toolFileSystem != nullptr ? *toolFileSystem : RealHostFileSystem();
}

void SetToolHostFileSystem(HostFileSystem* fs) { toolFileSystem = fs; }

}  // namespace vd
