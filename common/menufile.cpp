/*
 * Cuts a flat list of lines into entries of a fixed size by arithmetic alone. ParseMenuFile counts
 * the entries and keeps the lines; Titles and Description then fetch theirs through Line, where
 * the bounds are checked.
 */
#include "common/menufile.h"

#include <algorithm>

namespace vd {

std::string MenuFileName(int n) {
  return "GROUP" + std::to_string(n) + ".MNU";
}

const std::string& MenuFile::Line(int entry, int n) const {
  static const std::string kEmpty;
  const long index = static_cast<long>(entry - 1) * entrySize + (n - 1);
  if (entry < 1 || n < 1 || index >= static_cast<long>(lines.size())) return kEmpty;
  return lines[static_cast<size_t>(index)];
}

std::vector<std::string> MenuFile::Titles() const {
  std::vector<std::string> titles;
  titles.reserve(static_cast<size_t>(entries));
  for (int e = 1; e <= entries; ++e) titles.push_back(Line(e, kEntryTitleLine));
  return titles;
}

std::vector<std::string> MenuFile::Description(int entry) const {
  std::vector<std::string> description;
  description.reserve(kDescriptionLines);
  for (int n = 2; n < 2 + kDescriptionLines; ++n) description.push_back(Line(entry, n));
  return description;
}

MenuFile ParseMenuFile(std::vector<std::string> lines, int entrySize, int maxEntries) {
  MenuFile menu;
  // At least 1, because the rounding below divides by it.
  menu.entrySize = std::max(entrySize, 1);
  const long count = static_cast<long>(lines.size());
  // Nearest whole number, halves rounded up.
  const long entries = (2 * count + menu.entrySize) / (2L * menu.entrySize);
  // With entries of 16 lines, 39 lines give 94 / 32 = 2 entries and 40 give 96 / 32 = 3; the
  // missing lines of the third read as empty.
  menu.entries = static_cast<int>(std::min<long>(entries, std::max(maxEntries, 0)));
  menu.lines = std::move(lines);
  return menu;
}

}  // namespace vd
