/*
 * Gives a program the DOS view of files on a POSIX host: drive letters, 8.3 names, handles and DOS
 * error codes. A name goes through ParseDosName, which settles drive and dots on the text alone,
 * and then through Resolve, which finds the host entry ignoring case. Outcomes are left in
 * lastError_, which later calls overwrite. Handles, pending replacements, scratch files and held
 * locks have separate tables, and a file due for removal on an ending signal must be released from
 * that once it is committed, deleted or unlocked.
 */
#include "platform/dos.h"

#include "platform/dos_errors.h"
#include "platform/ending_cleanup.h"
#include "platform/fd_read.h"
#include "platform/fd_write.h"
#include "platform/savejournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>
#include <vector>

namespace vd {
namespace {

constexpr int kOk = 0;
// Handles 0 to 4 are DOS's standard ones, and 0 is also what the open calls return on failure, so
// real handles start above them.
constexpr int kFirstHandle = 5;
constexpr int kMaxHandles = 250;

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool IsDosChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 128) return false;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != text.npos;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
  if (name.empty()) return dir;
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// A DOS name split into drive and components, "." and ".." applied.
struct DosName {
  char drive = 'C';
  std::vector<std::string> parts;
};

std::vector<std::string> SplitDos(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// Applies components to a directory stack; ".." at the root stays at the root.
void ApplyParts(std::vector<std::string>& stack, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    stack.push_back(part);
  }
}

// Drive and components of a DOS name, relative names taken against the drive's
// current directory.
DosName ParseDosName(std::string_view name, char currentDrive,
                     const std::map<char, std::string>& currentDirs) {
  // A name like "D:X" is taken from drive D's own current directory, not the current drive's,
  // while a leading slash starts at the root. "C:" alone leaves an empty name and so means C's
  // current directory. Dots are applied to the text before the host is touched, so ".." cannot
  // climb above the drive's root.
  DosName dos;
  dos.drive = currentDrive;
  if (name.size() >= 2 && name[1] == ':') {
    dos.drive = Upper(name[0]);
    name.remove_prefix(2);
  }
  if (name.empty() || (name.front() != '\\' && name.front() != '/')) {
    auto it = currentDirs.find(dos.drive);
    if (it != currentDirs.end()) dos.parts = SplitDos(it->second);
  }
  ApplyParts(dos.parts, SplitDos(name));
  return dos;
}

std::string JoinDos(const std::vector<std::string>& parts) {
  std::string out = "\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += DosUpper(parts[i]);
  }
  return out;
}

// Expands one field of a pattern into DOS's fixed-width template.
std::string FieldTemplate(std::string_view field, size_t width) {
  std::string out;
  for (char c : field) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out += Upper(c);
  }
  out.append(width - out.size(), ' ');
  return out;
}

std::string NameTemplate(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == name.npos ? std::string_view() : name.substr(dot + 1);
  return FieldTemplate(base, 8) + FieldTemplate(ext, 3);
}

