/*
 * Runs the main program from its start to the hand-over to the next program, on a headless
 * terminal and a test directory. Startup comes first: it reads VERDANO.CFG and returns nothing
 * when the program can go on, or a ProgramExit with the last lines to show when it cannot. The
 * tests of MainMenuLoop and HandOver therefore begin with a Startup that must return nothing.
 * Startup also empties the keyboard, so keys meant for its message boxes are scripted with a
 * delay.
 */
#include <gtest/gtest.h>

#include "common/comvars.h"
#include "common/startscreen.h"
#include "menu/verdano.h"
#include "tests/common/error_cases.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::RowText;

// One value stands on each line; the third and fourth are the data and help paths. The first value
// must keep its three characters, because the test of a program not installed cuts them off to put
// a 0 there.
const std::string kColourConfig =
    " 1 \r\n 1 \r\nC:\\VD\\DATA\\\r\nC:\\VD\\HELP\\\r\n 10 \r\n 5 \r\n 3 \r\n 3 \r\n 85 \r\n"
    " 66 \r\n 1 \r\nC\r\n 1 \r\n\"27,69\"\r\n 6 \r\n 2 \r\n 1 \r\n 3 \r\n\"\"\r\n";

class MainStartupTest : public testing::ProgramTest {
 protected:
  // The base class is built first, so platform exists by now. The tests write their files after
  // this construction, so the configuration has to be read in Startup and not in the constructor.
  MainProgram program{platform, "KTR"};
};

