// Free input as a number or date answer, and the stored date form of what is
// accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "interview/answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vd::CheckNumber(text);
  // The current year as the interview gives it, in any century.
  const int currentYear = 1980 + static_cast<int>(size % 200);
  const vd::DateCheck date = vd::CheckDate(text, currentYear);
  if (date.valid) {
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) std::abort();
    if (!text.empty() && text.size() <= 99) {
      const std::string stored = vd::FormatStoredDate(text, date);
      if (vd::StoredDateEntry(stored) != text) std::abort();
    }
  }
  (void)vd::StoredDateEntry(text);
  return 0;
}