// Finds an entry of `dir` whose name equals `name` ignoring case; an exact match
// wins, then the capitalised one, then the first in name order.
std::optional<std::string> FindEntry(const std::string& dir, const std::string& name) {
  // lstat lets a dangling link count as found, so callers do not take its name for free.
  struct stat st;
  if (lstat(JoinHost(dir, name).c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (!SameIgnoringCase(entry, name)) continue;
    const bool capital = entry == DosUpper(entry);
    // readdir gives no fixed order, so the choice must not depend on it. Asked for "report.dat" in
    // a folder with "Report.dat" and "REPORT.DAT", the all-capital entry wins; with "Report.dat"
    // and "rePORT.dat" neither is capital and "Report.dat" wins, as 'R' sorts before 'r'.
    if (!best || (capital && *best != DosUpper(*best)) ||
        (capital == (*best == DosUpper(*best)) && entry < *best))
      best = std::string(entry);
  }
  closedir(d);
  return best;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const struct stat& st) {
  return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

// A search pattern has the shape of an 8.3 name, wildcards allowed and the
// extension possibly empty ("NAME." is a name without one). A longer field is
// refused rather than cut: a cut pattern would find another file than the one
// that was named.
bool IsDosPattern83(std::string_view pattern) {
  const auto patternChar = [](char c) { return c == '*' || c == '?' || IsDosChar(c); };
  const size_t dot = pattern.find('.');
  const std::string_view base = pattern.substr(0, dot);
  if (base.empty() || base.size() > 8 || !std::all_of(base.begin(), base.end(), patternChar))
    return false;
  if (dot == pattern.npos) return true;
  const std::string_view ext = pattern.substr(dot + 1);
  return ext.size() <= 3 && std::all_of(ext.begin(), ext.end(), patternChar);
}

// "NAME." names the file NAME, as on DOS.
std::string WithoutEmptyExtension(std::string name) {
  // The only dot must be the last character, so "A.B." stays as it is and later fails the 8.3
  // test; a lone "." is kept too.
  if (name.size() > 1 && name.back() == '.' && name.find('.') == name.size() - 1) name.pop_back();
  return name;
}

bool IsRegularFile(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Where a DOS name leads on the host. hostDir already has the host's spelling; last has it when
// exists is set, otherwise it is the capital name a new file would get, or the raw pattern when
// one was asked for. exists stays false for a pattern.
struct Dos::Resolved {
  char drive = 'C';
  std::string hostDir;  // the directory holding the last component
  std::string last;     // host name of the last component; empty for a root
  bool exists = false;  // the last component was found (always for a root)
  std::string HostPath() const { return JoinHost(hostDir, last); }
};

// --- DriveMap ---

DriveMap DriveMap::Default(const std::string& startDirectory) {
  DriveMap map;
  // No drive reaches outside the office unless VERDANO.INI maps it: a name in
  // a data file or a state file must never open a host file of its choice.
  map.Set('C', startDirectory);
  return map;
}

void DriveMap::Set(char letter, std::string hostDirectory) {
  roots_[Upper(letter)] = std::move(hostDirectory);
}

void DriveMap::Remove(char letter) {
  roots_.erase(Upper(letter));
}

std::optional<std::string> DriveMap::HostRoot(char letter) const {
  auto it = roots_.find(Upper(letter));
  if (it == roots_.end()) return std::nullopt;
  return it->second;
}

// --- Names ---

std::string DosUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

// At most one dot, and never an empty extension. Host names such as ".profile" have an empty base
// and fail, which keeps hidden files, the lock files among them, out of the listings.
bool IsDosName83(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  if (!std::all_of(base.begin(), base.end(), IsDosChar)) return false;
  if (dot == name.npos) return true;
  const std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= 3 && std::all_of(ext.begin(), ext.end(), IsDosChar);
}

bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  if (!IsDosName83(name)) return false;
  const std::string want = NameTemplate(pattern);
  const std::string have = NameTemplate(name);
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != '?' && want[i] != have[i]) return false;
  return true;
}

// Several errno values share one DOS code, so the cause cannot be recovered from it. ENOENT means
// a missing file here; callers that know the folder is what is missing change it before they ask,
// as Matches and FileCreateReplacement do.
int DosErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      return errnum::kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return errnum::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
      return errnum::kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return errnum::kDiskFull;
    case EROFS:
      return errnum::kWriteProtected;
    case EMFILE:
    case ENFILE:
      return errnum::kTooManyFiles;
    case ENXIO:
    case ENODEV:
      return errnum::kDeviceUnavailable;
    case EEXIST:
    case ENOTEMPTY:
      return errnum::kFileAlreadyExists;
    case ENAMETOOLONG:
    case EINVAL:
      return errnum::kBadFileName;
    case EBADF:
      return errnum::kBadFileNameOrNumber;
    case EXDEV:
      return errnum::kRenameAcrossDisks;
    case ENOMEM:
      return errnum::kOutOfMemory;
    case ETIMEDOUT:
      return errnum::kDeviceTimeout;
    default:
      return errnum::kDeviceIoError;  // EIO and anything without a closer DOS meaning
  }
}

// --- Dos ---

Dos::Dos(DriveMap drives, HostFileSystem& fs) : drives_(std::move(drives)), fs_(fs) {}

Dos::~Dos() {
  // Held locks are not released here: a program that follows in the same process can take them
  // over with AdoptLocks. Scratch files stay on disk too and only lose their removal on a signal.
  CloseAll();
  for (const std::string& path : scratchFiles_) KeepOnEndingSignal(path);
}

bool Dos::Fail(int code) {
  lastError_ = code;
  return false;
}

bool Dos::Succeed() {
  lastError_ = kOk;
  return true;
}

