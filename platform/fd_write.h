#pragma once
// Writing a whole buffer to a host descriptor: files, pipes and the terminal.
// Async-signal-safe (only write() and errno), so the terminal's emergency
// restore may use it.

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace vd {

// False when a write fails; errno says why (EIO when nothing could be written).
inline bool WriteAllToFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace vd
