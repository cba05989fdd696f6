#pragma once
// The document program's road over files in memory: its inputs loaded, the
// header scanned, and the prepared text assembled.
#include <memory>
#include <string>

#include "document/docdata.h"
#include "document/layout.h"
#include "tests/document/fixture.h"

namespace vd::fuzz {

inline void LoadAndPreview(testing::MemoryFiles& files, const std::string& documentFile) {
  DocumentEngine engine(files, {});
  if (LoadDocumentInputs(engine, {documentFile, "KTR"}) != RunResult::kDone) return;
  if (ScanHeader(engine) != RunResult::kDone) return;
  engine.output = std::make_unique<StringSink>();
  GenerateDocument(engine, PreviewLayout());
}

}  // namespace vd::fuzz
