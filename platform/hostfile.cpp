#include "platform/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/dos.h"
#include "platform/fd_read.h"
#include "platform/fd_write.h"

namespace vd {

std::optional<std::string> ReadHostFile(const std::string& path, int& error) {
  // Without blocking: a pipe would wait in open() for a writer. Only a regular
  // file is read; a directory, pipe or device is refused once it is open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = DosErrorFromErrno(errno);
    return std::nullopt;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = errnum::kPathFileAccessError;
    close(fd);
    return std::nullopt;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    error = DosErrorFromErrno(errno);
    close(fd);
    return std::nullopt;
  }
  std::optional<std::string> data = ReadFdToEnd(fd, error);
  close(fd);
  return data;
}

bool WriteHostFileAtomic(const std::string& path, std::string_view data, int& error, bool flush) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir + ".vd" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = DosErrorFromErrno(errno);
    return false;
  }
  bool ok = WriteAllToFd(fd, data) && (!flush || fsync(fd) == 0);
  int failure = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    error = DosErrorFromErrno(failure);
    return false;
  }
  error = 0;
  return true;
}

bool MakeHostDirectory(const std::string& path, int& error) {
  if (mkdir(path.c_str(), 0777) == 0) {
    error = 0;
    return true;
  }
  struct stat st;
  if (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = 0;
    return true;
  }
  error = DosErrorFromErrno(errno);
  return false;
}

std::optional<std::string> MakeHostTempDirectory(int& error) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/verdano-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error = DosErrorFromErrno(errno);
    return std::nullopt;
  }
  error = 0;
  return pattern;
}

void RemoveHostTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool HostPathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace vd
