// The library compiler's reader: any text as a document source, compiled with
// every check, the path check included.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vd::Diagnostics diagnostics;
  if (std::optional<vd::DocumentSource> source =
          vd::ParseDocumentSource("fuzz.yaml", text, diagnostics)) {
    (void)vd::CompileDocument(*source, diagnostics);
  }
  (void)diagnostics.Text();
  return 0;
}
