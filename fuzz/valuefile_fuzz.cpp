/*
 * Reads arbitrary bytes as strings and as numbers in both field layouts, then as a configuration
 * that must survive being written and read again.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/config.h"
#include "common/valuefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const vd::FieldLayout layout :
       {vd::FieldLayout::kFreeFormat, vd::FieldLayout::kOnePerLine}) {
    // Each pass starts a new reader, so strings and numbers are both read from the first byte.
    vd::ValueReader strings(text, layout);
    while (strings.ReadString()) {
    }
    vd::ValueReader numbers(text, layout);
    while (numbers.ReadInt()) {
    }
  }
  // A configuration that reads must read back the same after it is written again.
  vd::ProgramConfig config;
  int error = 0;
  if (vd::ParseConfig(text, vd::kAllConfigFields, config, error)) {
    vd::ProgramConfig again;
    const std::string written = vd::FormatConfig(config);
    // The written texts are compared, which needs no comparison of the structures.
    if (!vd::ParseConfig(written, vd::kAllConfigFields, again, error) ||
        vd::FormatConfig(again) != written) {
      __builtin_trap();
    }
  }
  return 0;
}
