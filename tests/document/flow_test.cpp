/*
 * Runs the document program's startup against real files in a test folder and a scripted terminal,
 * then checks the saving of the configuration. Startup reads COMVAR.$$$ and VERDANO.CFG; it
 * returns no exit when both load, and otherwise shows two boxes and returns an exit that starts
 * the main program. Keys must be queued before Startup is called, because the boxes wait for them.
 * The terminal keeps a screen for each wait, which is how the tests look at boxes already closed.
 */
#include <gtest/gtest.h>

#include "common/config.h"
#include "document/startup.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::AnyShowsSomewhere;
using testing::RowText;

// The print settings are filled by position, so a field added or moved in that struct shifts the
// values here.
ProgramConfig SampleConfig() {
  ProgramConfig c;
  c.installType = 1;
  c.displayType = 1;
  c.dataPath = "C:\\VD\\DATA\\";
  c.helpPath = "C:\\VD\\HELP\\";
  c.print = {10, 5, 3, 3, 85, 66, 2, "M", 4, "27,69,15", 6, 2, 1, 3, "WP /R,1 \"%F\"", 1, ""};
  return c;
}

class DocumentFlowTest : public testing::ProgramTest {
 protected:
  void WriteCommonVarsFile() {
    CommonVars vars;
    vars.documentTitle = "Lease";
    vars.dataFiles[3] = "LEASE.4";
    // Differs from the display type 1 in SampleConfig, so the colour check can tell which file the
    // value came from.
    vars.displayType = -1;
    WriteFile("COMVAR.$$$", FormatCommonVars(vars));
  }
  // Base classes are built before members, so the fixture's platform exists when session takes it.
  DocumentProgram session{platform};
};

TEST_F(DocumentFlowTest, StartupReadsBothFilesAndTakesColoursFromTheConfiguration) {
  WriteCommonVarsFile();
  int error = 0;
  ASSERT_TRUE(WriteConfigFile(platform.dos, SampleConfig(), error));
  // An empty result means startup succeeded and the program goes on.
  ASSERT_FALSE(session.Startup());
  EXPECT_EQ(session.vars.dataFiles[3], "LEASE.4");
  EXPECT_EQ(session.config.print.controlCodes, "27,69,15");
  EXPECT_EQ(session.config.print.wordProcessorCommand, "WP /R,1 \"%F\"");
  // Comparing the formatted text covers the fields written to the file without naming them one by
  // one.
  EXPECT_EQ(FormatConfig(session.config), FormatConfig(SampleConfig()));
  EXPECT_EQ(session.colors[0], 23);  // DisplayType of the configuration, not of COMVAR.$$$
}

TEST_F(DocumentFlowTest, FailuresAreShownAndLeadBackToTheMainProgram) {
  struct Case {
    bool comvars, config;
    std::string message;
    std::string detail;  // the second box: the file and what is wrong
  };
  const Case cases[] = {
      {false, true, "Unable to open COMVAR support file.File not found",
       "COMVAR.$$$: File not found"},
      {true, false, "Unable to access configuration file. File not found",
       "VERDANO.CFG: File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove(Dir() / "COMVAR.$$$");
    std::filesystem::remove(Dir() / "VERDANO.CFG");
    if (c.comvars) WriteCommonVarsFile();
    if (c.config) WriteFile("VERDANO.CFG", FormatConfig(SampleConfig()));
    // A new program for each case, so nothing loaded in the first case can hide the missing file
    // of the second.
    DocumentProgram fresh(platform);
    // One Enter for each of the two boxes, the message and the detail.
    terminal.headless.Key(key::kEnter);
    terminal.headless.Key(key::kEnter);
    // Screens from earlier cases stay in the list, so this case's boxes are found by counting from
    // here.
    const size_t waits = terminal.screens.size();
    const std::optional<ProgramExit> exit = fresh.Startup();
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, ProgramExit::Start("VERDANO.EXE"));
    ASSERT_EQ(terminal.screens.size(), waits + 2);
    // The box is centred in 78 columns and its text starts two columns in. The configuration
    // message has 51 characters: (78 - 51) / 2 = 13, so the text starts at column 15.
    const int col = (78 - static_cast<int>(c.message.size())) / 2;
    EXPECT_EQ(RowText(terminal.screens[waits], 13, col + 2, static_cast<int>(c.message.size())),
              c.message);
    const int detailCol = (78 - static_cast<int>(c.detail.size())) / 2;
    EXPECT_EQ(RowText(AtLastWait(), 13, detailCol + 2, static_cast<int>(c.detail.size())),
              c.detail);
    EXPECT_EQ(platform.screen.TextAt(12, 28, 25), "Returning to main menu...");
  }
}

