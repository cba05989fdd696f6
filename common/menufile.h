#pragma once
// The menu files: GROUP0.MNU lists the categories in entries of 16 lines,
// GROUP1.MNU to GROUP4.MNU the documents of each category in entries of 18.

#include <string>
#include <vector>

namespace vd {

constexpr int kCategoryEntryLines = 16;
constexpr int kDocumentEntryLines = 18;
constexpr int kMaxCategories = 4;
// The lines of an entry: its title (line 1) and description (lines 2 to 15);
// a document's entry then names its kind's base name and its documents' file
// pattern.
constexpr int kEntryTitleLine = 1;
constexpr int kEntryBaseNameLine = 16;
constexpr int kEntryFileSpecLine = 17;

// GROUPn.MNU: n = 0 the categories, 1 to kMaxCategories the documents of one.
std::string MenuFileName(int n);
// The document list window runs from row 7 to entries + 8 and must end above
// the status line.
constexpr int kMaxDocumentEntries = 16;
constexpr int kDescriptionLines = 14;
constexpr int kDescriptionWidth = 33;

struct MenuFile {
  std::vector<std::string> lines;  // the file's lines, line 1 first
  int entrySize = kCategoryEntryLines;
  int entries = 0;

  // Line `n` (1-based) of entry `entry` (1-based); empty past the end of the file.
  const std::string& Line(int entry, int n) const;
  // Line 1 of every entry.
  std::vector<std::string> Titles() const;
  // Lines 2 to 15 of an entry.
  std::vector<std::string> Description(int entry) const;
};

// Entries = line count / entry size, rounded to the nearest whole number (a
// stray line or two does not lose or invent an entry), at most `maxEntries`.
MenuFile ParseMenuFile(std::vector<std::string> lines, int entrySize, int maxEntries);

}  // namespace vd
