// Arbitrary terminal input at arbitrary times: the decoder must neither crash
// nor hold bytes past its deadline, and every event it gives must be well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/keydecode.h"

namespace {

void Check(const std::vector<vd::InputEvent>& events) {
  for (const vd::InputEvent& e : events) {
    const bool mouse = e.kind == vd::EventKind::kMousePress ||
                       e.kind == vd::EventKind::kMouseRelease ||
                       e.kind == vd::EventKind::kMouseMove;
    if (mouse && (e.row < 1 || e.col < 1 || e.button == 0)) std::abort();
    if (e.kind == vd::EventKind::kKey && (e.code == 0 || e.code > 255)) std::abort();
  }
}

}  // namespace

// Input: chunks of [length byte][time step byte][bytes...].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vd::KeyDecoder decoder;
  int64_t now = 0;
  size_t i = 0;
  while (i + 2 <= size) {
    const size_t length = data[i] % 16;
    now += data[i + 1];
    i += 2;
    const size_t take = length < size - i ? length : size - i;
    Check(decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), take), now));
    i += take;
    if (auto deadline = decoder.DeadlineMs(); deadline && *deadline < now) std::abort();
  }
  if (auto deadline = decoder.DeadlineMs()) {
    Check(decoder.Feed({}, *deadline));
    if (decoder.DeadlineMs()) std::abort();
  }
  return 0;
}