// An empty, cut short, binary or oversized COMVAR.$$$ or VERDANO.CFG: the
// step's words, the file and line with what is wrong, then the main program.
TEST_F(DocumentFlowTest, AFileThatCannotBeReadIsNamedWithItsLineAndTheMainProgramFollows) {
  const std::string config = FormatConfig(SampleConfig());
  const struct {
    const char* file;
    std::string text;
    const char* words;
    const char* fault;
  } cases[] = {
      {"COMVAR.$$$", "\"Lease\"\r\n", "Unable to read COMVAR data file. ",
       "COMVAR.$$$ line 2: the file ends where a value was expected"},
      {"COMVAR.$$$", "", "Unable to read COMVAR data file. ",
       "COMVAR.$$$ line 1: the file ends where a value was expected"},
      {"VERDANO.CFG", "\x01\x02\x03\r\n", "Unable to read configuration file. ",
       "VERDANO.CFG line 1: a number was expected"},
      {"VERDANO.CFG", config.substr(0, 40), "Unable to read configuration file. ",
       "the file ends where a value was expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    terminal.Reset();
    // Both files are written whole first and one is then overwritten, so a case never inherits the
    // damage of the case before it.
    WriteCommonVarsFile();
    WriteFile("VERDANO.CFG", config);
    WriteFile(c.file, c.text);
    terminal.headless.Key(key::kEnter);
    terminal.headless.Key(key::kEnter);
    const std::optional<ProgramExit> exit = session.Startup();
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, ProgramExit::Start("VERDANO.EXE"));
    // The words and the fault may be in different boxes, so all recorded screens are searched.
    EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, c.words));
    EXPECT_TRUE(AnyShowsSomewhere(terminal.screens, c.fault));
    EXPECT_FALSE(AnyShowsSomewhere(terminal.screens, "* PROBLEM *"));
  }
}

TEST_F(DocumentFlowTest, SavingTheConfigurationReplacesTheFileWhole) {
  WriteFile("VERDANO.CFG", "old\r\n");
  ProgramConfig config = SampleConfig();
  int error = 0;
  ASSERT_TRUE(WriteConfigFile(platform.dos, config, error));
  ProgramConfig read;
  ASSERT_EQ(ReadConfigFile(platform.dos, kAllConfigFields, read, error), LoadFailure::kNone);
  EXPECT_EQ(FormatConfig(read), FormatConfig(config));
  EXPECT_EQ(ReadFile("VERDANO.CFG"), FormatConfig(config));
  // A value that would not load again is refused and the file stays as it was.
  ProgramConfig tooBig = config;
  // The copy count is the one change to a configuration that was just saved, so the refusal can
  // come from nothing else.
  tooBig.print.copies = 40000;
  EXPECT_FALSE(WriteConfigFile(platform.dos, tooBig, error));
  EXPECT_EQ(error, 6);
  EXPECT_EQ(ReadFile("VERDANO.CFG"), FormatConfig(config));
  // A directory entry in the way: the write fails, the old content stays.
  std::filesystem::create_directory(Dir() / "SUB");
  // The configuration file name has no folder, so it now refers to SUB, where a directory of that
  // name blocks the write.
  platform.dos.ChangeDirectory("SUB");
  std::filesystem::create_directory(Dir() / "SUB" / "VERDANO.CFG");
  EXPECT_FALSE(WriteConfigFile(platform.dos, config, error));
  EXPECT_NE(error, 0);
  // The failed write must not remove or replace what stood in its way.
  EXPECT_TRUE(std::filesystem::is_directory(Dir() / "SUB" / "VERDANO.CFG"));
}

}  // namespace
}  // namespace vd
