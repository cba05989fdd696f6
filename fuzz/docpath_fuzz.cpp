// Any text as a document's name in the new-document dialog and the picker: the
// name rules alone, then the check against the office's files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/office_dos.h"
#include "menu/docpath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vd::ParsedDocumentName parsed = vd::ParseDocumentName(
      text, "WIL", 'C', [](char drive) { return drive == 'C' ? std::string("\\DOCS") : "\\"; });
  if (parsed.state != vd::kPathNew && parsed.errorText.empty()) std::abort();
  vd::Dos dos(vd::fuzz::OfficeDrives("docpath_fuzz"));
  dos.ChangeDirectory("\\DOCS");
  std::string name(text);
  std::string errorText;
  (void)vd::CheckDocumentPath(dos, name, "*.WIL", errorText,
                              [](int code) { return "error " + std::to_string(code); });
  return 0;
}
