#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/valuefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vd::ValueReader strings(text);
  while (strings.ReadString()) {
  }
  vd::ValueReader numbers(text);
  while (numbers.ReadInt()) {
  }
  return 0;
}
