// A save journal as any reader finds it beside an answer pair, and a file name
// as the removal of dead temporary files reads it. A journal that reads formats
// to one that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/savejournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string folder = "/office/DOCS";
  if (const std::optional<vd::SaveJournal> journal = vd::ParseSaveJournal(text, folder)) {
    const std::optional<vd::SaveJournal> again =
        vd::ParseSaveJournal(vd::FormatSaveJournal(*journal, folder), folder);
    if (!again || again->entries.size() != journal->entries.size()) std::abort();
    for (size_t i = 0; i < journal->entries.size(); ++i) {
      if (again->entries[i].temp != journal->entries[i].temp ||
          again->entries[i].target != journal->entries[i].target)
        std::abort();
    }
  }
  (void)vd::ParseTemporaryName(text.substr(0, 64));
  return 0;
}
