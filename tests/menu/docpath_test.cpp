/*
 * Checks how a typed document name becomes a full DOS path, first as text alone and then against
 * entries on disk. The text half runs the parser with a fixed current drive and directory, so its
 * results depend on no files. The disk half maps drive C to a scratch directory prepared before
 * each test, then calls the path check, which may rewrite the name in place and reports through a
 * state and an error text.
 */
#include "menu/docpath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace vd {
namespace {

// The callback supplies each drive's current directory: \CLIENTS on C, the root elsewhere. So
// "SMITH" gives C:\CLIENTS\SMITH.WIL, but "D:SMITH" gives D:\SMITH.WIL.
ParsedDocumentName Parse(std::string_view name) {
  return ParseDocumentName(name, "WIL", 'C', [](char drive) {
    return drive == 'C' ? std::string("\\CLIENTS") : std::string("\\");
  });
}

TEST(DocumentNameTest, RulesOfTheName) {
  // errorOrFull holds the expected full name when state is kPathNew and the expected error text
  // for the other states.
  struct Case {
    const char* name;
    int state;
    const char* errorOrFull;
  } cases[] = {
      {"C:\\CLIENTS\\SMITH", kPathNew, "C:\\CLIENTS\\SMITH.WIL"},      // the kind's extension
      {"C:\\CLIENTS\\SMITH.WIL", kPathNew, "C:\\CLIENTS\\SMITH.WIL"},  // the same name
      {"C:\\CLIENTS\\SMITH.wil", kPathNew, "C:\\CLIENTS\\SMITH.wil"},
      {"C:\\CLIENTS\\SMITH.DOC", kPathRefused, "Invalid file extension"},
      {"C:\\CLIENTS\\SMITH.", kPathRefused, "Invalid file extension"},
      {"C:\\CLIENTS\\SM.IT.WIL", kPathBadName, "Invalid filename"},  // two full stops
      {"C:\\ABCDEFGHIJKLM", kPathBadName, "Invalid filename"},       // last part of 14
      {"C:\\ABCDEFGH.WIL", kPathNew, "C:\\ABCDEFGH.WIL"},            // last part of 13
      {"C:\\ABCDEFGHIJKL\\X", kPathRefused, "Invalid pathname"},     // directory of 12
      {"C:\\ABCDEFGHIJK\\X", kPathNew, "C:\\ABCDEFGHIJK\\X.WIL"},    // directory of 11
      {"C:\\A\\\\X", kPathRefused, "Invalid pathname"},              // empty directory
      {"C:\\CLIENTS\\SMITH JR", kPathBadName, "Invalid character in filename"},
      {"C:\\CLIENTS\\SM*TH", kPathBadName, "Invalid character in filename"},
      {"C:\\CLIENTS\\SM?TH", kPathBadName, "Invalid character in filename"},
      {"C:\\CLIENTS/../../ETC\\X", kPathBadName, "Invalid character in filename"},
      {"C:\\A:B", kPathBadName, "Invalid character in filename"},
      {"SMITH", kPathNew, "C:\\CLIENTS\\SMITH.WIL"},  // current drive and directory
      {"D:SMITH", kPathNew, "D:\\SMITH.WIL"},         // current directory of drive D
      {"\\SMITH", kPathNew, "C:\\SMITH.WIL"},         // current drive, one colon
      {"A:\\DOCS\\", kPathNew, "A:\\DOCS\\"},         // a directory
      {"C:\\", kPathNew, "C:\\"},                     // a root
  };
  for (const Case& c : cases) {
    const ParsedDocumentName parsed = Parse(c.name);
    EXPECT_EQ(parsed.state, c.state) << c.name;
    // At this stage kPathNew means only that the text is acceptable; directories and roots get it
    // too, and are told apart by the flags checked below.
    if (c.state == kPathNew) {
      EXPECT_EQ(parsed.fullName, c.errorOrFull) << c.name;
    } else {
      EXPECT_EQ(parsed.errorText, c.errorOrFull) << c.name;
    }
  }
  EXPECT_TRUE(Parse("A:\\DOCS\\").isDirectory);
  EXPECT_FALSE(Parse("A:\\DOCS\\").isRoot);
  EXPECT_TRUE(Parse("C:\\").isRoot);
  EXPECT_FALSE(Parse("C:\\X").isDirectory);
}

TEST(DocumentNameTest, KindExtensionAndDocumentDirectory) {
  EXPECT_EQ(KindExtension("*.WIL"), "WIL");
  EXPECT_EQ(KindExtension("*"), "");
}

// The file-system half, over a drive map on a temporary directory.
class CheckDocumentPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "CLIENTS");
    std::ofstream(root / "CLIENTS" / "SMITH.WIL") << "x\r\n";
    // A regular file, so that "C:\PLAIN.TXT\" names a directory that exists only as a file.
    std::ofstream(root / "PLAIN.TXT") << "x\r\n";
    // Entries that are no regular file, under document names.
    ASSERT_EQ(mkfifo((root / "CLIENTS" / "PIPE.WIL").c_str(), 0600), 0);
    // The target is never created, which leaves the link dangling; if GONE.WIL appears later,
    // something wrote through the link.
    std::filesystem::create_symlink(root / "GONE.WIL", root / "CLIENTS" / "LINK.WIL");
    std::filesystem::create_directory(root / "CLIENTS" / "DIR.WIL");
    DriveMap drives;
    drives.Set('C', root.string());
    dos.emplace(drives);
  }

  // The name is both input and output, so callers pass a variable they can compare afterwards.
  // Error codes are rendered as "error 76" and the like, which ties the expectations to the number
  // and not to any message wording.
  int Check(std::string& name) {
    return CheckDocumentPath(*dos, name, "*.WIL", errorText,
                             [](int code) { return "error " + std::to_string(code); });
  }

  // Must stay declared before root: members are initialized in declaration order, and root takes
  // its path from scratch.
  testing::TempDir scratch;
  std::filesystem::path root{scratch.path()};
  std::optional<Dos> dos;
  std::string errorText;
};

