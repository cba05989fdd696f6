// The whole tool on the fixture library in a scratch folder: what build writes,
// byte for byte; the document engine rendering it; dump and build again.
#include <gtest/gtest.h>
#include "document/output.h"

#include <sys/stat.h>
#include <cstdlib>

#include <filesystem>
#include "common/answerset.h"
#include "common/kindnames.h"
#include "library/libtool.h"
#include "library/migrate.h"
#include "tests/library/tool_run.h"

namespace vd {
namespace {

using testing::FixtureLibrary;
using testing::TempDir;
using testing::Tool;
using testing::ToolRun;

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

TEST(LibraryBuild, WritesTheDataFilesTheProgramsRead) {
  TempDir dir;
  const ToolRun run = Tool(dir, {"build", FixtureLibrary(), dir / "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string unused = Repeat("0\r\n", 5);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"WILL.1",
       "What is the client's full name?\r\nIs [1] married?\r\nWhat is the spouse's name?\r\n"
       "How many children does [1] have?\r\n"},
      // Header values, N, then six rows a question: q3 needs q2 yes (code 1 in bits 2-3).
      {"WILL.2", "0\r\n5\r\n0\r\n4\r\n255\r\n" + unused + "255\r\n" + unused + "247\r\n" + unused +
                     "255\r\n" + unused},
      {"WILL.3", "\"2\",\"42\"\r\n\"1\",\"0\"\r\n\"2\",\"0\"\r\n\"5\",\"0\"\r\n"},
      // Flowed layout is option bit 4; q4 no is code 2 in bits 6-7.
      {"WILL.5", "4,0,0,0,0,0\r\n4\r\n255\r\n" + unused + "183\r\n" + unused + "127\r\n" + unused +
                     "255\r\n" + unused},
      {"WILL.HLP", "Give the name exactly\r\nas on an identity document.\r\n\r\n\r\n\r\n"},
      // Start 1 and length 50, then the empty texts at 53, 55, 57 (floats, little-endian).
      {"WILL.HLX", std::string("\0\0\x80\x3F\0\0\0\0\0\0\x48\x42\0\0\0\0"
                               "\0\0\x54\x42\0\0\0\0\0\0\0\0\0\0\0\0"
                               "\0\0\x5C\x42\0\0\0\0\0\0\0\0\0\0\0\0"
                               "\0\0\x64\x42\0\0\0\0\0\0\0\0\0\0\0\0",
                               64)},
      {"GROUP0.MNU",
       "Wills and estates\r\nDocuments for a client's estate.\r\n" + Repeat("\r\n", 14)},
      {"GROUP1.MNU",
       "Simple will\r\nA will that leaves everything\r\nto the spouse or the "
       "children.\r\n" +
           Repeat("\r\n", 12) + "WILL.\r\n*.WIL\r\n\r\n-\r\n" + Repeat("\r\n", 17)},
      {"GROUP2.MNU", ""},
  };
  for (const auto& f : files) {
    EXPECT_EQ(testing::ReadHostFile(dir / ("out/" + std::string(f.name))), f.bytes) << f.name;
  }
}

// The names file beside the data files; a rebuild with other questions keeps
// the earlier list after the new one.
TEST(LibraryBuild, WritesTheNamesFileAndKeepsEarlierLists) {
  TempDir dir;
  ASSERT_EQ(Tool(dir, {"build", FixtureLibrary(), dir / "out"}).status, 0);
  const std::vector<NamedQuestion> will = {
      {"testator", 2}, {"married", 1}, {"spouse", 2}, {"children", 5}};
  std::string problem;
  std::optional<KindNames> names =
      ParseKindNames(testing::ReadHostFile(dir / "out/WILL.NAM"), problem);
  ASSERT_TRUE(names) << problem;
  ASSERT_EQ(names->versions.size(), 1u);
  EXPECT_EQ(names->Current().questions, will);

  std::filesystem::copy(std::filesystem::path(FixtureLibrary()).parent_path(), dir / "src");
  std::string source = testing::ReadHostFile(dir / "src/will.yaml");
  const size_t spouse = source.find("  - name: spouse");
  ASSERT_NE(spouse, std::string::npos);
  source.insert(spouse, "  - name: town\n    type: text\n    text: Where?\n");
  dir.Write("src/will.yaml", source);
  const ToolRun again = Tool(dir, {"build", dir / "src/library.yaml", dir / "out"});
  ASSERT_EQ(again.status, 0) << again.err;
  names = ParseKindNames(testing::ReadHostFile(dir / "out/WILL.NAM"), problem);
  ASSERT_TRUE(names) << problem;
  ASSERT_EQ(names->versions.size(), 2u);
  EXPECT_EQ(names->Current().questions.size(), 5u);
  EXPECT_EQ(names->versions[1].questions, will);

  // A name given another type would hand old answers to a question that cannot
  // hold them: refused, and nothing is written.
  const std::string before = testing::ReadHostFile(dir / "out/WILL.NAM");
  const std::string texts = testing::ReadHostFile(dir / "out/WILL.1");
  const size_t married = source.find("    type: yesno");
  ASSERT_NE(married, std::string::npos);
  source.replace(married, 15, "    type: text\n");
  source.insert(source.find("  - name: town"), "  - name: added\n    type: text\n    text: Q?\n");
  dir.Write("src/will.yaml", source);
  const ToolRun refused = Tool(dir, {"build", dir / "src/library.yaml", dir / "out"});
  EXPECT_EQ(refused.status, 1);
  // (After the warnings that the added questions' answers are used nowhere.)
  EXPECT_TRUE(refused.err.ends_with(dir / "out/WILL.NAM" +
                                    ": question \"married\" is of another type than before; give "
                                    "it a new name (nothing was written)\n"))
      << refused.err;
  EXPECT_EQ(testing::ReadHostFile(dir / "out/WILL.NAM"), before);
  EXPECT_EQ(testing::ReadHostFile(dir / "out/WILL.1"), texts);

  // Over a kind built without names the build warns that its documents stay as they are.
  std::filesystem::remove(dir / "out/WILL.NAM");
  const ToolRun unnamed = Tool(dir, {"build", FixtureLibrary(), dir / "out"});
  EXPECT_EQ(unnamed.status, 0);
  EXPECT_EQ(unnamed.err, "warning: " + dir / "out/WILL.2" +
                             " was built without names: the saved documents of its kind are "
                             "left as they are\n");
}

// A build whose documents cannot all be brought along fails after writing the
// library, so that a script sees it.
TEST(LibraryBuild, DocumentsLeftAsTheyWereFailTheBuildThatIsDone) {
  TempDir dir;
  const ToolRun run =
      Tool(dir, {"build", FixtureLibrary(), dir / "out", "--documents", dir / "nowhere"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, dir / "nowhere" + ": no such folder or document\n" + kDocumentsLeftText);
  EXPECT_TRUE(dir.Exists("out/WILL.1"));
}

// Fingerprints are short: two lists can share one. Documents saved with an
// earlier list of that fingerprint would be read by the new list's positions.
TEST(LibraryBuild, AnEarlierListWithTheNewListsFingerprintIsRefused) {
  TempDir dir;
  ASSERT_EQ(Tool(dir, {"build", FixtureLibrary(), dir / "out"}).status, 0);
  std::string problem;
  const std::optional<KindNames> built =
      ParseKindNames(testing::ReadHostFile(dir / "out/WILL.NAM"), problem);
  ASSERT_TRUE(built) << problem;
  std::vector<NamedQuestion> earlier;
  for (int i = 0;
       earlier.empty() || QuestionListFingerprint(earlier) != built->Current().fingerprint; ++i) {
    ASSERT_LT(i, 10'000'000);
    earlier = {{"testator", 2}, {"town" + std::to_string(i), 2}};
  }
  KindNames before;
  before.MakeCurrent(earlier);
  dir.Write("out/WILL.NAM", FormatKindNames(before));
  const ToolRun again = Tool(dir, {"build", FixtureLibrary(), dir / "out"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find(dir / "out/WILL.NAM" + ": the questions have the fingerprint of an "
                                                  "earlier list of the kind"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(testing::ReadHostFile(dir / "out/WILL.NAM"), FormatKindNames(before));
}

// A build that fails part way (a full disk, a failing sync) leaves the
// library as it was: a kind's new question texts beside its old conditions and
// names would put the answers typed into it under other questions.
TEST(LibraryBuild, AFailingWriteLeavesTheLibraryAsItWas) {
  TempDir dir;
  ASSERT_EQ(Tool(dir, {"build", FixtureLibrary(), dir / "out"}).status, 0);
  const auto files = [&] { return testing::FilesBelow(dir / "out"); };
  const std::map<std::string, std::string> before = files();
  testing::FixtureSourcesWithTown(dir);
  using testing::HostCall;
  const testing::FaultyHostFileSystem::Fault faults[] = {{HostCall::kCreate, 8, ENOSPC},
                                                         {HostCall::kWrite, 12, ENOSPC, true},
                                                         {HostCall::kSync, 10, EIO}};
  for (const auto& fault : faults) {
    SCOPED_TRACE(testing::FaultText(fault));
    const ToolRun run = testing::WithFailingToolWrites(fault, [&] {
      return Tool(dir, {"build", dir / "src/library.yaml", dir / "out"});
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Error writing " + dir / "out/"), std::string::npos) << run.err;
    EXPECT_EQ(files(), before);
  }
  ASSERT_EQ(Tool(dir, {"build", dir / "src/library.yaml", dir / "out"}).status, 0);
  EXPECT_NE(files(), before);
}

TEST(LibraryBuild, TheDocumentEngineRendersWhatIsBuilt) {
  TempDir dir;
  ASSERT_EQ(Tool(dir, {"build", FixtureLibrary(), dir.path()}).status, 0);
  QuestionStateFile states;
  states.header = {6, 1, 4, 1, 5, "WILL.4", "WILL.5"};
  states.stateWords = {0};
  const int outcomes[] = {1, 1, 1, 2};  // married, no children
  for (int q = 1; q <= 4; ++q) SetQuestionCode(states.stateWords, q, outcomes[q - 1]);
  dir.Write("SMITH.WI$", FormatQuestionStateFile(states));
  dir.Write("SMITH.WIL", FormatDocumentFile({"pw", {"John Smith", "Y", "Anna", "0"}}, "KTR"));
  const ToolRun run = Tool(dir, {"render", dir / "SMITH.WIL"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto line = [](const std::string& text) {
    return text + std::string(78 - text.size(), ' ');
  };
  // Centred in the preview's 58 columns after its margin of 8.
  EXPECT_NE(run.out.find(line(std::string(32, ' ') + "LAST WILL")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(line("        FIRST: I leave all my property to my spouse, Anna.")),
            std::string::npos);
  EXPECT_EQ(run.out.find("children"), std::string::npos);
  // The soft line end joins the two source lines.
  EXPECT_NE(run.out.find("Witness: ________ second line"), std::string::npos);
  EXPECT_NE(run.out.find("Signed at 1."), std::string::npos);
  EXPECT_NE(run.out.find(line("        Page 1 Will of John Smith")), std::string::npos);
}

// The questions keep the names of the kind's names file, so that the kind
// built again from its dump keeps its saved documents' answers where they are.
TEST(LibraryBuild, ADumpBuildsTheSameFiles) {
  TempDir dir;
  ASSERT_EQ(Tool(dir, {"build", FixtureLibrary(), dir / "first"}).status, 0);
  const ToolRun dump = Tool(dir, {"dump", dir / "first", "will"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("title: Simple will\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("when: married and not children\n"), std::string::npos) << dump.out;
  dir.MakeDir("src");
  dir.Write("src/will.yaml", dump.out);
  dir.Write("src/library.yaml",
            "categories:\n  - title: Wills and estates\n    description: Documents for a client's "
            "estate.\n    documents: [will.yaml, \"-\"]\n");
  const ToolRun again = Tool(dir, {"build", dir / "src/library.yaml", dir / "second"});
  ASSERT_EQ(again.status, 0) << again.err;
  for (const char* name : {"WILL.1", "WILL.2", "WILL.3", "WILL.4", "WILL.5", "WILL.HLP", "WILL.HLX",
                           "WILL.HNT", "WILL.HNX", "WILL.NAM", "GROUP0.MNU", "GROUP1.MNU"}) {
    EXPECT_EQ(testing::ReadHostFile(dir / ("second/" + std::string(name))),
              testing::ReadHostFile(dir / ("first/" + std::string(name))))
        << name;
  }

  // Without a names file that lists these questions they are q1, q2, ...
  KindNames other;
  other.MakeCurrent({{"testator", 2}, {"married", 2}, {"spouse", 2}, {"children", 5}});
  for (const std::optional<std::string>& names :
       {std::optional<std::string>(), std::optional<std::string>(FormatKindNames(other))}) {
    std::filesystem::remove(dir / "first/WILL.NAM");
    if (names) dir.Write("first/WILL.NAM", *names);
    const ToolRun unnamed = Tool(dir, {"dump", dir / "first", "will"});
    ASSERT_EQ(unnamed.status, 0) << unnamed.err;
    EXPECT_NE(unnamed.out.find("when: q2 and not q4\n"), std::string::npos) << unnamed.out;
  }
  // A kind that is not there is named with the file and the reason.
  const ToolRun missing = Tool(dir, {"dump", dir / "first", "deed"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, dir / "first/DEED.1" + ": File not found\n");
}

TEST(LibraryBuild, FailuresWriteNothing) {
  TempDir dir;
  dir.Write("lib.yaml", "categories:\n  - title: C\n    documents: [bad.yaml, none.yaml]\n");
  dir.Write("bad.yaml",
            "title: B\nbase: B\nfiles: \"*.BAD\"\nquestions:\n  - {name: a, type: x}\n");
  const ToolRun run = Tool(dir, {"build", dir / "lib.yaml", dir / "out"});
  EXPECT_EQ(run.status, 1);
  // Every document is read before any is compiled.
  EXPECT_EQ(run.err, dir / "lib.yaml" + ":3:27: " + dir / "none.yaml" +
                         " cannot be read: File not found\n" + dir / "bad.yaml" +
                         ":5:21: the type is notice, yesno, text, number, date, statement, "
                         "closing-save or closing-leave\n");
  EXPECT_FALSE(dir.Exists("out/GROUP0.MNU"));
  const ToolRun help = Tool(dir, {"build", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(
      help.out.rfind(
          "usage: verdano-lib build [--strict] LIBRARY.yaml OUTDIR [--documents FOLDER]...\n", 0),
      0u);
}

// A menu that offers nothing is a warning; --strict makes a warning fail and
// build then writes nothing.
TEST(LibraryBuild, AnEmptyCategoryIsAWarningThatStrictFails) {
  TempDir dir;
  dir.Write("a.yaml",
            "title: A\nbase: A\nfiles: \"*.AAA\"\nquestions:\n  - {name: a, type: text, text: "
            "A}\nsegments:\n  - text: \"[a]\"\n");
  const std::string library = dir.Write(
      "lib.yaml",
      "categories:\n  - title: One\n    documents: [a.yaml]\n  - title: Two\n    documents: "
      "[\"-\"]\n");
  const std::string warning = library +
                              ":5:16: warning: the category \"Two\" has only separators: its menu "
                              "would offer nothing to choose\n";
  const ToolRun check = Tool(dir, {"check", library});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.err, warning);
  const ToolRun strict = Tool(dir, {"check", "--strict", library});
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, warning + "warnings fail with --strict\n");
  const ToolRun build = Tool(dir, {"build", library, dir / "out", "--strict"});
  EXPECT_EQ(build.status, 1);
  EXPECT_EQ(build.err, warning + "warnings fail with --strict: nothing written\n");
  EXPECT_FALSE(dir.Exists("out/GROUP0.MNU"));
}

TEST(LibraryBuild, TheFifthCategoryEntryLeavesVerdano) {
  TempDir dir;
  std::string categories = "categories:\n";
  for (const char* title : {"A", "B", "C", "D"}) {
    categories += "  - title: " + std::string(title) + "\n    documents: []\n";
  }
  const std::string leave = "  - title: Leave Verdano\n    description: Back to the system.\n";
  dir.Write("lib.yaml", categories + leave);
  const ToolRun run = Tool(dir, {"build", dir / "lib.yaml", dir / "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string entry = Repeat("\r\n", 16);
  EXPECT_EQ(testing::ReadHostFile(dir / "out/GROUP0.MNU"),
            "A" + entry + "B" + entry + "C" + entry + "D" + entry +
                "Leave Verdano\r\nBack to the system.\r\n" + Repeat("\r\n", 14));
  EXPECT_EQ(testing::ReadHostFile(dir / "out/GROUP4.MNU"), "");

  const struct {
    std::string tail;
    std::string message;
  } refused[] = {
      {"  - title: Leave\n    documents: []\n",
       ":11:16: the fifth entry leaves Verdano: it has a title and a description and no "
       "documents\n"},
      {leave + "  - title: Sixth\n",
       ":12:5: a library has at most 4 categories and a fifth entry that leaves Verdano\n"},
  };
  for (const auto& c : refused) {
    dir.Write("bad.yaml", categories + c.tail);
    const ToolRun bad = Tool(dir, {"check", dir / "bad.yaml"});
    EXPECT_EQ(bad.status, 1) << c.tail;
    EXPECT_EQ(bad.err, dir / "bad.yaml" + c.message) << c.tail;
  }
}

TEST(LibraryTool, CommandLineNamesAreHostPaths) {
  TempDir dir;
  dir.MakeDir("Long Folder");
  dir.Write("Long Folder/plain text.txt", "~~Footer~~\n~~Some text~~\n");
  const ToolRun encoded =
      Tool(dir, {"encode", dir / "Long Folder/plain text.txt", dir / "Long Folder/coded.4"});
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  ASSERT_TRUE(dir.Exists("Long Folder/coded.4"));  // the name as given, not in capitals
  const ToolRun decoded = Tool(dir, {"decode", dir / "Long Folder/coded.4"});
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(decoded.out, "~~Footer~~\n~~Some text~~\n");
  const ToolRun missing = Tool(dir, {"decode", dir / "none.4"});
  EXPECT_EQ(missing.err, "Unable to read " + dir / "none.4" + ". File not found\n");
}

// A pipe would block the tool in open(); it and a directory are refused, named.
TEST(LibraryTool, OnlyRegularFilesAreRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe.4").c_str(), 0600), 0);
  dir.MakeDir("folder.4");
  for (const char* name : {"pipe.4", "folder.4"}) {
    const ToolRun run = Tool(dir, {"decode", dir / name});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.err, "Unable to read " + dir / name + ". Path/File access error\n");
  }
  ASSERT_EQ(mkfifo((dir / "pipe.yaml").c_str(), 0600), 0);
  dir.Write("lib.yaml", "categories:\n  - title: C\n    documents: [pipe.yaml]\n");
  const ToolRun build = Tool(dir, {"build", dir / "lib.yaml", dir / "out"});
  EXPECT_EQ(build.status, 1);
  EXPECT_EQ(build.err, dir / "lib.yaml" + ":3:17: " + dir / "pipe.yaml" +
                           " cannot be read: Path/File access error\n");
  EXPECT_FALSE(dir.Exists("out/GROUP0.MNU"));
}

}  // namespace
}  // namespace vd
