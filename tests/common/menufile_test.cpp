#include "common/menufile.h"

#include <gtest/gtest.h>

#include "toolkit/strrest.h"

namespace vd {
namespace {

std::vector<std::string> Lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

TEST(MenuFileTest, EntriesAreTheLineCountOverTheEntrySizeRounded) {
  struct Case {
    int lines, size, max, entries;
  } cases[] = {
      {37, 18, 16, 2},        // two entries and a stray line
      {35, 18, 16, 2},        // the last line of the last entry missing
      {26, 18, 16, 1},        // less than half an entry more
      {27, 18, 16, 2},        // half an entry rounds up
      {64, 16, 99, 4},        // the category menu
      {0, 16, 99, 0},         // empty file
      {18 * 20, 18, 16, 16},  // only the first 16 document entries
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseMenuFile(Lines(c.lines), c.size, c.max).entries, c.entries) << c.lines;
  }
}

TEST(MenuFileTest, EntryLinesTitlesAndDescriptions) {
  const MenuFile menu = ParseMenuFile(Lines(35), kDocumentEntryLines, kMaxDocumentEntries);
  EXPECT_EQ(menu.Titles(), (std::vector<std::string>{"L1", "L19"}));
  EXPECT_EQ(menu.Line(2, 16), "L34");
  EXPECT_EQ(menu.Line(2, 17), "L35");
  EXPECT_EQ(menu.Line(2, 18), "");  // past the end of the file
  EXPECT_EQ(menu.Line(3, 1), "");
  const std::vector<std::string> description = menu.Description(2);
  ASSERT_EQ(description.size(), 14u);
  EXPECT_EQ(description.front(), "L20");
  EXPECT_EQ(description.back(), "L33");
}

TEST(MenuFileTest, TrimBlanksRemovesBlanksAtBothEndsOnly) {
  EXPECT_EQ(TrimBlanks("  *.WIL  "), "*.WIL");
  EXPECT_EQ(TrimBlanks(" A B "), "A B");
  EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
}  // namespace vd
