#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/segcode.h"

// Decodes any bytes; whatever decodes completely must encode back to a file that
// decodes to the same text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  if (!vd::DecodeSegmentText(bytes, text)) return 0;
  std::string again;
  if (!vd::DecodeSegmentText(vd::EncodeSegmentText(text), again) || again != text) std::abort();
  std::string plain;
  int line = 0;
  if (!vd::PlainToSegmentText(vd::SegmentTextToPlain(text), plain, line) || plain != text) {
    std::abort();
  }
  return 0;
}
