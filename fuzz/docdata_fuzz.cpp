#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/answerset.h"
#include "fuzz/document_run.h"

// The header block and condition table readers, then a preview of whatever they
// accepted. The first byte splits the input into the segment text file and the
// segment table file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t split = size > 1 ? data[0] % size : 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  vd::testing::DocumentBuilder doc;
  doc.answers = {"DATE 77-18-84July 18, 1984", "Y", "[1]"};
  doc.segments = {{"x", {}}};
  vd::testing::MemoryFiles files;
  doc.WriteTo(files);
  files.Put("C:\\DATA\\WILL.4", std::string(rest.substr(0, split)));
  files.Put("C:\\DATA\\WILL.5", std::string(rest.substr(split)));
  vd::fuzz::LoadAndPreview(files, doc.documentFile);
  return 0;
}
