/*
 * Turns a saved document into text through the document engine: load its inputs, scan the header,
 * then generate, stopping at the first step that does not finish. Failures reach the caller's
 * string through a hook, one line each.
 */
#include "library/preview.h"

#include <memory>
#include <optional>

#include "common/errors.h"
#include "document/docdata.h"
#include "document/layout.h"

namespace vd {

std::string ToolErrorText(int error) {
  if (std::optional<std::string> text = DocumentErrorText(error)) return *text;
  return "error " + std::to_string(error);
}

bool RenderSavedDocument(DocumentFileAccess& files, const std::string& document,
                         std::string_view passwordKey, const LayoutSettings& settings,
                         OutputSink& out, std::string& err) {
  EngineHooks hooks;
  hooks.report = [&err](const Failure& f) {
    err += f.text + (f.reason.empty() ? ToolErrorText(f.error) : f.reason) +
           (f.file.empty() ? "" : " (" + f.file + ")") + "\n";
  };
  DocumentEngine engine(files, std::move(hooks));
  if (LoadDocumentInputs(engine, {document, std::string(passwordKey)}) != RunResult::kDone ||
      ScanHeader(engine) != RunResult::kDone) {
    return false;
  }
  // The sink is attached only now, so a failed load or header scan leaves `out` without a byte.
  engine.output = std::make_unique<BorrowedSink>(out);
  return GenerateDocument(engine, settings) == RunResult::kDone;
}

}  // namespace vd
