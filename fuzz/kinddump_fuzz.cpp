// A kind's nine data files as `verdano-lib dump` reads them back, then shown
// as a source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_parts.h"
#include "library/dump.h"
#include "library/kindfiles.h"

// Cuts the input into one part per data file suffix and serves the parts to the reader by name
// from memory. A set the reader refuses ends the run; an accepted one is dumped both with a menu
// entry and without.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kFiles = std::size(vd::kDataFileSuffixes);
  const std::vector<std::string> parts = vd::fuzz::SplitParts(data, size, kFiles);
  const vd::DataFileReader read = [&](const std::string& name) -> std::optional<std::string> {
    for (size_t i = 0; i < kFiles; ++i) {
      if (name == std::string("KIND.") + vd::kDataFileSuffixes[i]) return parts[i];
    }
    // A name outside the set reads as no file, while a part the input lacks is still served, as an
    // empty file.
    return std::nullopt;
  };
  std::string problem;
  const std::optional<vd::CompiledKind> kind = vd::ReadKindDataFiles(read, "KIND.", problem);
  if (!kind) return 0;
  const vd::KindMenuEntry entry{"Title", {"one", "two"}, "*.KND"};
  (void)vd::DumpKind(*kind, &entry);
  (void)vd::DumpKind(*kind, nullptr);
  return 0;
}
