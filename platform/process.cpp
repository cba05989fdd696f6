/*
 * Locates programs, starts them and hands state from one to the next. StartProgram replaces this
 * process and returns only on failure, while RunProgram starts a child, waits for it and takes the
 * terminal back. Both suspend the terminal first and resume it if control comes back. The
 * hand-over mark and the lock paths travel in environment variables, which survive the exec and
 * are read by the getters at the end.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos_errors.h"

// Given to posix_spawn, so a command inherits the environment as it is now, setenv changes
// included.
extern char** environ;

#ifndef VERDANO_BIN_SUBDIR
#define VERDANO_BIN_SUBDIR "bin"
#endif
#ifndef VERDANO_LIBEXEC_SUBDIR
#define VERDANO_LIBEXEC_SUBDIR "libexec/verdano"
#endif

namespace vd {
namespace {

constexpr char kHandOverMarkVariable[] = "VERDANO_HANDOVER";
constexpr char kHandedOnLocksVariable[] = "VERDANO_LOCKS";

// The slash before the folder is required: "/usr/sbin" does not end with folder "bin", but
// "/usr/bin" does.
bool EndsWithFolder(std::string_view dir, std::string_view folder) {
  return dir.size() > folder.size() && dir.substr(dir.size() - folder.size()) == folder &&
         dir[dir.size() - folder.size() - 1] == '/';
}

}  // namespace

// Finds a sibling by the install prefix, without checking that it exists. With the default
// folders, VERDANO.EXE asked for from /usr/libexec/verdano/verdano-interview has the prefix /usr
// and gives /usr/bin/verdano.
std::optional<std::string> ProgramPath(std::string_view name, std::string_view ownExecutable) {
  const std::string bin = VERDANO_BIN_SUBDIR;
  const std::string libexec = VERDANO_LIBEXEC_SUBDIR;
  const std::string upper = DosUpper(name);
  std::string relative;
  if (upper == "VERDANO.EXE" || upper == "VERDANO")
    relative = bin + "/verdano";
  else if (upper == "VERDANO.002")
    relative = libexec + "/verdano-interview";
  else if (upper == "VERDANO.003")
    relative = libexec + "/verdano-document";
  else
    return std::nullopt;

  const size_t slash = ownExecutable.rfind('/');
  if (slash == ownExecutable.npos || ownExecutable.front() != '/') return std::nullopt;
  const std::string_view dir = ownExecutable.substr(0, slash);
  std::string_view prefix;
  if (EndsWithFolder(dir, libexec))
    prefix = dir.substr(0, dir.size() - libexec.size() - 1);
  else if (EndsWithFolder(dir, bin))
    prefix = dir.substr(0, dir.size() - bin.size() - 1);
  else
    return std::nullopt;
  return std::string(prefix) + "/" + relative;
}

std::optional<std::string> OwnExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::nullopt;
  // readlink writes no terminating NUL, so the length has to come from its result.
  return std::string(buffer, static_cast<size_t>(n));
}

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // Directories can pass the X_OK test too, hence the check for a regular file. stat follows
  // symbolic links, so a link to a program counts.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindHostProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string given(name);
  // A name with a slash is taken as a path and never searched for.
  if (given.find('/') != std::string::npos) {
    if (IsExecutableFile(given)) return given;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t end = dirs.find(':');
    // An empty entry would be the current directory, which a name typed
    // without a path never means here.
    const std::string_view dir = dirs.substr(0, end);
    if (!dir.empty() && dir.front() == '/') {
      const std::string candidate = std::string(dir) + "/" + given;
      if (IsExecutableFile(candidate)) return candidate;
    }
    // Must come before remove_prefix: npos + 1 wraps to 0, and the loop would never end.
    if (end == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(end + 1);
  }
}

// Gives the bare name when typing it would run the program beside `ownExecutable`, or when there
// is none there; otherwise the full path.
std::string CommandToType(std::string_view name, std::string_view ownExecutable,
                          std::string_view pathVariable) {
  const std::string bare(name);
  const size_t slash = ownExecutable.rfind('/');
  if (slash == std::string_view::npos) return bare;
  const std::string beside = std::string(ownExecutable.substr(0, slash + 1)) + bare;
  struct stat target;
  if (!IsExecutableFile(beside) || stat(beside.c_str(), &target) != 0) return bare;
  // The shell runs the first executable file of that name along the path; an
  // empty entry is the current directory.
  for (;;) {
    const size_t colon = pathVariable.find(':');
    std::string dir(pathVariable.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + bare;
    struct stat found;
    if (IsExecutableFile(candidate) && stat(candidate.c_str(), &found) == 0) {
      // Compared by device and inode, so the same file reached through a link or another folder
      // name still counts. The first match decides, as it does for the shell.
      const bool same = found.st_dev == target.st_dev && found.st_ino == target.st_ino;
      return same ? bare : beside;
    }
    if (colon == std::string_view::npos) return beside;
    pathVariable.remove_prefix(colon + 1);
  }
}

std::string CommandToType(std::string_view name) {
  const std::optional<std::string> self = OwnExecutablePath();
  const char* path = std::getenv("PATH");
  return CommandToType(name, self.value_or(std::string()), path != nullptr ? path : "");
}

int ExecProgramStarter::StartProgram(std::string_view name) {
  const std::optional<std::string> self = OwnExecutablePath();
  if (!self) return errnum::kFileNotFound;
  const std::optional<std::string> path = ProgramPath(name, *self);
  if (!path) return errnum::kFileNotFound;
  // Tested before anything is closed, so a missing program is reported while the files are still
  // open.
  if (access(path->c_str(), X_OK) != 0) return DosErrorFromErrno(errno);
  if (dos_ != nullptr) {
    // execv passes on the current environment, so the list has to be set before it; the next
    // program gets it from HandedOnLocks.
    SetHandedOnLocks(dos_->HeldLocks());
    dos_->CloseAll();
  }
  terminal_.Suspend();
  // Every descriptor the layer opens is close-on-exec, so nothing leaks into the
  // next program.
  char* const argv[] = {const_cast<char*>(path->c_str()), nullptr};
  execv(path->c_str(), argv);
  // Saved first, because Resume may change errno.
  const int error = DosErrorFromErrno(errno);
  terminal_.Resume();
  return error;
}

// posix_spawn does not search PATH, so argv[0] must already be a path, such as FindHostProgram
// returns. `exitStatus` has a meaning only when `error` is 0.
CommandResult ExecProgramStarter::RunProgram(const std::vector<std::string>& argv,
                                             std::string_view closingPrompt) {
  if (argv.empty()) return {errnum::kFileNotFound, 0};
  // As while any shell runs a foreground job: keyboard interrupts go to the
  // command, not to us.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Ignored signals stay ignored across an exec. Without these defaults the command would inherit
  // SIG_IGN and Ctrl-C could not stop it.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  terminal_.Suspend();
  if (!closingPrompt.empty()) terminal_.ClearOwnScreen();
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  CommandResult result;
  const int spawned = posix_spawn(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself instead of setting errno.
  if (spawned != 0) {
    result.error = DosErrorFromErrno(spawned);
  } else {
    int status = 0;
    // A signal can interrupt the wait while the command still runs, so EINTR means waiting again.
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        result.error = DosErrorFromErrno(errno);
        break;
      }
    }
    // A command killed by a signal is reported as shells do: SIGKILL, number 9, gives 137.
    if (result.error == 0)
      result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (result.error == 0 && !closingPrompt.empty()) terminal_.WaitKeyOnOwnScreen(closingPrompt);
  terminal_.Resume();
  // Restored only after the terminal is back, so an interrupt cannot strike halfway through.
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

void SetHandOverMark(std::string_view mark) {
  setenv(kHandOverMarkVariable, std::string(mark).c_str(), 1);
}

// nullopt means the mark was never set; reading does not remove it.
std::optional<std::string> HandOverMark() {
  const char* mark = std::getenv(kHandOverMarkVariable);
  if (mark == nullptr) return std::nullopt;
  return std::string(mark);
}

// One path a line: no host path of a lock holds a line feed (DOS names refuse
// control characters, and a drive's root is one line of VERDANO.INI).
void SetHandedOnLocks(const std::vector<std::string>& lockPaths) {
  std::string joined;
  for (const std::string& path : lockPaths) {
    // Such a path would be read back as two.
    if (path.find('\n') != std::string::npos) continue;
    if (!joined.empty()) joined += '\n';
    joined += path;
  }
  // Set even when the list is empty, so that an older list does not reach the next program.
  setenv(kHandedOnLocksVariable, joined.c_str(), 1);
}

std::vector<std::string> HandedOnLocks() {
  const char* joined = std::getenv(kHandedOnLocksVariable);
  std::vector<std::string> paths;
  if (joined == nullptr) return paths;
  std::string_view rest = joined;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    // Skips empty lines; for the last path `end` is npos and substr takes all that is left.
    if (end != 0) paths.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return paths;
}

}  // namespace vd
