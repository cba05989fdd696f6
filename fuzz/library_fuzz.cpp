// library.yaml and the document sources it names, compiled as `verdano-lib
// build` does: the first part is the library file, each further path it names
// is served the next part in the order asked.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/fuzz_parts.h"
#include "library/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = vd::fuzz::SplitParts(data, size, 4);
  std::map<std::string, size_t> served;
  const vd::SourceFileReader read = [&](const std::string& path,
                                        std::string& reason) -> std::optional<std::string> {
    if (path == "lib/library.yaml") return parts[0];
    auto it = served.find(path);
    if (it == served.end()) it = served.emplace(path, 1 + served.size()).first;
    if (it->second >= parts.size()) {
      reason = "no such file";
      return std::nullopt;
    }
    return parts[it->second];
  };
  vd::Diagnostics diagnostics;
  (void)vd::CompileLibrary("lib/library.yaml", read, diagnostics);
  (void)diagnostics.Text();
  return 0;
}
