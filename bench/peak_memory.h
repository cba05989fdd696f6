#pragma once
// The peak memory of a running process as the kernel reports it.

#include <sys/types.h>

#include <fstream>
#include <string>

namespace vd {

// VmHWM of process `pid` in KiB, -1 when it cannot be read.
inline long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace vd
