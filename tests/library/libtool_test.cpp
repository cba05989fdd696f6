/*
 * Runs the library tool's commands on the fixture document and compares exit status, output text
 * and error text with checked-in expected files. Tool runs one command on an in-memory file set,
 * usually the one FixtureFiles loads, and hands the three results back as a ToolRun. The
 * interrupted save is the exception: it needs real files to rename, so it works in a temporary
 * folder through RunLibraryToolIn. The first test ties the fixtures to the writers, and the later
 * ones build on those same bytes.
 */
#include "library/libtool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/config.h"
#include "common/segcode.h"
#include "platform/pdf.h"
#include "platform/savejournal.h"
#include "tests/document/fixture.h"
#include "tests/library/fixture_answers.h"
#include "tests/support/pdf_reader.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using testing::MemoryFiles;

// VERDANO_TEST_DATA replaces the folder above fixtures/. Without it the path is relative, so the
// tests must then be started from the directory that holds tests/library.
std::string FixturePath(const std::string& name) {
  const char* dir = std::getenv("VERDANO_TEST_DATA");
  return std::string(dir != nullptr ? dir : "tests/library") + "/fixtures/" + name;
}

// Binary mode keeps the CR LF pairs and control bytes that the comparisons depend on. A missing
// file is recorded as a failure but does not stop the test, which goes on with an empty string.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each call gives a fresh set, so a file created by one run cannot be seen by a test that loads
// its own.
MemoryFiles FixtureFiles() {
  MemoryFiles files;
  for (const char* name : {"SMITH.NOT", "SMITH.NO$", "NOTE.4", "NOTE.5", "NOTE.CFG"}) {
    files.Put(name, ReadFixture(name));
  }
  return files;
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// The key is fixed to KTR, the one SMITH.NOT is written with. The sink is read whatever the
// status, so text written before a failure is still in run.out.
ToolRun Tool(MemoryFiles& files, std::vector<std::string> args, const std::string& pdfFont = {}) {
  ToolRun run{0, {}, {}};
  StringSink out;
  run.status = RunLibraryTool(args, files, "KTR", out, run.err, pdfFont);
  run.out = out.Text();
  return run;
}

// A change to a writer's format fails here first; the checked-in files must then change with it.
// The SMITHQ pair covers a second password key and data files named with a drive.
TEST(LibraryFixture, IsWrittenByTheSharedWriters) {
  EXPECT_EQ(ReadFixture("SMITH.NOT"), FormatDocumentFile(testing::FixtureDocument(), "KTR"));
  EXPECT_EQ(ReadFixture("SMITH.NO$"), FormatQuestionStateFile(testing::FixtureStates()));
  EXPECT_EQ(ReadFixture("SMITHQ.NOT"), FormatDocumentFile(testing::FixtureDocumentUnderOtherKey(),
                                                          testing::kOtherPasswordKey));
  EXPECT_EQ(ReadFixture("SMITHQ.NO$"), FormatQuestionStateFile(testing::FixtureStatesOnDrive()));
  std::string text;
  int line = 0;
  ASSERT_TRUE(PlainToSegmentText(ReadFixture("note4.txt"), text, line));
  EXPECT_EQ(ReadFixture("NOTE.4"), EncodeSegmentText(text));
}

TEST(VerdanoLib, RenderGivesThePreparedTextFile) {
  MemoryFiles files = FixtureFiles();
  const ToolRun run = Tool(files, {"render", "SMITH.NOT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, ReadFixture("preview.txt"));
  EXPECT_TRUE(files.created.empty());  // the tool writes no prepared text file
}

// A save cut short between its renames: the new state file stands beside the
// old document file, and the journal names the new document file. The tool
// finishes the save before it reads, and renders the new pair.
TEST(VerdanoLib, RenderFinishesAnInterruptedSaveFirst) {
  testing::TempDir dir;
  for (const char* name : {"SMITH.NO$", "NOTE.4", "NOTE.5"}) dir.Write(name, ReadFixture(name));
  // Stands for the old document: rendering it instead of the journal's new one could not give
  // preview.txt.
  dir.Write("SMITH.NOT", "\"old\"\r\n");
  const std::string temp = dir / ".VD00000001-999999-00000001.TMP";
  dir.Write(".VD00000001-999999-00000001.TMP", ReadFixture("SMITH.NOT"));
  // Each pair is a temporary file and its target. The first temporary file is never created, as if
  // its rename had already been done, so finishing the save must accept its absence and go on to
  // the second.
  const SaveJournal journal{
      {{dir / ".VD00000001-999999-00000002.TMP", dir / "SMITH.NO$"}, {temp, dir / "SMITH.NOT"}}};
  dir.Write(".SMITH.NOT.VDJ", FormatSaveJournal(journal, dir.path()));
  StringSink out;
  std::string err;
  EXPECT_EQ(RunLibraryToolIn(dir.path(), {"render", dir / "SMITH.NOT"}, out, err), 0) << err;
  EXPECT_EQ(out.Text(), ReadFixture("preview.txt"));
  EXPECT_FALSE(dir.Exists(".SMITH.NOT.VDJ"));
  EXPECT_EQ(dir.Exists(".VD00000001-999999-00000001.TMP"), false);
}

TEST(VerdanoLib, RenderPrintGivesTheDiskOutputOfBothFormats) {
  for (const char* format : {"1", "2"}) {
    MemoryFiles files = FixtureFiles();
    const ToolRun run = Tool(
        files, {"render", "--print", "--cfg", "NOTE.CFG", "--disk-format", format, "SMITH.NOT"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFixture(std::string("disk") + format + ".txt")) << format;
  }
}

// NOTE.CFG: 40 lines of 80 columns, two copies, control codes 27,69.
TEST(VerdanoLib, RenderPdfWritesTheDiskOutputsPagesAsAPdf) {
  MemoryFiles files = FixtureFiles();
  const ToolRun run =
      Tool(files, {"render", "--print", "--cfg", "NOTE.CFG", "--pdf", "OUT.PDF", "SMITH.NOT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_TRUE(files.files.count("OUT.PDF"));
  testing::TempDir tmp;
  const std::string path = tmp.Write("OUT.PDF", files.files.at("OUT.PDF"));
  // The disk output without the control codes that start each copy.
  std::string disk = ReadFixture("disk1.txt");
  // The literal is split because \x takes as many hex digits as follow: "\x1BE" would be one
  // character instead of ESC and E, the codes 27,69.
  for (size_t at; (at = disk.find("\x1B"
                                  "E")) != std::string::npos;)
    disk.erase(at, 2);
  const std::vector<testing::PageLines> pages = testing::TextPages(disk, 40);
  const std::optional<testing::PdfFileInfo> info = testing::ReadPdfInfo(path);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, static_cast<int>(pages.size()));
  // The paper for 40 lines of 80 columns supplies the left and top offsets the reader needs to
  // compare placed text with the disk output's lines.
  const PdfPaper paper = PdfPaperFor(40, 80);
  EXPECT_EQ(testing::PdfPlacedPages(path, 40, paper.left, paper.top), pages);

  // Without a font nothing is written.
  MemoryFiles none = FixtureFiles();
  const ToolRun refused =
      Tool(none, {"render", "--print", "--cfg", "NOTE.CFG", "--pdf", "OUT.PDF", "SMITH.NOT"},
           "/no/font");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.find("Unable to write a PDF file. PDF.Font in VERDANO.INI names /no/font"),
            0u)
      << refused.err;
  EXPECT_FALSE(none.files.count("OUT.PDF"));
}

TEST(VerdanoLib, EncodeAndDecodeArePlainTextRoundTrips) {
  MemoryFiles files;
  const std::string plain = ReadFixture("note4.txt");
  files.Put("PLAIN.TXT", plain);
  ASSERT_EQ(Tool(files, {"encode", "PLAIN.TXT", "OUT.4"}).status, 0);
  EXPECT_EQ(files.created, std::vector<std::string>{"OUT.4"});
  // Decoding starts from the checked-in NOTE.4, not from OUT.4, so an encoder and decoder that
  // were wrong in the same way could not pass.
  files.Put("NOTE.4", ReadFixture("NOTE.4"));
  const ToolRun decoded = Tool(files, {"decode", "NOTE.4"});
  EXPECT_EQ(decoded.status, 0);
  EXPECT_EQ(decoded.out, plain);
}

TEST(VerdanoLib, ErrorsAreMessagesWithAFailingStatus) {
  MemoryFiles files = FixtureFiles();
  files.Put("BAD.TXT", "a \\q b");
  files.Put("SOFT.TXT", "a \x8D b");
  // A table that counts one segment more than the text holds fails mid-output.
  std::string states = ReadFixture("SMITH.NO$");
  // Only the table's name changes; the states still lead to the good NOTE.4 text.
  states.replace(states.find("NOTE.5"), 6, "SHORT.5");
  std::string table = ReadFixture("NOTE.5");
  table.replace(table.find("\r\n 8 \r\n"), 7, "\r\n 9 \r\n");
  // Adds an entry for the ninth segment, so that the table agrees with its new count and the text
  // is what runs out.
  table += "-1 3\r\n0 0\r\n0 0\r\n0 0\r\n0 0\r\n0 0\r\n";
  files.Put("SHORT.NOT", ReadFixture("SMITH.NOT"));
  files.Put("SHORT.NO$", states);
  files.Put("SHORT.5", table);
  std::string runaway = ReadFixture("NOTE.CFG");
  ProgramConfig config;
  int error = 0;
  ASSERT_TRUE(ParseConfig(runaway, kAllConfigFields, config, error));
  // The other fields keep NOTE.CFG's values, so the margin alone causes the refusal. The file
  // still parses, which is why its message differs from the unreadable configuration's.
  config.print.topMargin = 32767;
  files.Put("RUNAWAY.CFG", FormatConfig(config));
  // Status 2 is a wrong command line, 1 a command that failed. In the case ending in --pdf
  // SMITH.NOT, that name is taken as the PDF's, which leaves no document to render.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
    bool partial = false;  // the output made before the failure stays
  } cases[] = {
      {{}, 2, "usage: verdano-lib"},
      {{"render"}, 2, "usage:"},
      {{"render", "--print", "SMITH.NOT"}, 2, "usage:"},
      {{"render", "--disk-format", "2", "SMITH.NOT"}, 2, "usage:"},
      {{"render", "SMITH.NOT", "OTHER.NOT"}, 2, "usage:"},
      {{"render", "--pdf", "OUT.PDF", "SMITH.NOT"}, 2, "usage:"},
      {{"render", "--print", "--cfg", "NOTE.CFG", "--pdf", "SMITH.NOT"}, 2, "usage:"},
      {{"render", "--print", "--cfg", "NOTE.CFG", "--disk-format", "3", "SMITH.NOT"}, 2, "usage:"},
      {{"render", "NONE.NOT"}, 1, "Unable to access data files (#1). File not found (NONE.NO$)"},
      {{"render", "--print", "--cfg", "NONE.CFG", "SMITH.NOT"},
       1,
       "Unable to access configuration file NONE.CFG. "},
      {{"render", "--print", "--cfg", "SMITH.NO$", "SMITH.NOT"},
       1,
       "Unable to read configuration file SMITH.NO$. "},
      {{"render", "--print", "--cfg", "RUNAWAY.CFG", "SMITH.NOT"},
       1,
       "Top Margin in VERDANO.CFG is 32767. "},
      {{"render", "SHORT.NOT"}, 1, "Problem reading segments file. error 62", true},
      {{"encode", "BAD.TXT", "OUT.4"}, 1, "BAD.TXT, line 1: a backslash"},
      {{"encode", "SOFT.TXT", "OUT.4"}, 1, "SOFT.TXT, line 1: byte 141"},
      {{"decode", "NONE.4"}, 1, "Unable to read NONE.4. "},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(files, c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    // Position 0 means the message must open the error text; whatever follows it is left open.
    EXPECT_EQ(run.err.find(c.message), 0u) << run.err;
    if (c.partial) {
      EXPECT_FALSE(run.out.empty()) << c.message;
      // Partial output must be an exact beginning of the full preview, which holds because
      // SHORT.NOT has SMITH.NOT's bytes.
      EXPECT_EQ(ReadFixture("preview.txt").substr(0, run.out.size()), run.out) << c.message;
    } else {
      EXPECT_EQ(run.out, "") << c.message;
    }
  }
}

}  // namespace
}  // namespace vd
