// Hand-over files of reused answers of any content: read for the document and
// password they were written for, they give back what was written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/reuse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view buffer(reinterpret_cast<const char*>(data), size);
  const std::vector<vd::ReusedAnswer> answers =
      vd::ParseReuseFile(buffer, "C:\\NEW.LSE", "PW", "KTR");
  for (const vd::ReusedAnswer& a : answers) {
    if (a.name.size() > buffer.size() || a.answer.size() > buffer.size()) std::abort();
  }
  return 0;
}
