// The library compiler's reader: any text as a document source, compiled with
// every check, the path check included, and as an answer script.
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
  if (std::optional<vd::AnswerScriptSource> script =
          vd::ParseAnswerScript("fuzz.answers.yaml", text, diagnostics)) {
    std::string value;
    for (const vd::AnswerScriptSource::Answer& a : script->answers) {
      (void)vd::SourceToCp437(a.value, "the answer", value, diagnostics);
    }
  }
  (void)diagnostics.Text();
  return 0;
}