// A missing configuration adds what to type; the test program has no
// verdano-install beside it, so the commands are given by their names.
TEST_F(MainStartupTest, DistributionDiskAndMissingConfigurationEndWithThreeLines) {
  // The first two cases expect the same line with and without a configuration: the DISK1 file
  // alone decides, and it keeps the installation commands from being added.
  struct Case {
    bool disk1, config;
    const char* first;
  };
  const Case cases[] = {
      {true, true, "Error 75 - DISK1 ID file exists.  Verdano has not been"},
      {true, false, "Error 75 - DISK1 ID file exists.  Verdano has not been"},
      {false, false, "Error 53 - Configuration file not found.  Verdano has not been"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Files of the case before would change the outcome. Removing a file that is not there is no
    // error.
    std::filesystem::remove(Dir() / "DISK1");
    std::filesystem::remove(Dir() / "VERDANO.CFG");
    if (c.disk1) WriteFile("DISK1", "");
    if (c.config) WriteFile("VERDANO.CFG", kColourConfig);
    MainProgram fresh(platform, "KTR");
    // The terminal counts beeps over all the cases, so the one beep is measured as a difference.
    const int beeps = terminal.headless.BeepCount();
    const std::optional<ProgramExit> exit = fresh.Startup();
    ASSERT_TRUE(exit);
    std::vector<std::string> lines = {
        c.first, "properly installed.  Please follow the instructions in the manual to",
        "install the program onto your hard disk and try again."};
    if (!c.disk1) {
      lines.push_back("To set up a directory for Verdano, type:  verdano-install DIR");
      lines.push_back("then start it there with:  cd DIR && verdano");
    }
    EXPECT_EQ(exit->finalLines, lines);
    EXPECT_EQ(exit->kind, ProgramExit::Kind::kEnd);
    // Padding the line to 80 characters also proves that the rest of row 1 is blank.
    EXPECT_EQ(platform.screen.TextAt(1, 1, 80), lines[0] + std::string(80 - lines[0].size(), ' '));
    EXPECT_EQ(platform.screen.TextAt(3, 1, static_cast<int>(lines[2].size())), lines[2]);
    EXPECT_EQ(terminal.headless.BeepCount(), beeps + 1);
  }
}

// The program before it could not release the document it was handed (a
// hand-over rewritten by another workstation): the main program's start ends
// the road, lock and all.
TEST_F(MainStartupTest, ALockHandedOnToTheMainProgramIsReleasedAtItsStart) {
  DocumentLockOwner holder;
  ASSERT_EQ(platform.dos.LockDocument("SMITH.WIL", holder), LockResult::kTaken);
  const std::vector<std::string> handedOn = platform.dos.HeldLocks();
  ASSERT_EQ(handedOn.size(), 1u);
  // A second platform over the same directory stands for the next program. It knows of the lock
  // only through AdoptLocks, and Run has to remove the lock file even though it ends for want of a
  // configuration.
  Platform mainPlatform(terminal, clock, DriveMap::Default(Dir().string()));
  mainPlatform.dos.AdoptLocks(handedOn);
  MainProgram fresh(mainPlatform, "KTR");
  ASSERT_EQ(fresh.Run().kind, ProgramExit::Kind::kEnd);  // no configuration here
  EXPECT_FALSE(std::filesystem::exists(handedOn[0]));
}

TEST_F(MainStartupTest, NotInstalledStopsEvenWithValidOtherFields) {
  // Cutting three characters removes " 1 " but keeps its line end, so the first value becomes 0
  // and the others stay as they were.
  WriteFile("VERDANO.CFG", " 0 " + kColourConfig.substr(3));
  terminal.headless.Key('x', 0, 1);  // after the start has emptied the keyboard
  const std::optional<ProgramExit> exit = program.Startup();
  ASSERT_TRUE(exit);
  const std::string text = "Program not installed.  Run INSTALL, then re-type VERDANO.";
  // The box has its left side at (78 - 58) / 2 = 10; the side and a blank come before the text,
  // which starts in column 12.
  EXPECT_EQ(RowText(AtLastWait(), 13, (78 - 58) / 2 + 2, 58), text);
  EXPECT_EQ(AtLastWait().at(13, 12).attr, 112);
  EXPECT_EQ(exit->finalLines, std::vector<std::string>{text});
  // The box is gone from the screen by the end; its text lives on in finalLines.
  EXPECT_EQ(platform.screen.TextAt(13, 12, 10), std::string(10, ' '));
}

// The Part's words first, then a second box that names the file and says what
// is wrong and where; both stay on the screen after the end.
TEST_F(MainStartupTest, ConfigurationThatCannotBeReadIsReportedWithTheFileAndTheLine) {
  struct Case {
    std::string bytes;
    std::string first;
    std::string detail;
  };
  const std::string unknown = "Unable to read configuration file. Invalid filename. Access denied.";
  const Case cases[] = {
      {" 1 \r\n 1 \r\n", unknown, "VERDANO.CFG line 3: the file ends where a value was expected"},
      {" 1 \n colour\nC:\\\n\n", unknown, "VERDANO.CFG line 2: a number was expected"},
      {" 1 \r\n 99999 \r\n", unknown, "VERDANO.CFG line 2: the number is outside -32768 to 32767"},
      {std::string(static_cast<size_t>(kMaxWholeFileBytes) + 1, ' '), unknown,
       "VERDANO.CFG: the file is larger than 16 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    WriteFile("VERDANO.CFG", c.bytes);
    // Two boxes appear one after the other, so two keys are needed. The last wait is then the
    // second box, the one with the detail.
    terminal.headless.Key(key::kEnter, 0, 1);  // after the start has emptied the keyboard
    terminal.headless.Key(key::kEnter);
    const std::optional<ProgramExit> exit = program.Startup();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->finalLines, (std::vector<std::string>{c.first, c.detail}));
    const int col = (78 - static_cast<int>(c.detail.size())) / 2;
    EXPECT_EQ(RowText(AtLastWait(), 13, col + 2, static_cast<int>(c.detail.size())), c.detail);
    EXPECT_TRUE(terminal.headless.ScriptEmpty());
  }
}

// Every number: ErrorText from the main program's table (numbers without an
// entry share one text), then the failed step's own words in the message box,
// which a click does not close and any key does.
TEST_F(MainStartupTest, EveryErrorGivesItsTextBehindTheStepsWordsInTheMessageBox) {
  for (const testing::ErrorCase& c : testing::ErrorCases()) {
    SCOPED_TRACE(c.code);
    program.HandleError(c.code);
    EXPECT_EQ(program.errorText, c.main);
    const std::string message = "Unable to access configuration file. " + program.errorText;
    // If the click closed the box, the 'k' would stay in the script and the check for an empty
    // script would fail.
    terminal.headless.Click(13, 40);
    terminal.headless.Key('k');
    const int beeps = terminal.headless.BeepCount();
    program.MessageBox(message, 12, 0);
    const int col = (78 - static_cast<int>(message.size())) / 2;
    EXPECT_EQ(RowText(AtLastWait(), 13, col + 2, static_cast<int>(message.size())), message);
    // The box starts on row 12, as passed to MessageBox. A side and a blank on both ends make it
    // four columns wider than the message, so its right side is at col + size + 3.
    EXPECT_EQ(AtLastWait().at(12, col).ch, 0xDA);
    EXPECT_EQ(AtLastWait().at(14, col + static_cast<int>(message.size()) + 3).ch, 0xD9);
    EXPECT_EQ(terminal.headless.BeepCount(), beeps + 1);
    EXPECT_TRUE(terminal.headless.ScriptEmpty());
    EXPECT_EQ(program.windows.Level(), 0);
  }
}

TEST_F(MainStartupTest, StartupScreenCellForCell) {
  WriteFile("VERDANO.CFG", kColourConfig);
  ASSERT_FALSE(program.Startup());
  EXPECT_EQ(program.config.dataPath, "C:\\VD\\DATA\\");
  EXPECT_EQ(program.colors[slot::kMessageBox], 79);
  const Screen& s = platform.screen;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      SCOPED_TRACE(::testing::Message() << r << "," << c);
      const Cell cell = s.CellAt(r, c);
      const bool window = r >= 2 && r <= 4 && c >= 21 && c <= 59;
      // The shadow is the window moved down a row and reaching two columns past its right side.
      // The two areas overlap in rows 3 and 4, so window cells are excluded first.
      const bool shadow = !window && r >= 3 && r <= 5 && c >= 22 && c <= 61;
      if (window) {
        EXPECT_EQ(cell.attr, 30);
      } else if (shadow) {
        EXPECT_EQ(cell, (Cell{0xB0, 8}));
      } else {
        EXPECT_EQ(cell, (Cell{0xB0, 7}));
      }
    }
  }
  EXPECT_EQ(s.CellAt(2, 21).ch, 0xDA);
  EXPECT_EQ(s.CellAt(4, 59).ch, 0xD9);
  EXPECT_EQ(s.TextAt(3, 22, 17), "\xF9 V E R D A N O \xF9");
  EXPECT_EQ(s.CellAt(3, 23).ch, ' ');
  EXPECT_EQ(s.CellAt(3, 40).ch, ' ');

  // Any key takes down the missing-menu box; Escape and Enter confirm the exit.
  terminal.headless.Key('a');
  terminal.headless.Key(key::kEsc);
  terminal.headless.Key(key::kEnter);
  // No menu file exists here, so the loop meets the missing-menu box before the menu itself. The
  // Escape then leaves the menu and the Enter takes the first button of the exit box.
  const ProgramExit exit = program.MainMenuLoop();
  EXPECT_EQ(exit, ProgramExit::End());
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
}

