/*
 * Spawns a program with its output redirected, waits for it and gathers its cost from the clock,
 * the kernel's usage record and the size of the output file. The wall time covers the spawn as
 * well as the run.
 */
#include "bench/child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace vd {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Measure Run(const std::string& dir, const std::vector<std::string>& args,
            const std::string& outPath, const std::string& errPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in this order, so relative output paths would resolve inside
  // dir, while the stat below resolves in the caller's directory. Pass outPath as an absolute
  // path.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Measure m;
  const double start = Now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    m.status = -1;
    return m;
  }
  int status = 0;
  rusage usage{};
  // Reports the usage of this one child, where RUSAGE_CHILDREN would mix in earlier runs.
  wait4(pid, &status, 0, &usage);
  m.seconds = Now() - start;
  m.peakKiB = usage.ru_maxrss;
  const auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  m.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  // A child killed by a signal gets -1, like one that could not start.
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  struct stat st;
  if (stat(outPath.c_str(), &st) == 0) m.bytes = st.st_size;
  posix_spawn_file_actions_destroy(&actions);
  return m;
}

}  // namespace vd
