// The authors' plain segment text: what reads is coded and decoded again to the
// same text, and its plain form reads back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/segcode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view plain(reinterpret_cast<const char*>(data), size);
  std::string text;
  int faultLine = 0;
  std::string fault;
  if (!vd::PlainToSegmentText(plain, text, faultLine, &fault)) {
    if (faultLine < 1 || fault.empty()) std::abort();
    return 0;
  }
  std::string back;
  if (!vd::PlainToSegmentText(vd::SegmentTextToPlain(text), back, faultLine) || back != text)
    std::abort();
  return 0;
}
