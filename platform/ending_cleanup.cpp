/*
 * Keeps a fixed table of host paths to unlink when a signal ends the program. The two registering
 * functions fill a free slot through Watch, KeepOnEndingSignal frees it again, and
 * RemoveFilesOnEnding walks the table from the signal handler. The slots are static arrays because
 * that walk must not allocate.
 */
#include "platform/ending_cleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace vd {
namespace {

constexpr size_t kMaxExpectedBytes = 512;

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[4096] = {};
  bool checked = false;  // removed only while it holds `expected`
  size_t expectedLength = 0;
  char expected[kMaxExpectedBytes] = {};
};
Slot gSlots[kMaxEndingCleanupFiles];

bool Watch(const std::string& hostPath, const std::string_view* bytes) {
  // The path needs room for its terminating zero, so 4095 bytes is the longest accepted.
  if (hostPath.empty() || hostPath.size() >= sizeof(Slot::path)) return false;
  if (bytes != nullptr && bytes->size() > kMaxExpectedBytes) return false;
  for (Slot& slot : gSlots) {
    if (slot.used) continue;
    std::memcpy(slot.path, hostPath.c_str(), hostPath.size() + 1);
    slot.checked = bytes != nullptr;
    slot.expectedLength = bytes != nullptr ? bytes->size() : 0;
    if (bytes != nullptr) std::memcpy(slot.expected, bytes->data(), bytes->size());
    slot.used = 1;  // only once the slot is whole
    return true;
  }
  return false;
}

// Async-signal-safe.
bool StillHolds(const Slot& slot) {
  // A symbolic link fails to open and so is kept; O_NONBLOCK stops a pipe under this name from
  // hanging the handler.
  const int fd = open(slot.path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  // One byte beyond the longest expected content, so a file grown to 513 bytes or more fails the
  // length comparison.
  char bytes[kMaxExpectedBytes + 1];
  size_t length = 0;
  while (length < sizeof bytes) {
    const ssize_t n = read(fd, bytes + length, sizeof bytes - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<size_t>(n);
  }
  close(fd);
  return length == slot.expectedLength && std::memcmp(bytes, slot.expected, length) == 0;
}

}  // namespace

bool RemoveOnEndingSignal(const std::string& hostPath) {
  return Watch(hostPath, nullptr);
}

bool RemoveOnEndingSignalIfUnchanged(const std::string& hostPath, std::string_view bytes) {
  return Watch(hostPath, &bytes);
}

void KeepOnEndingSignal(const std::string& hostPath) {
  for (Slot& slot : gSlots) {
    if (slot.used && hostPath == slot.path) slot.used = 0;
  }
}

void RemoveFilesOnEnding() {
  for (Slot& slot : gSlots) {
    if (!slot.used) continue;
    // Cleared before the file is touched, so a nested call passes over this slot.
    slot.used = 0;
    if (!slot.checked || StillHolds(slot)) unlink(slot.path);
  }
}

}  // namespace vd
