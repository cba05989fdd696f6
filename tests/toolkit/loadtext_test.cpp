/*
 * Loads text files through the DOS layer from a temporary host directory and checks the resulting
 * lists and error codes. Loading takes two steps: LoadTextFile fills a block and returns the line
 * count, then SplitLines copies the block into a list the caller has sized from that count. A
 * failed load returns 0 and leaves the block invalid, so the reason has to be read from
 * LastDosError.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "toolkit/fastfile.h"

namespace vd {
namespace {

using Lines = std::vector<std::string>;

class LoadTextFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }

  // Loads and splits into a list as long as the line count, as the menus do.
  Lines Load(const std::string& name, int& count) {
    TextBlock block;
    count = LoadTextFile(dos_, name, block);
    Lines lines(static_cast<size_t>(count));
    if (block.valid) SplitLines(dos_, block, lines);
    // The one-step reader must give the same lines, and must replace what the list held before.
    Lines again = {"stale"};
    EXPECT_EQ(ReadTextLines(dos_, name, again), dos_.LastDosError());
    EXPECT_EQ(again, lines);
    return lines;
  }

  // Declared before dos_, whose drive map is built from this directory's path.
  testing::TempDir dir_;
  Dos dos_{DriveMap::Default(dir_.path())};
};

TEST_F(LoadTextFileTest, FilesBecomeLists) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"Wills\r\nLeases\r\n", {"Wills", "Leases"}},
      {"Wills\r\nLeases", {"Wills", "Leases"}},          // no line end after the last
      {"Wills\r\nLeases\r\n\x1a", {"Wills", "Leases"}},  // end-of-file character
      {"\r\n", {""}},
      {std::string("a\r\n\x1a\0\0", 6), {"a"}},
      {"Wills\nLeases\n", {"Wills", "Leases"}},  // line feeds alone, as host editors write
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"\n\n", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    Write("GROUP1.MNU", c.bytes);
    int count = -1;
    EXPECT_EQ(Load("GROUP1.MNU", count), c.lines);
    EXPECT_EQ(count, static_cast<int>(c.lines.size()));
    EXPECT_EQ(dos_.LastDosError(), 0);
  }
}

TEST_F(LoadTextFileTest, EmptyAndMissingFiles) {
  Write("EMPTY.MNU", "");
  TextBlock block;
  // An empty and a missing file give the same count and an invalid block; only the error code
  // differs.
  EXPECT_EQ(LoadTextFile(dos_, "EMPTY.MNU", block), 0);
  EXPECT_EQ(dos_.LastDosError(), textfile_error::kEmpty);
  EXPECT_FALSE(block.valid);

  EXPECT_EQ(LoadTextFile(dos_, "MISSING.MNU", block), 0);
  EXPECT_EQ(dos_.LastDosError(), 53);
  EXPECT_FALSE(block.valid);
  Lines list(3, "keep");
  // Splitting an invalid block is allowed: it copies nothing and leaves the list alone.
  EXPECT_EQ(SplitLines(dos_, block, list), 0);
  EXPECT_EQ(list, Lines(3, "keep"));
}

TEST_F(LoadTextFileTest, ListTooShortCopiesNothing) {
  Write("GROUP0.MNU", "a\r\nb\r\nc\r\n");
  TextBlock block;
  // The file was written in capitals, so the lookup ignores case.
  ASSERT_EQ(LoadTextFile(dos_, "group0.mnu", block), 3);
  Lines list(2, "keep");
  // Three lines do not fit into two entries, and the list is left whole instead of being filled
  // with the first two. The block is gone afterwards, so another try has to load the file again.
  EXPECT_EQ(SplitLines(dos_, block, list), 0);
  EXPECT_EQ(dos_.LastDosError(), textfile_error::kListTooShort);
  EXPECT_EQ(list, Lines(2, "keep"));
  EXPECT_FALSE(block.valid);  // released either way
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

TEST_F(LoadTextFileTest, RefusesWhatIsNotARegularFileOrTooLarge) {
  ASSERT_EQ(mkfifo((dir_.path() + "/PIPE.MNU").c_str(), 0600), 0);  // would block an open
  TextBlock block;
  EXPECT_EQ(LoadTextFile(dos_, "PIPE.MNU", block), 0);
  EXPECT_EQ(dos_.LastDosError(), 75);
  EXPECT_FALSE(block.valid);

  // One byte over the limit is enough to be refused, with an error of its own.
  Write("HUGE.MNU", std::string(static_cast<size_t>(kMaxWholeFileBytes) + 1, 'x'));
  EXPECT_EQ(LoadTextFile(dos_, "HUGE.MNU", block), 0);
  EXPECT_EQ(dos_.LastDosError(), textfile_error::kTooLarge);
  EXPECT_FALSE(block.valid);
}

}  // namespace
}  // namespace vd