TEST_F(MainStartupTest, HandOverWritesCommonVarsAndStartsTheChosenProgram) {
  WriteFile("VERDANO.CFG", kColourConfig);
  ASSERT_FALSE(program.Startup());
  // The outer blanks must be trimmed and the inner quotes doubled in the file; parsing it gives
  // the single quotes back.
  program.documentTitle = "  Lease, \"Residential\"  ";
  program.baseName = " LEASE. ";
  program.fileSpec = " *.LSE ";
  program.documentFile = "C:\\DOCS\\SMITH.LSE";
  program.documentPassword = "(pw)";  // "(" scrambles into a comma
  const std::optional<ProgramExit> exit = program.HandOver();
  ASSERT_TRUE(exit);
  EXPECT_EQ(*exit, ProgramExit::Start("VERDANO.002"));
  const std::string file = ReadFile("COMVAR.$$$");
  EXPECT_TRUE(file.starts_with("\"Lease, \"\"Residential\"\"\"\r\n\"C:\\VD\\DATA\\LEASE.1\"\r\n"));
  // The scrambled password contains a comma, so it must stand in quotes or it would be read as two
  // fields.
  EXPECT_NE(file.find("\r\n\",t{-\"\r\n 1 \r\n 0 \r\n 1 \r\n"), std::string::npos);
  CommonVars read;
  int error = 0;
  ASSERT_TRUE(ParseCommonVars(file, kCommonVarsFields, read, error));
  EXPECT_EQ(read.documentTitle, "Lease, \"Residential\"");
  EXPECT_EQ(read.hintIndexFile, "C:\\VD\\HELP\\LEASE.HNX");
  EXPECT_EQ(read.fileSpec, "*.LSE");
  EXPECT_EQ(UnscramblePassword(read.documentPassword, "KTR"), "(pw)");

  const Screen& s = platform.screen;
  EXPECT_EQ(s.TextAt(11, 29, 22), "Loading next module...");
  EXPECT_EQ(s.CellAt(11, 29).attr, 112);
  EXPECT_EQ(s.CellAt(9, 23).ch, 0xDA);
  EXPECT_EQ(s.CellAt(25, 1), (Cell{' ', 112}));
  EXPECT_EQ(s.CellAt(1, 1), (Cell{0xB0, 7}));
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);

  // With modeFlag at 1 the hand-over starts VERDANO.003 in place of VERDANO.002. An empty password
  // is not written as such: a placeholder goes into the file, scrambled like a real one.
  program.modeFlag = 1;
  program.documentPassword = "";
  EXPECT_EQ(program.HandOver(), ProgramExit::Start("VERDANO.003"));
  ASSERT_TRUE(ParseCommonVars(ReadFile("COMVAR.$$$"), kCommonVarsFields, read, error));
  EXPECT_EQ(UnscramblePassword(read.documentPassword, "KTR"), kNoPasswordPlaceholder);
}

