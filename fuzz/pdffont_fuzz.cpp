#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pdf.h"

// The check of a font file before the PDF library reads it: any bytes, within bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vd::IsUsableTrueTypeFont(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
