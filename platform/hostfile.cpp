/*
 * Reads, replaces, creates and removes files and folders named by host paths. Writes go through
 * ToolHostFileSystem(): dead temporaries in the target folder are dealt with first, then
 * ReplaceHostFiles does the replacing. A set also gets a journal path derived from its last file,
 * and FinishHostFileSet derives the same path again to complete an interrupted save. Reading,
 * directory creation and the existence checks call the system directly.
 */
#include "platform/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/dos.h"
#include "platform/fd_read.h"
#include "platform/savejournal.h"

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
  // Checks the open descriptor rather than the path, so the file examined is the very one read
  // below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = errnum::kPathFileAccessError;
    close(fd);
    return std::nullopt;
  }
  // O_NONBLOCK was wanted only for the open; it is cleared before reading and the other status
  // flags are kept.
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
  HostFileSystem& fs = ToolHostFileSystem();
  RemoveDeadTemporaries(fs, HostFolderOf(path));
  // A set of one: no mode is handed over and the journal path is empty, so failedAt carries no
  // news for the caller.
  const HostReplace file{path, data, std::nullopt, flush};
  size_t failedAt = 0;
  if (!ReplaceHostFiles(fs, {&file, 1}, {}, failedAt, error)) return false;
  error = 0;
  return true;
}

namespace {

// The name depends on the last path alone, so a set must be written and finished with the same
// file last.
std::string JournalOfPath(const std::string& lastPath) {
  return SaveJournalPath(HostFolderOf(lastPath), HostEntryOf(lastPath));
}

}  // namespace

bool WriteHostFilesAtomic(const std::vector<HostFileWrite>& files, size_t& failedAt, int& error) {
  // Must come before files.back() below, which needs at least one file.
  if (files.empty()) {
    error = 0;
    return true;
  }
  HostFileSystem& fs = ToolHostFileSystem();
  // An interrupted earlier save is finished first, once in each folder.
  std::set<std::string> folders;
  for (const HostFileWrite& f : files) folders.insert(HostFolderOf(f.path));
  for (const std::string& folder : folders) RemoveDeadTemporaries(fs, folder);
  std::vector<HostReplace> replaces;
  for (const HostFileWrite& f : files) {
    struct stat st;
    std::optional<uint32_t> mode;
    // Drops the file type and keeps the permission and special bits: 0100644 becomes 0644. A file
    // that does not exist yet leaves the mode unset.
    if (stat(f.path.c_str(), &st) == 0) mode = static_cast<uint32_t>(st.st_mode & 07777);
    replaces.push_back({f.path, f.data, mode, true});
  }
  if (!ReplaceHostFiles(fs, replaces, JournalOfPath(files.back().path), failedAt, error))
    return false;
  error = 0;
  return true;
}

bool FinishHostFileSet(const std::string& lastPath, int& error) {
  HostFileSystem& fs = ToolHostFileSystem();
  // On failure the temporaries stay untouched, since the clean-up runs only after the set is
  // finished.
  if (!FinishSavedSet(fs, JournalOfPath(lastPath), error)) return false;
  RemoveDeadTemporaries(fs, HostFolderOf(lastPath));
  return true;
}

bool MakeHostDirectory(const std::string& path, int& error) {
  if (mkdir(path.c_str(), 0777) == 0) {
    error = 0;
    return true;
  }
  struct stat st;
  // EEXIST is also given for a plain file of that name, so only a directory, or a link to one,
  // counts as success.
  if (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = 0;
    return true;
  }
  error = DosErrorFromErrno(errno);
  return false;
}

std::optional<std::string> MakeHostTempDirectory(int& error) {
  const char* base = std::getenv("TMPDIR");
  // A relative or empty TMPDIR is passed over for /tmp. mkdtemp overwrites the X's in place, so
  // `pattern` ends up holding the real name.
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
  // With an error_code the call returns its failure instead of throwing; removal is best effort
  // and the caller is told nothing.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool HostPathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsHostDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vd
