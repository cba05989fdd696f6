// Any text as a `when:` condition, deep nesting included (the target is run
// with a large -max_len). A name is question 1 to 40 by its first letter, or
// "q7" question 7. What parses formats to an expression of the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/condition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const vd::ConditionNameCheck names = [](std::string_view name, int, std::string&) {
    if (name.size() > 1 && name.size() <= 3 && name[0] == 'q' &&
        name.find_first_not_of("0123456789", 1) == std::string_view::npos) {
      const int q = std::stoi(std::string(name.substr(1)));
      if (q >= 1 && q <= 40) return std::optional<int>(q);
    }
    return std::optional<int>(1 + static_cast<unsigned char>(name[0]) % 40);
  };
  vd::ConditionError error;
  const std::optional<vd::Condition> c = vd::ParseCondition(text, names, error);
  if (!c) {
    if (error.offset > text.size() || error.message.empty()) std::abort();
    return 0;
  }
  const std::string again = vd::FormatCondition(*c, [](int q) { return "q" + std::to_string(q); });
  const std::optional<vd::Condition> back = vd::ParseCondition(again, names, error);
  if (!back || *back != *c) std::abort();
  return 0;
}
