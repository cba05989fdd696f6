/*
 * Gathers a descriptor's remaining bytes block by block, dropping what it has when a read fails or
 * the size limit is passed.
 */
#include "platform/fd_read.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos.h"

namespace vd {

std::optional<std::string> ReadFdToEnd(int fd, int& error) {
  std::string data;
  char block[65536];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = DosErrorFromErrno(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    // Tested before appending: exactly 16 MiB passes, one byte more fails.
    if (static_cast<int64_t>(data.size()) + n > kMaxWholeFileBytes) {
      error = errnum::kOutOfStringSpace;
      return std::nullopt;
    }
    data.append(block, static_cast<size_t>(n));
  }
  error = 0;
  return data;
}

}  // namespace vd
