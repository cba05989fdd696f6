// Preloaded into a program under test: counts the calls that change files in
// one folder (creating, writing, syncing, renaming, removing) and kills the
// program with SIGKILL at the chosen one, as a power cut or kill -9 would.
//   VD_KILL_PROGRAM  the program's short name; other programs are left alone
//   VD_KILL_MATCH    the part of a path that marks the folder's files
//   VD_KILL_AT       the call to die at (1 = the first); 0 only counts
//   VD_KILL_COUNT    a file that gets the number of calls counted so far

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

int calls = 0;

bool Active() {
  const char* program = getenv("VD_KILL_PROGRAM");
  return program != nullptr && strcmp(program, program_invocation_short_name) == 0;
}

bool Matches(const char* path) {
  const char* match = getenv("VD_KILL_MATCH");
  return path != nullptr && match != nullptr && *match != '\0' && strstr(path, match) != nullptr;
}

bool FdMatches(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return Matches(path);
}

// One more call on the folder: dies before it when it is the chosen one.
void Count() {
  const int saved = errno;
  ++calls;
  if (const char* file = getenv("VD_KILL_COUNT")) {
    const std::string text = std::to_string(calls) + "\n";
    using OpenFn = int (*)(const char*, int, ...);
    static auto realOpen = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "open"));
    using WriteFn = ssize_t (*)(int, const void*, size_t);
    static auto realWrite = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
    const int fd = realOpen(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      realWrite(fd, text.data(), text.size());
      close(fd);
    }
  }
  const char* at = getenv("VD_KILL_AT");
  if (at != nullptr && atoi(at) == calls) raise(SIGKILL);
  errno = saved;
}

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// A creation in the folder counts; the mode is there only with O_CREAT.
int OpenCounted(int (*real)(const char*, int, ...), const char* path, int flags, va_list args) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    mode = static_cast<mode_t>(va_arg(args, int));
    if (Active() && Matches(path)) Count();
  }
  return real(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const int fd = OpenCounted(real, path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const int fd = OpenCounted(real, path, flags, args);
  va_end(args);
  return fd;
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd > 2 && Active() && FdMatches(fd)) Count();
  return real(fd, buffer, count);
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  if (Active() && FdMatches(fd)) Count();
  return real(fd);
}

int rename(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  if (Active() && (Matches(from) || Matches(to))) Count();
  return real(from, to);
}

int unlink(const char* path) {
  static auto real = Next<int (*)(const char*)>("unlink");
  if (Active() && Matches(path)) Count();
  return real(path);
}

}  // extern "C"
