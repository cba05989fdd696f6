#include "platform/ending_cleanup.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace vd {
namespace {

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[4096] = {};
};
Slot gSlots[kMaxEndingCleanupFiles];

}  // namespace

bool RemoveOnEndingSignal(const std::string& hostPath) {
  if (hostPath.empty() || hostPath.size() >= sizeof(Slot::path)) return false;
  for (Slot& slot : gSlots) {
    if (slot.used) continue;
    std::memcpy(slot.path, hostPath.c_str(), hostPath.size() + 1);
    slot.used = 1;  // only once the path is whole
    return true;
  }
  return false;
}

void KeepOnEndingSignal(const std::string& hostPath) {
  for (Slot& slot : gSlots) {
    if (slot.used && hostPath == slot.path) slot.used = 0;
  }
}

void RemoveFilesOnEnding() {
  for (Slot& slot : gSlots) {
    if (!slot.used) continue;
    slot.used = 0;
    unlink(slot.path);
  }
}

}  // namespace vd