// Turns a DOS name into a place on the host, or sets lastError_ and returns nothing. Success
// leaves lastError_ untouched, so the caller sets it. With patternLast the last component is
// neither looked up nor checked, which leaves that to Matches.
std::optional<Dos::Resolved> Dos::Resolve(std::string_view name, bool patternLast) {
  // A NUL would end the host path early in the system calls and so name another file.
  if (name.empty() || name.find('\0') != name.npos) {
    lastError_ = name.empty() ? errnum::kFileNotFound : errnum::kBadFileName;
    return std::nullopt;
  }
  const DosName dos = ParseDosName(name, currentDrive_, currentDirs_);
  const std::optional<std::string> root = drives_.HostRoot(dos.drive);
  if (!root || dos.drive < 'A' || dos.drive > 'Z') {
    lastError_ = errnum::kDeviceUnavailable;
    return std::nullopt;
  }

  Resolved r;
  r.drive = dos.drive;
  r.hostDir = *root;
  if (dos.parts.empty()) {
    r.exists = IsDirectory(*root);
    if (!r.exists) {
      lastError_ = errnum::kPathNotFound;
      return std::nullopt;
    }
    return r;
  }
  // Each folder on the way must exist and is looked up ignoring case, one level at a time, because
  // the host may spell it differently. A wildcard there is refused as a path not found.
  for (size_t i = 0; i + 1 < dos.parts.size(); ++i) {
    const std::string& part = dos.parts[i];
    const std::optional<std::string> found =
        HasWildcard(part) ? std::nullopt : FindEntry(r.hostDir, part);
    if (!found || !IsDirectory(JoinHost(r.hostDir, *found))) {
      lastError_ = errnum::kPathNotFound;
      return std::nullopt;
    }
    r.hostDir = JoinHost(r.hostDir, *found);
  }
  const std::string& last = dos.parts.back();
  if (patternLast) {
    if (!IsDirectory(r.hostDir)) {
      lastError_ = errnum::kPathNotFound;
      return std::nullopt;
    }
    r.last = last;
    return r;
  }
  if (HasWildcard(last)) {
    lastError_ = errnum::kBadFileName;
    return std::nullopt;
  }
  const std::string wanted = WithoutEmptyExtension(last);
  const std::optional<std::string> found = FindEntry(r.hostDir, wanted);
  r.exists = found.has_value();
  // New files get the capital name: "new.txt" becomes "NEW.TXT".
  r.last = found ? *found : DosUpper(wanted);
  // For a file directly under the root, the root itself has not been tested yet, so a root that is
  // gone must answer path not found and not pass for a missing file.
  if (!r.exists && !IsDirectory(r.hostDir)) {
    lastError_ = errnum::kPathNotFound;
    return std::nullopt;
  }
  // A file is named by its 8.3 name only, in every operation, as the listing
  // shows it: a longer host name is neither matched nor cut to another file's
  // name. Directories keep their host names.
  if (!IsDosName83(wanted) && !(r.exists && IsDirectory(r.HostPath()))) {
    lastError_ = errnum::kBadFileName;
    return std::nullopt;
  }
  return r;
}

std::optional<std::string> Dos::HostPath(std::string_view name) {
  const std::optional<Resolved> r = Resolve(name, false);
  if (!r) return std::nullopt;
  lastError_ = kOk;
  return r->HostPath();
}

std::optional<std::string> Dos::HostTarget(std::string_view name) {
  std::optional<std::string> path = HostPath(name);
  if (!path) return std::nullopt;
  if (char* real = realpath(path->c_str(), nullptr)) {
    path = real;
    free(real);
  }
  return path;
}

// Works on the text alone, so the file need not exist. With C:\DATA current, "..\x.txt" gives
// "C:\X.TXT".
std::string Dos::FullDosName(std::string_view name) const {
  const DosName dos = ParseDosName(name, currentDrive_, currentDirs_);
  return std::string(1, dos.drive) + ":" + JoinDos(dos.parts);
}

// Lists regular files only, in name order. Nothing found is an empty list with lastError_ set to
// file not found, while nullopt means the search itself could not be made.
std::optional<std::vector<std::string>> Dos::Matches(std::string_view spec, size_t maxNames) {
  const std::optional<Resolved> r = Resolve(spec, true);
  if (!r) return std::nullopt;
  if (!r->last.empty() && !IsDosPattern83(r->last)) {
    lastError_ = errnum::kBadFileName;
    return std::nullopt;
  }
  DIR* d = opendir(r->hostDir.c_str());
  if (d == nullptr) {
    lastError_ = errno == ENOENT ? errnum::kPathNotFound : DosErrorFromErrno(errno);
    return std::nullopt;
  }
  // The set sorts the names and merges host entries that differ only in case, which DOS sees as
  // one. maxNames is applied afterwards, so a short list holds the first names in order and not
  // the first ones readdir happened to give.
  std::set<std::string> names;
  while (dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (r->last.empty() || !DosWildcardMatch(r->last, entry)) continue;
    if (!IsRegularFile(JoinHost(r->hostDir, entry))) continue;
    names.insert(DosUpper(entry));
  }
  closedir(d);
  std::vector<std::string> out;
  for (const std::string& n : names) {
    if (out.size() >= maxNames) break;
    out.push_back(n);
  }
  lastError_ = out.empty() ? errnum::kFileNotFound : kOk;
  return out;
}

bool Dos::FileExists(std::string_view spec) {
  const auto names = Matches(spec, 1);
  return names && !names->empty();
}

int Dos::CountFiles(std::string_view spec) {
  const auto names = Matches(spec, SIZE_MAX);
  return names ? static_cast<int>(std::min<size_t>(names->size(), INT_MAX)) : 0;
}

