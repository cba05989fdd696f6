// Menu files of any content: the entries, titles and descriptions the menus show.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/menufile.h"
#include "toolkit/fastfile.h"
#include "toolkit/strrest.h"

// Parses the same bytes once for each entry size and aborts, which the fuzzer reports as a crash,
// when the entry count leaves its range, differs from the number of titles, or an entry's
// description has the wrong number of lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view buffer(reinterpret_cast<const char*>(data), size);
  for (const int entrySize : {vd::kCategoryEntryLines, vd::kDocumentEntryLines}) {
    const vd::MenuFile menu =
        vd::ParseMenuFile(vd::SplitLines(buffer), entrySize, vd::kMaxDocumentEntries);
    if (menu.entries < 0 || menu.entries > vd::kMaxDocumentEntries) std::abort();
    if (static_cast<int>(menu.Titles().size()) != menu.entries) std::abort();
    // Entries are numbered from 1, so a menu with none skips the loop.
    for (int entry = 1; entry <= menu.entries; ++entry) {
      if (menu.Description(entry).size() != vd::kDescriptionLines) std::abort();
      (void)vd::TrimBlanks(menu.Line(entry, entrySize - 1));
    }
  }
  return 0;
}
