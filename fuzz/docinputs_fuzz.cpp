// A hostile answer file and state file loaded together by the document
// program over sound data files, then assembled into the prepared text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/answerset.h"
#include "fuzz/document_run.h"
#include "fuzz/fuzz_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = vd::fuzz::SplitParts(data, size, 2);
  vd::testing::DocumentBuilder doc;
  doc.answers = {"DATE 77-18-84July 18, 1984", "Y", "[1]", "Smith"};
  doc.segments = {{"Will of [4] dated [1]", {}}, {"x", {{3, 1}}}};
  vd::testing::MemoryFiles files;
  doc.WriteTo(files);
  files.Put(doc.documentFile, parts[0]);
  files.Put(vd::QuestionStateFileName(doc.documentFile), parts[1]);
  vd::fuzz::LoadAndPreview(files, doc.documentFile);
  return 0;
}