std::vector<std::string> Dos::ReadFileNames(std::string_view spec, size_t maxNames) {
  std::optional<std::vector<std::string>> names = Matches(spec, maxNames);
  if (!names) return {};
  // Each name is padded to 12 characters, the length of the longest 8.3 name with its dot: 8 + 1 +
  // 3.
  for (std::string& n : *names) n.resize(12, ' ');
  return std::move(*names);
}

std::optional<DosFileInfo> Dos::GetFileInfo(std::string_view name) {
  const std::optional<Resolved> r = Resolve(name, false);
  if (!r) return std::nullopt;
  struct stat st;
  if (!r->exists || stat(r->HostPath().c_str(), &st) != 0) {
    lastError_ = errnum::kFileNotFound;
    return std::nullopt;
  }
  DosFileInfo info;
  struct tm t {};
  const time_t mtime = st.st_mtime;
  if (localtime_r(&mtime, &t) != nullptr) {
    // DOS dates run from 1980 to 2107. An earlier time leaves the fields at their defaults, a
    // later one is set to the last moment DOS can express. Seconds are kept in steps of two, so 37
    // becomes 36.
    const int year = t.tm_year + 1900;
    if (year >= 1980 && year <= 2107) {
      info.year = year;
      info.month = t.tm_mon + 1;
      info.day = t.tm_mday;
      info.hour = t.tm_hour;
      info.minute = t.tm_min;
      info.second = (t.tm_sec / 2) * 2;
    } else if (year > 2107) {
      info = DosFileInfo{2107, 12, 31, 23, 59, 58, 0, 0};
    }
  }
  info.size =
      st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
  if (S_ISDIR(st.st_mode)) {
    info.attribute = 0x10;
  } else {
    info.attribute = 0x20;
    if (IsReadOnly(st)) info.attribute |= 0x01;
  }
  lastError_ = kOk;
  return info;
}

bool Dos::SetCurrentDrive(char letter) {
  const char drive = Upper(letter);
  if (drive < 'A' || drive > 'Z' || !drives_.HostRoot(drive))
    return Fail(errnum::kDeviceUnavailable);
  currentDrive_ = drive;
  return Succeed();
}

std::string Dos::CurrentDirectory(char drive) const {
  auto it = currentDirs_.find(Upper(drive));
  return it == currentDirs_.end() ? "\\" : it->second;
}

bool Dos::ChangeDirectory(std::string_view path) {
  const std::optional<Resolved> r = Resolve(path, false);
  if (!r) return false;
  if (!r->exists || !IsDirectory(r->HostPath())) return Fail(errnum::kPathNotFound);
  // Kept per drive, without changing the current drive, and in capital DOS form, so it is matched
  // against the host again at each use.
  currentDirs_[r->drive] = JoinDos(ParseDosName(path, currentDrive_, currentDirs_).parts);
  return Succeed();
}

// Returns 0 on failure with lastError_ set. creates says whether a missing name is allowed and an
// existing read-only file refused; O_CREAT itself travels in flags, so the two must agree.
int Dos::OpenHandle(std::string_view name, int flags, bool creates) {
  if (handles_.size() >= kMaxHandles) {
    lastError_ = errnum::kTooManyFiles;
    return 0;
  }
  const std::optional<Resolved> r = Resolve(name, false);
  if (!r) return 0;
  const std::string path = r->HostPath();
  if (r->exists) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
      // Only regular files: a pipe would block the open or the read, a device
      // is not a file of ours.
      if (!S_ISREG(st.st_mode) || (creates && IsReadOnly(st))) {
        lastError_ = errnum::kPathFileAccessError;
        return 0;
      }
    }
  } else if (!creates) {
    lastError_ = errnum::kFileNotFound;
    return 0;
  }
  // Opened without blocking and truncated only once it is known to be a
  // regular file: the entry may have changed since it was looked at.
  const bool truncate = (flags & O_TRUNC) != 0;
  const int fd = open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    lastError_ = DosErrorFromErrno(errno);
    return 0;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    lastError_ = errnum::kPathFileAccessError;
    return 0;
  }
  // O_NONBLOCK served only the open and is taken off so that later reads and writes wait normally.
  // Truncation comes last, so a refused file keeps its contents.
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
      (truncate && ftruncate(fd, 0) != 0)) {
    lastError_ = DosErrorFromErrno(errno);
    close(fd);
    return 0;
  }
  lastError_ = kOk;
  return AddHandle(fd);
}

int Dos::AddHandle(int fd) {
  // The lowest free number is reused: with 5, 6 and 7 open and 6 closed, the next file is 6.
  // Callers have already checked kMaxHandles, and the table now owns the descriptor.
  int handle = kFirstHandle;
  while (handles_.count(handle) != 0) ++handle;
  handles_[handle] = fd;
  return handle;
}

int Dos::FileOpen(std::string_view name) {
  return OpenHandle(name, O_RDONLY, false);
}

int Dos::FileCreate(std::string_view name) {
  return OpenHandle(name, O_RDWR | O_CREAT | O_TRUNC, true);
}

