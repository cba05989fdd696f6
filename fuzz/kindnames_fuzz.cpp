// Names files of any content: a list read back formats to a file that reads
// back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/kindnames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view buffer(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const std::optional<vd::KindNames> names = vd::ParseKindNames(buffer, problem);
  if (!names) return 0;
  if (names->versions.empty()) std::abort();
  const std::optional<vd::KindNames> again =
      vd::ParseKindNames(vd::FormatKindNames(*names), problem);
  if (!again || again->versions.size() != names->versions.size()) std::abort();
  for (size_t v = 0; v < names->versions.size(); ++v) {
    if (again->versions[v].questions != names->versions[v].questions) std::abort();
  }
  return 0;
}
