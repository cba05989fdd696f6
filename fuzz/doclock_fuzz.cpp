// A document's lock file as a second workstation reads it, then the text that
// tells who holds it; a lock that reads formats to one that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/answerset.h"
#include "platform/doclock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<vd::DocumentLockOwner> owner = vd::ParseDocumentLock(text);
  if (!owner) return 0;
  const std::optional<vd::DocumentLockOwner> again =
      vd::ParseDocumentLock(vd::FormatDocumentLock(*owner));
  if (!again || !(*again == *owner)) std::abort();
  (void)vd::DocumentInUseText("C:\\DOCS\\SMITH.WIL", *owner);
  return 0;
}