int Dos::FileAppend(std::string_view name) {
  return OpenHandle(name, O_WRONLY | O_CREAT | O_APPEND, true);
}

bool Dos::CanCreateFile(std::string_view name) {
  const std::optional<Resolved> r = Resolve(name, false);
  if (!r) return false;
  if (r->exists) return Fail(errnum::kFileAlreadyExists);  // a dangling link counts
  const std::string path = r->HostPath();
  // Creation is tried for real, as only the host knows whether it would be allowed. O_EXCL makes
  // sure that a file which appeared since Resolve is neither opened nor removed.
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return Fail(DosErrorFromErrno(errno));
  struct stat made;
  const bool known = fstat(fd, &made) == 0;
  const bool closed = close(fd) == 0 || errno == EINTR;
  // Removes the entry only while it is still the file made here.
  struct stat now;
  if (known && lstat(path.c_str(), &now) == 0 && now.st_dev == made.st_dev &&
      now.st_ino == made.st_ino && unlink(path.c_str()) != 0)
    return Fail(DosErrorFromErrno(errno));
  if (!closed) return Fail(errnum::kDeviceIoError);
  return Succeed();
}

int Dos::HostFd(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) {
    lastError_ = errnum::kBadFileNameOrNumber;
    return -1;
  }
  return it->second;
}

bool Dos::FileClose(int handle) {
  const int fd = HostFd(handle);
  if (fd < 0) return false;
  // The handle is forgotten before the close, so it is gone even if that fails, and its number can
  // be given out again. For a replacement handle this call means giving up: FileCommit is the way
  // to keep the data.
  handles_.erase(handle);
  const auto replacement = replacements_.find(handle);
  // The descriptor is released whatever close reports.
  const bool closed =
      (replacement != replacements_.end() ? fs_.Close(fd) : close(fd)) == 0 || errno == EINTR;
  const int error = errno;
  if (replacement != replacements_.end()) {
    // Not committed: the old file stays.
    fs_.Unlink(replacement->second.temp);
    KeepOnEndingSignal(replacement->second.temp);
    replacements_.erase(replacement);
  }
  if (!closed) return Fail(DosErrorFromErrno(error));
  return Succeed();
}

void Dos::CloseAll() {
  for (const auto& [handle, fd] : handles_) close(fd);
  handles_.clear();
  // Replacements not committed: the old files stay and the temporary files go.
  for (const auto& [handle, replacement] : replacements_) {
    fs_.Unlink(replacement.temp);
    KeepOnEndingSignal(replacement.temp);
  }
  replacements_.clear();
}

// A size of 0 is also the answer on failure; lastError_ tells an empty file from a bad handle.
int64_t Dos::FileSize(int handle) {
  const int fd = HostFd(handle);
  if (fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    lastError_ = DosErrorFromErrno(errno);
    return 0;
  }
  lastError_ = kOk;
  return static_cast<int64_t>(st.st_size);
}

bool Dos::FileSetPosition(int handle, int64_t position) {
  const int fd = HostFd(handle);
  if (fd < 0) return false;
  if (position < 0 || lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0)
    return Fail(position < 0 ? errnum::kIllegalFunctionCall : DosErrorFromErrno(errno));
  return Succeed();
}

int64_t Dos::FileReadBlock(int handle, void* buffer, int64_t count) {
  const int fd = HostFd(handle);
  if (fd < 0) return 0;
  auto* out = static_cast<char*>(buffer);
  int64_t done = 0;
  // read may return less than asked, so it is repeated until count is reached or the file ends; a
  // short result other than 0 thus means end of file. An error returns 0 even after some bytes
  // came in, and the file position has moved by then.
  while (done < count) {
    const ssize_t n = read(fd, out + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      lastError_ = DosErrorFromErrno(errno);
      return 0;
    }
    if (n == 0) break;
    done += n;
  }
  lastError_ = kOk;
  return done;
}

bool Dos::FileWriteBlock(int handle, const void* buffer, int64_t count) {
  const int fd = HostFd(handle);
  if (fd < 0) return false;
  // A negative count would become a huge size_t, so anything below 1 succeeds without writing.
  if (count > 0 && !fs_.WriteAll(fd, std::string_view(static_cast<const char*>(buffer),
                                                      static_cast<size_t>(count))))
    return Fail(DosErrorFromErrno(errno));
  return Succeed();
}

bool Dos::FileFlush(int handle) {
  const int fd = HostFd(handle);
  if (fd < 0) return false;
  // EINVAL: the descriptor does not support syncing (a device); nothing to wait for.
  if (fs_.Sync(fd) != 0 && errno != EINVAL) return Fail(DosErrorFromErrno(errno));
  return Succeed();
}