TEST_F(CheckDocumentPathTest, StatesOfNamesOnTheDisk) {
  // A null full means the name must come back exactly as typed.
  struct Case {
    const char* name;
    int state;
    const char* full;
    const char* error;
  } cases[] = {
      {"C:\\CLIENTS\\JONES", kPathNew, "C:\\CLIENTS\\JONES.WIL", ""},
      {"C:\\CLIENTS\\SMITH", kPathExists, "C:\\CLIENTS\\SMITH.WIL", ""},
      {"C:\\CLIENTS\\", kPathDirectory, "C:\\CLIENTS\\", "Invalid filename"},
      {"C:\\", kPathDirectory, "C:\\", "Invalid filename"},
      {"C:\\NOWHERE\\", kPathBadName, nullptr, "Invalid path"},
      {"C:\\PLAIN.TXT\\", kPathBadName, nullptr, "Invalid path"},
      {"C:\\NOWHERE\\JONES", kPathRefused, nullptr, "error 76"},
      {"C:\\CLIENTS\\SMITH.DOC", kPathRefused, nullptr, "Invalid file extension"},
      {"C:\\CLIENTS\\PIPE", kPathRefused, "C:\\CLIENTS\\PIPE", "C:\\CLIENTS\\PIPE.WIL: error 75"},
      {"C:\\CLIENTS\\LINK", kPathRefused, "C:\\CLIENTS\\LINK", "C:\\CLIENTS\\LINK.WIL: error 75"},
      {"C:\\CLIENTS\\DIR", kPathRefused, "C:\\CLIENTS\\DIR", "C:\\CLIENTS\\DIR.WIL: error 75"},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh copy of the name, but errorText carries over from the row before. The
    // two rows that expect empty text run first, before any row has set an error.
    std::string name = c.name;
    EXPECT_EQ(Check(name), c.state) << c.name;
    EXPECT_EQ(errorText, c.error) << c.name;
    EXPECT_EQ(name, c.full ? c.full : c.name) << c.name;
  }
  // The test file of a new name is gone again; the dangling link is not followed.
  EXPECT_FALSE(std::filesystem::exists(root / "CLIENTS" / "JONES.WIL"));
  EXPECT_FALSE(std::filesystem::exists(root / "GONE.WIL"));
  EXPECT_TRUE(std::filesystem::is_fifo(root / "CLIENTS" / "PIPE.WIL"));
}

TEST_F(CheckDocumentPathTest, AnUnmappedDriveIsAFileError) {
  // A file, a root and a directory on a drive missing from the map; each must leave an error text
  // and the typed name unchanged.
  for (const char* typed : {"Q:\\JONES", "Q:\\", "Q:\\DOCS\\"}) {
    std::string name = typed;
    const int state = Check(name);
    EXPECT_TRUE(state == kPathRefused || state == kPathBadName) << typed;
    EXPECT_FALSE(errorText.empty()) << typed;
    EXPECT_EQ(name, typed);
  }
  // The root of an unmapped drive is a file error, not a directory.
  std::string driveRoot = "Q:\\";
  EXPECT_EQ(Check(driveRoot), kPathRefused);
}

}  // namespace
}  // namespace vd