TEST_F(MainStartupTest, HandOverThatCannotWriteShowsTheErrorForTwoSeconds) {
  WriteFile("VERDANO.CFG", kColourConfig);
  ASSERT_FALSE(program.Startup());
  program.baseName = "LEASE.";
  // The title alone is 200 bytes, twice the limit of 100 in the disk-full case. The directory case
  // has a limit far above that, so only the directory can stop it.
  program.documentTitle = std::string(200, 'T');  // more than the disk holds
  const struct {
    const char* what;
    bool directory;
    rlim_t limit;
    const char* errorText;
    std::string text;  // centred on row 25: the file named, then its fault
  } cases[] = {
      {"a directory in its place", true, rlim_t{1} << 30, "Path/File access error",
       "COMVAR.$$$: not a plain file, or access denied"},
      {"disk full", false, 100, "Disk full", "COMVAR.$$$: Disk full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Dir() / "COMVAR.$$$");
    if (c.directory) std::filesystem::create_directory(Dir() / "COMVAR.$$$");  // cannot be replaced
    const int beeps = terminal.headless.BeepCount();
    const int64_t before = clock.NowMs();
    // The limit holds just around the call, and HandOver returns nothing on failure, so the
    // program stays where it is.
    EXPECT_FALSE(testing::WithFileSizeLimit(c.limit, [&] { return program.HandOver(); }));
    EXPECT_GE(clock.NowMs() - before, 2000);
    EXPECT_EQ(program.errorText, c.errorText);
    const std::string row = platform.screen.TextAt(25, 1, 80);
    // "COMVAR.$$$: Disk full" has 21 characters, so (80 - 21) / 2 gives 29 blanks before it and 30
    // after.
    const size_t column = (80 - c.text.size()) / 2;
    EXPECT_EQ(row,
              std::string(column, ' ') + c.text + std::string(80 - column - c.text.size(), ' '));
    EXPECT_EQ(platform.screen.CellAt(25, 1).attr, 112);
    EXPECT_EQ(std::filesystem::is_directory(Dir() / "COMVAR.$$$"), c.directory);
    EXPECT_FALSE(std::filesystem::is_regular_file(Dir() / "COMVAR.$$$"));  // nothing half-written
    // The configuration file is one entry and the directory, where there is one, the second; a
    // temporary file left behind would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()), {}), c.directory ? 2 : 1);
    EXPECT_EQ(terminal.headless.BeepCount(), beeps + 1);
  }
}

}  // namespace
}  // namespace vd