bool Dos::DeleteFile(std::string_view name) {
  const std::optional<Resolved> r = Resolve(name, false);
  if (!r) return false;
  struct stat st;
  if (!r->exists || lstat(r->HostPath().c_str(), &st) != 0) return Fail(errnum::kFileNotFound);
  // The host would let a read-only file go if its folder is writable, so the DOS rule has to be
  // applied here. lstat judges a link itself, not its target.
  if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return Fail(errnum::kPathFileAccessError);
  if (unlink(r->HostPath().c_str()) != 0) return Fail(DosErrorFromErrno(errno));
  // Without this, an ending signal could later remove a new file under the same name.
  if (scratchFiles_.erase(r->HostPath()) != 0) KeepOnEndingSignal(r->HostPath());
  return Succeed();
}

bool Dos::RenameFile(std::string_view from, std::string_view to) {
  const std::optional<Resolved> src = Resolve(from, false);
  if (!src) return false;
  if (!src->exists || src->last.empty()) return Fail(errnum::kFileNotFound);
  const std::optional<Resolved> dst = Resolve(to, false);
  if (!dst) return false;
  if (dst->drive != src->drive) return Fail(errnum::kRenameAcrossDisks);
  const std::string srcPath = src->HostPath();
  std::string dstPath = dst->HostPath();
  // rename would silently replace an existing file, which DOS refuses. The one exception is an
  // entry renamed to itself in other letters: "a.txt" to "A.TXT" resolves to the same device and
  // inode.
  if (dst->exists) {
    struct stat a, b;
    const bool same = lstat(srcPath.c_str(), &a) == 0 && lstat(dstPath.c_str(), &b) == 0 &&
                      a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (!same) return Fail(errnum::kFileAlreadyExists);
    // The same entry under another spelling: give it the spelling asked for.
    dstPath = JoinHost(dst->hostDir, DosUpper(dst->last));
  } else if (!IsDosName83(dst->last))
    return Fail(errnum::kBadFileName);
  if (srcPath != dstPath && rename(srcPath.c_str(), dstPath.c_str()) != 0)
    return Fail(DosErrorFromErrno(errno));
  return Succeed();
}

bool Dos::MakeDirectory(std::string_view path) {
  const std::optional<Resolved> r = Resolve(path, false);
  if (!r) return false;
  if (r->exists) return Fail(errnum::kFileAlreadyExists);
  if (!IsDosName83(r->last)) return Fail(errnum::kBadFileName);
  if (mkdir(r->HostPath().c_str(), 0777) != 0) return Fail(DosErrorFromErrno(errno));
  return Succeed();
}

std::optional<std::string> Dos::ReadWholeFile(std::string_view name) {
  const int handle = FileOpen(name);
  if (handle == 0) return std::nullopt;
  return ReadToEndAndClose(handle);
}

std::optional<std::string> Dos::ReadToEndAndClose(int handle) {
  // Uses up the handle whether or not the read succeeds. The read error is put back after
  // FileClose, which would otherwise leave its own result in lastError_.
  const int fd = HostFd(handle);
  if (fd < 0) return std::nullopt;
  int error = kOk;
  std::optional<std::string> data = ReadFdToEnd(fd, error);
  if (!data) {
    FileClose(handle);
    lastError_ = error;
    return std::nullopt;
  }
  if (!FileClose(handle)) return std::nullopt;
  return data;
}

bool Dos::WriteFileAtomic(std::string_view name, std::string_view data) {
  const FileWrite file{name, data};
  return WriteFilesAtomic({&file, 1});
}

// Where a replacing write goes: the real target (through a link), its
// directory and the permissions to keep.
struct Dos::ReplaceTarget {
  std::string target;
  std::string dir;
  mode_t mode = 0666;
  bool existed = false;
};

