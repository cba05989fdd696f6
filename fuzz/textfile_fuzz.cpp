// Line splitting of whole text files (menu files and the like) on arbitrary bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/fastfile.h"
#include "toolkit/strrest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view buffer(reinterpret_cast<const char*>(data), size);
  const size_t end = vd::TextEnd(buffer);
  if (end > size) std::abort();
  const std::string_view text = buffer.substr(0, end);

  const std::vector<std::string> lines = vd::SplitLines(buffer);
  if (static_cast<size_t>(vd::CountLines(text)) != lines.size()) std::abort();

  // The bytes counter adds the lengths found by walking the text and later loses the size of each
  // split line, so it ends at 0 when both ways agree.
  size_t offset = 0, walked = 0, bytes = 0;
  while (offset < text.size()) {
    const size_t before = offset;
    bytes += vd::NextLineLength(text, offset);
    // A step that does not advance would loop for ever.
    if (offset <= before || offset > text.size()) std::abort();
    ++walked;
  }
  if (walked != lines.size()) std::abort();
  for (const std::string& line : lines) {
    if (line.find('\r') != std::string::npos) std::abort();
    bytes -= line.size();
  }
  if (bytes != 0) std::abort();

  // Joining the lines again and splitting gives the same lines.
  const std::string joined = vd::CopyLinesOut(lines);
  if (static_cast<int64_t>(joined.size()) != vd::TotalLength(lines)) std::abort();
  if (vd::SplitLines(joined) != lines) std::abort();

  // Half as many slots as lines checks that copying stops when the list is full.
  std::vector<std::string> list(lines.size() / 2);
  if (vd::CopyLinesIn(text, list) != list.size()) std::abort();

  if (!lines.empty()) {
    // The reference keeps the temporary substring alive to the end of this block.
    const std::string& pattern = lines.front().substr(0, 4);
    const int matches = vd::CountMatches(text, pattern);
    // Matches may not overlap: a pattern of 4 fits at most 5 times in 20 bytes. An empty pattern
    // counts as length 1.
    if (matches < 0 || static_cast<size_t>(matches) * std::max<size_t>(pattern.size(), 1) > size)
      std::abort();
    const int at = vd::FindBackward(text, pattern, static_cast<int>(size / 2));
    if (at < 0 || static_cast<size_t>(at) > size) std::abort();
    const std::string centred = vd::CenterText(lines.back(), 80);
    if (lines.back().size() <= 78 && centred.size() != 80) std::abort();
  }
  return 0;
}