bool Dos::PrepareReplace(std::string_view name, ReplaceTarget& t) {
  const std::optional<Resolved> r = Resolve(name, false);
  if (!r) return false;
  t.target = r->HostPath();
  if (r->exists) {
    struct stat st;
    if (lstat(t.target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // Replace the file the link points to, not the link.
      char* real = realpath(t.target.c_str(), nullptr);
      if (real == nullptr) return Fail(DosErrorFromErrno(errno));
      t.target = real;
      free(real);
    }
    if (stat(t.target.c_str(), &st) != 0) return Fail(DosErrorFromErrno(errno));
    if (!S_ISREG(st.st_mode) || IsReadOnly(st)) return Fail(errnum::kPathFileAccessError);
    t.mode = st.st_mode & 07777;
    t.existed = true;
  } else if (!IsDosName83(r->last)) {
    return Fail(errnum::kBadFileName);
  }
  // Everything up to and including the last slash: "/d/A.DAT" gives "/d/". Temporary files go into
  // the target's folder because rename cannot cross file systems.
  t.dir = t.target.substr(0, t.target.rfind('/') + 1);
  return true;
}

std::optional<std::string> Dos::SaveJournalOf(std::string_view lastName) {
  const std::optional<Resolved> r = Resolve(lastName, false);
  if (!r) return std::nullopt;
  if (r->last.empty()) {
    lastError_ = errnum::kBadFileName;
    return std::nullopt;
  }
  return SaveJournalPath(r->hostDir, r->last);
}

bool Dos::WriteFilesAtomic(std::span<const FileWrite> files, size_t* failed) {
  // All targets are checked before anything is written, so a read-only third file leaves the first
  // two untouched. failed receives the index of the file at fault.
  std::vector<ReplaceTarget> targets(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (!PrepareReplace(files[i].name, targets[i])) {
      if (failed != nullptr) *failed = i;
      return false;
    }
  }
  std::string journal;
  // The journal is named after the last file of the set, so FinishFileSet must be given that same
  // name to find it.
  if (files.size() > 1) {
    const std::optional<std::string> path = SaveJournalOf(files.back().name);
    if (!path) {
      if (failed != nullptr) *failed = files.size() - 1;
      return false;
    }
    journal = *path;
  }
  // An interrupted earlier save is finished first and its dead files go.
  std::set<std::string> folders;
  for (const ReplaceTarget& t : targets) folders.insert(t.dir);
  if (!journal.empty()) folders.insert(journal.substr(0, journal.rfind('/') + 1));
  for (const std::string& folder : folders) RemoveDeadTemporaries(fs_, folder);

  std::vector<HostReplace> replaces;
  for (size_t i = 0; i < files.size(); ++i) {
    const ReplaceTarget& t = targets[i];
    replaces.push_back({t.target, files[i].data,
                        t.existed ? std::optional<uint32_t>(t.mode) : std::nullopt, true});
  }
  size_t failedAt = 0;
  int error = 0;
  if (!ReplaceHostFiles(fs_, replaces, journal, failedAt, error)) {
    if (failed != nullptr) *failed = failedAt;
    return Fail(error);
  }
  return Succeed();
}

namespace {

// An ending signal removes the lock only while it is still this one: a lock
// taken over since (its time ran out) is another program's.
void RemoveLockOnEndingSignal(HostFileSystem& fs, const std::string& lockPath) {
  // An earlier registration for this path is dropped first, so taking a lock twice does not leave
  // two. The bytes read now are what the file is compared with later.
  KeepOnEndingSignal(lockPath);
  if (const std::optional<std::string> bytes = fs.ReadSmallFile(lockPath)) {
    RemoveOnEndingSignalIfUnchanged(lockPath, *bytes);
  }
}

}  // namespace

LockResult Dos::LockDocument(std::string_view name, DocumentLockOwner& holder) {
  const std::optional<Resolved> r = Resolve(name, false);
  if (!r) return LockResult::kFailed;
  if (r->last.empty()) {
    lastError_ = errnum::kBadFileName;
    return LockResult::kFailed;
  }
  int error = 0;
  // The lock is named after the resolved entry, so "a.dat" and "A.DAT" lead to the same lock. For
  // a document not yet made, Resolve gives the capital name, which is the one OpenHandle would
  // create it under.
  const std::string lockPath = DocumentLockPath(r->hostDir, r->last);
  const LockResult result = LockDocumentFile(fs_, lockPath, holder, error);
  if (result == LockResult::kTaken) {
    // A program ended by a signal (a closed terminal) leaves no lock for
    // another workstation to wait out; held once however often it is taken.
    RemoveLockOnEndingSignal(fs_, lockPath);
    heldLocks_.insert(lockPath);
  }
  lastError_ = error;
  return result;
}

void Dos::UnlockDocument(std::string_view name) {
  // Resolve may change lastError_; it is put back so that unlocking after a failure does not hide
  // the failure's code.
  const int error = lastError_;
  const std::optional<Resolved> r = Resolve(name, false);
  if (r && !r->last.empty()) {
    const std::string lockPath = DocumentLockPath(r->hostDir, r->last);
    UnlockDocumentFile(fs_, lockPath);
    KeepOnEndingSignal(lockPath);
    heldLocks_.erase(lockPath);
  }
  lastError_ = error;
}

void Dos::UnlockDocuments() {
  // Works from the stored paths, so a change of drive or directory since locking does not matter.
  for (const std::string& lockPath : heldLocks_) {
    UnlockDocumentFile(fs_, lockPath);
    KeepOnEndingSignal(lockPath);
  }
  heldLocks_.clear();
}

std::vector<std::string> Dos::HeldLocks() const {
  return {heldLocks_.begin(), heldLocks_.end()};
}

void Dos::AdoptLocks(const std::vector<std::string>& lockPaths) {
  for (const std::string& lockPath : lockPaths) {
    // The paths come from the caller, so each is checked against the lock file: one that is gone
    // or names another process is passed over without an error.
    if (heldLocks_.count(lockPath) != 0 || !OwnsDocumentLock(fs_, lockPath)) continue;
    RemoveLockOnEndingSignal(fs_, lockPath);
    heldLocks_.insert(lockPath);
  }
}

bool Dos::FinishFileSet(std::string_view lastName) {
  // The set is finished before the sweep; if finishing fails, the sweep is not made.
  if (!FinishFileSetOnly(lastName)) return false;
  const std::optional<std::string> journal = SaveJournalOf(lastName);
  if (journal) RemoveDeadTemporaries(fs_, journal->substr(0, journal->rfind('/') + 1));
  return Succeed();
}

bool Dos::FinishFileSetOnly(std::string_view lastName) {
  const std::optional<std::string> journal = SaveJournalOf(lastName);
  if (!journal) return false;
  int error = 0;
  if (!FinishSavedSet(fs_, *journal, error)) return Fail(error);
  return Succeed();
}

// The returned handle is written to like any other, but its bytes go to a temporary file. The
// target changes only in FileCommit; FileClose or CloseAll throws the new data away.
int Dos::FileCreateReplacement(std::string_view name) {
  if (handles_.size() >= kMaxHandles) {
    lastError_ = errnum::kTooManyFiles;
    return 0;
  }
  ReplaceTarget t;
  if (!PrepareReplace(name, t)) return 0;
  // What a killed run left in the folder goes first.
  RemoveDeadTemporaries(fs_, t.dir);
  std::string temp;
  const int fd = CreateTemporaryFile(fs_, t.dir, temp);
  if (fd < 0) {
    // A missing name here can only be the folder, so it is reported as path not found.
    lastError_ = DosErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
    return 0;
  }
  RemoveOnEndingSignal(temp);
  if (t.existed && fs_.ChangeMode(fd, t.mode) != 0) {
    lastError_ = DosErrorFromErrno(errno);
    fs_.Close(fd);
    fs_.Unlink(temp);
    KeepOnEndingSignal(temp);
    return 0;
  }
  const int handle = AddHandle(fd);
  replacements_[handle] = {temp, t.target};
  lastError_ = kOk;
  return handle;
}

// The handle is used up on each way out, even when it was no replacement. If the sync or the
// rename fails, the temporary file is removed and the target keeps its old contents.
bool Dos::FileCommit(int handle) {
  const auto it = replacements_.find(handle);
  if (it == replacements_.end()) {
    FileClose(handle);
    return Fail(errnum::kBadFileNameOrNumber);
  }
  const Replacement r = it->second;
  const int fd = handles_[handle];
  // The data must be on disk before the rename; otherwise a power failure could leave the target's
  // name on an empty or partial file.
  if (fs_.Sync(fd) != 0 && errno != EINVAL) {
    const int error = errno;
    FileClose(handle);
    return Fail(DosErrorFromErrno(error));
  }
  // Closed as a plain handle: the temporary file is renamed, not removed.
  replacements_.erase(handle);
  handles_.erase(handle);
  const bool closed = fs_.Close(fd) == 0 || errno == EINTR;
  if (!closed || fs_.Rename(r.temp, r.target) != 0) {
    const int error = errno;
    fs_.Unlink(r.temp);
    KeepOnEndingSignal(r.temp);
    return Fail(DosErrorFromErrno(error));
  }
  KeepOnEndingSignal(r.temp);
  // By now the new file is in place, so the result of syncing the folder is not reported.
  fs_.SyncDirectory(r.target.substr(0, r.target.rfind('/') + 1));
  return Succeed();
}

int Dos::FileCreateScratch(std::string_view name) {
  if (handles_.size() >= kMaxHandles) {
    lastError_ = errnum::kTooManyFiles;
    return 0;
  }
  const std::optional<Resolved> r = Resolve(name, false);
  if (!r) return 0;
  if (r->last.empty() || (!r->exists && !IsDosName83(r->last))) {
    lastError_ = errnum::kBadFileName;
    return 0;
  }
  const std::string path = r->HostPath();
  struct stat st;
  if (r->exists && lstat(path.c_str(), &st) == 0) {
    // A left-over file or a link planted under the name: the link itself goes.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnly(st))) {
      lastError_ = errnum::kPathFileAccessError;
      return 0;
    }
    // The old entry is removed, and O_EXCL with O_NOFOLLOW then demands a new one, so if anything
    // reappears under the name in between, the open fails instead of writing into it.
    if (fs_.Unlink(path) != 0) {
      lastError_ = DosErrorFromErrno(errno);
      return 0;
    }
  }
  const int fd =
      fs_.Open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    lastError_ = DosErrorFromErrno(errno);
    return 0;
  }
  // Registered once per path, even if the same scratch name is made again. Closing the handle
  // leaves the file and its registration; DeleteFile ends both.
  if (scratchFiles_.insert(path).second) RemoveOnEndingSignal(path);
  lastError_ = kOk;
  return AddHandle(fd);
}

}  // namespace vd
