// Start-up, refusals, error boxes and the hand-over between the three programs,
// as a user sees them in an xterm.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/comvars.h"
#include "menu/verdano.h"
#include "platform/headless.h"

#include "platform/input_event.h"
#include "platform/screen_buffer.h"
#include "tests/e2e/interview_files.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

// The shaded backdrop with the title banner window (rows 2-4, columns 21-59,
// attribute 30, single frame) and its shadow: attribute 8 over the backdrop from
// (3, 22) to (5, 61), visible below and to the right of the window.
ScreenBuffer StartupPicture() {
  ScreenBuffer picture;
  for (Cell& cell : picture.cells) cell = {0xB0, 7};
  for (int row = 3; row <= 5; ++row) {
    for (int col = 22; col <= 61; ++col) picture.at(row, col).attr = 8;
  }
  for (int row = 2; row <= 4; ++row) {
    for (int col = 21; col <= 59; ++col) {
      const bool top = row == 2, bottom = row == 4, left = col == 21, right = col == 59;
      uint8_t ch = ' ';
      if (top || bottom) ch = 0xC4;
      if (left || right) ch = 0xB3;
      if (top && left) ch = 0xDA;
      if (top && right) ch = 0xBF;
      if (bottom && left) ch = 0xC0;
      if (bottom && right) ch = 0xD9;
      picture.at(row, col) = {ch, 30};
    }
  }
  const std::string title = "\xF9 V E R D A N O \xF9";
  for (size_t i = 0; i < title.size(); ++i) {
    picture.at(3, 22 + static_cast<int>(i)).ch = static_cast<uint8_t>(title[i]);
  }
  return picture;
}

// The first cells where the screen differs from the picture, rows `first` to
// `last`, columns `left` to `right`; empty when they match.
std::string Differences(const PtySession& s, const ScreenBuffer& picture, int first = 1,
                        int last = kScreenRows, int left = 1, int right = kScreenCols) {
  std::string diffs;
  int count = 0;
  for (int row = first; row <= last; ++row) {
    for (int col = left; col <= right; ++col) {
      const Cell want = picture.at(row, col);
      const int attr = s.CellColors(row, col);
      if (static_cast<uint8_t>(s.TextCp437(row, col, 1)[0]) == want.ch && attr == want.attr) {
        continue;
      }
      if (++count > 8) continue;
      diffs += "row " + std::to_string(row) + ", column " + std::to_string(col) + ": \"" +
               s.Text(row, col, 1) + "\" in " + std::to_string(attr) + ", not character " +
               std::to_string(want.ch) + " in " + std::to_string(want.attr) + "\n";
    }
  }
  if (count > 8) diffs += "and " + std::to_string(count - 8) + " more cells\n";
  return diffs;
}

const std::string kColourConfig =
    " 1 \r\n 1 \r\n\r\n\r\n 10 \r\n 5 \r\n 3 \r\n 3 \r\n 85 \r\n 66 \r\n 1 \r\nC\r\n 1 \r\n"
    "\"27,69\"\r\n 6 \r\n 2 \r\n 1 \r\n 3 \r\n\"\"\r\n";

// The row of the normal screen that holds `text` after the program has ended, 0 if none.
int RowHolding(const PtySession& s, const std::string& text) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (s.Text(row, 1, static_cast<int>(text.size())) == text) return row;
  }
  return 0;
}

TEST(StartupTest, RefusalsLeaveTheirThreeLinesReadableAndDisk1ComesFirst) {
  struct Case {
    bool disk1, config;
    std::string first;
  };
  const Case cases[] = {
      {true, true, "Error 75 - DISK1 ID file exists.  Verdano has not been"},
      {false, false, "Error 53 - Configuration file not found.  Verdano has not been"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    ScratchDir dir;
    if (c.disk1) dir.Write("DISK1", "");
    if (c.config) dir.Write("VERDANO.CFG", kColourConfig);
    PtySession session;
    ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
    EXPECT_EQ(session.WaitForExit(), 1);
    EXPECT_FALSE(session.AltScreen());
    const int row = RowHolding(session, c.first);
    ASSERT_NE(row, 0) << session.ScreenDump();
    EXPECT_EQ(session.Text(row + 1, 1, 68),
              "properly installed.  Please follow the instructions in the manual to");
    EXPECT_EQ(session.Text(row + 2, 1, 54),
              "install the program onto your hard disk and try again.");
  }
}

// A directory never set up: what to type follows, by name when PATH finds these
// programs, else by their full paths.
TEST(StartupTest, AMissingConfigurationSaysWhatToType) {
  const std::string verdano = VerdanoPath();
  const std::string bin = verdano.substr(0, verdano.rfind('/'));
  struct Case {
    std::string path;
    std::string install, start;
  } const cases[] = {
      {bin + ":/usr/bin:/bin", "verdano-install", "verdano"},
      {"/usr/bin:/bin", bin + "/verdano-install", verdano},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScratchDir dir;
    PtySession session;
    ASSERT_TRUE(session.Start(verdano, dir.path(), {{"PATH", c.path}}));
    EXPECT_EQ(session.WaitForExit(), 1);
    const std::string shown = session.Transcript();
    EXPECT_NE(shown.find("To set up a directory for Verdano, type:  " + c.install + " DIR"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("then start it there with:  cd DIR && " + c.start), std::string::npos);
  }
}

// A file that opens but cannot be read: the kernel answers every read of its
// own process memory at address 0 with an I/O error.
void WriteUnreadable(const ScratchDir& dir, const std::string& name) {
  std::filesystem::create_symlink("/proc/self/mem", dir.path() + "/" + name);
}

TEST(StartupTest, ConfigurationThatCannotBeReadShowsItsBoxAndTheErrorText) {
  struct Case {
    bool unreadable;
    std::string text;
    std::string detail;
  };
  const Case cases[] = {
      // Input past end has no entry of its own in the main program's table.
      {false, "Unable to read configuration file. Invalid filename. Access denied.",
       "VERDANO.CFG line 3: the file ends where a value was expected"},
      {true, "Unable to read configuration file. Device I/O error",
       "VERDANO.CFG: Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchDir dir;
    if (c.unreadable) {
      WriteUnreadable(dir, "VERDANO.CFG");
    } else {
      dir.Write("VERDANO.CFG", " 1 \r\n 1 \r\n");
    }
    PtySession session;
    ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
    const int col = (78 - static_cast<int>(c.text.size())) / 2;
    ASSERT_TRUE(session.WaitForText(13, col + 2, c.text));
    EXPECT_EQ(session.CellColors(13, col + 2), 112);
    session.SendKey(key::kEnter);
    // Then the file and what is wrong with it, in a box of its own.
    ASSERT_TRUE(session.WaitFor(
        [&] { return session.Text(13, 1, 80).find("VERDANO.CFG") != std::string::npos; },
        "the box naming the file"));
    session.SendKey(key::kEnter);
    EXPECT_EQ(session.WaitForExit(), 1);
    EXPECT_FALSE(session.AltScreen());
    EXPECT_NE(RowHolding(session, c.text), 0) << session.ScreenDump();
    EXPECT_NE(RowHolding(session, c.detail), 0) << session.ScreenDump();
  }
}

TEST(StartupTest, NotInstalledShowsItsBoxThenLeavesTheMessage) {
  ScratchDir dir;
  dir.Write("VERDANO.CFG", " 0 " + kColourConfig.substr(3));
  PtySession session;
  ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
  const std::string text = "Program not installed.  Run INSTALL, then re-type VERDANO.";
  const int col = (78 - static_cast<int>(text.size())) / 2;
  ASSERT_TRUE(session.WaitForText(13, col + 2, text));
  EXPECT_EQ(session.CellColors(13, col + 2), 112);
  EXPECT_EQ(session.TextCp437(12, col, 1), "\xDA");
  session.SendKey('x');
  EXPECT_EQ(session.WaitForExit(), 1);
  EXPECT_NE(RowHolding(session, text), 0) << session.ScreenDump();
}

// Without menu files the main program shows its start-up screen, then the box
// for the missing category menu (rows 12 to 14, columns 23 to 57, its shadow to
// row 15, column 59) and its status line on row 25: everything else is compared.
bool StartupScreenUnderMissingMenuBox(PtySession& session) {
  const ScreenBuffer picture = StartupPicture();
  const auto differences = [&] {
    return Differences(session, picture, 1, 11) + Differences(session, picture, 12, 15, 1, 22) +
           Differences(session, picture, 12, 15, 60, 80) + Differences(session, picture, 16, 24);
  };
  const bool shown = session.WaitFor(
      [&] {
        return differences().empty() &&
               session.Text(13, 25, 31) == "Menu file GROUP0.MNU not found.";
      },
      "start-up screen");
  EXPECT_TRUE(shown) << differences() << session.ScreenDump();
  return shown;
}

// The box goes on a key; Escape leaves the empty menu, Enter confirms the exit.
void EndMainProgram(PtySession& session) {
  session.SendKey('x');
  session.SendKey(key::kEsc);
  ASSERT_TRUE(session.WaitForText(11, 24, "Exit program and return to DOS?"));
  session.SendKey(key::kEnter);
  EXPECT_EQ(session.WaitForExit(), 0) << session.Transcript();
}

TEST(StartupTest, StartupScreenCellForCellAndTheExitGivesTheTerminalBack) {
  ScratchDir dir;
  dir.Write("VERDANO.CFG", kColourConfig);
  PtySession session;
  ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
  ASSERT_TRUE(StartupScreenUnderMissingMenuBox(session));
  EXPECT_TRUE(session.AltScreen());
  EXPECT_GE(session.MouseMode(), 1) << "clicks must reach the program";

  EndMainProgram(session);
  EXPECT_FALSE(session.AltScreen()) << "the terminal is given back";
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.MouseMode(), 0);
}

// Many terminals open at 80 x 24: the program asks for more room on one line,
// waits, and draws its screen at the top left once the window is large enough.
TEST(StartupTest, ASmallTerminalAsksToBeEnlargedAndTheScreenFollowsTheResize) {
  ScratchDir dir;
  dir.Write("VERDANO.CFG", kColourConfig);
  PtySession session;
  session.SetStartSize(24, 80);
  ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
  const std::string request = "Please enlarge this window to at least 80 x 25";
  auto requestAlone = [&] {
    return session.Text(1, 1, session.Cols()) ==
               request + std::string(session.Cols() - request.size(), ' ') &&
           session.Text(2, 1, session.Cols()) == std::string(session.Cols(), ' ');
  };
  ASSERT_TRUE(session.WaitFor(requestAlone, "the request to enlarge the window"));

  session.Resize(25, 80);
  ASSERT_TRUE(StartupScreenUnderMissingMenuBox(session));
  session.Resize(25, 79);
  ASSERT_TRUE(session.WaitFor(requestAlone, "the request after narrowing the window"));

  session.Resize(30, 100);
  ASSERT_TRUE(StartupScreenUnderMissingMenuBox(session));
  ASSERT_TRUE(session.WaitForText(25, 67, "\u2502 Version 2.0 "));
  for (int row = 1; row <= 30; ++row) {
    const int from = row <= kScreenRows ? kScreenCols + 1 : 1;
    EXPECT_EQ(session.Text(row, from, 100 - from + 1), std::string(100 - from + 1, ' '))
        << "row " << row << " outside the screen\n"
        << session.ScreenDump();
  }
  EndMainProgram(session);
}

// A terminal without colours shows the attributes as a monochrome display
// does: bright as bold, light backgrounds in reverse, black on black blank.
TEST(StartupTest, ATerminalWithoutColoursGetsTheMonochromeRendering) {
  ScratchDir dir;
  dir.Write("VERDANO.CFG", kColourConfig);
  PtySession session;
  ASSERT_TRUE(session.Start(VerdanoPath(), dir.path(), {{"TERM", "vt100"}}));
  ASSERT_TRUE(session.WaitForText(25, 67, "\u2502 Version 2.0 "));
  ASSERT_TRUE(session.WaitForText(3, 22, "\u2219 V E R D A N O \u2219"));
  struct Case {
    int row, col;
    const char* utf8;
    uint8_t attr;  // as read back: colours only through bold and reverse
  };
  const Case cases[] = {
      {1, 1, "\u2591", 0x07},   // backdrop, attribute 7
      {3, 22, "\u2219", 0x0F},  // banner, yellow on blue: bold
      {5, 30, " ", 0x07},       // shadow, attribute 8: not shown
      {25, 69, "V", 0x70},      // status line, 112: reverse
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session.Text(c.row, c.col, 1), c.utf8) << c.row << "," << c.col;
    EXPECT_EQ(session.CellColors(c.row, c.col), c.attr) << c.row << "," << c.col;
  }
  EXPECT_EQ(session.MouseMode(), 0) << "no mouse reports for a terminal that has none";
}

// The program now running is the main program at its start-up screen.
void ExpectMainProgramAndEnd(PtySession& session) {
  ASSERT_TRUE(StartupScreenUnderMissingMenuBox(session));
  EndMainProgram(session);
}

// The main program's hand-over code writes COMVAR.$$$ into the directory, as it
// does before it starts the interview program.
void HandOverFrom(const std::string& directory, const std::string& title,
                  const std::string& password) {
  FakeClock clock;
  HeadlessTerminal terminal(clock);
  Platform platform(terminal, clock, DriveMap::Default(directory));
  MainProgram program(platform, "KTR");
  ASSERT_FALSE(program.Startup());
  program.documentTitle = title;
  program.baseName = "LEASE.";
  program.fileSpec = "*.LSE";
  program.documentFile = "C:\\SMITH.LSE";
  program.documentPassword = password;
  ASSERT_TRUE(program.HandOver());
}

TEST(StartupTest, CommonVarsWithCommaAndQuotesReachTheInterviewWhichReturnsToTheMainProgram) {
  ScratchDir dir;
  dir.Write("VERDANO.CFG", kColourConfig);
  const std::string title = "Lease, \"Residential\"";
  WriteOneQuestionInterview(dir, "LEASE.", "LEASE.");
  HandOverFrom(dir.path(), title, "(pw)");  // "(" scrambles into a comma
  const std::string file = dir.Read("COMVAR.$$$");
  EXPECT_TRUE(file.starts_with("\"Lease, \"\"Residential\"\"\"\r\n")) << file;
  EXPECT_NE(file.find("\r\n\",t{-\"\r\n 1 \r\n 0 \r\n 1 \r\n"), std::string::npos) << file;

  PtySession session;
  ASSERT_TRUE(session.Start(InterviewPath(), dir.path()));
  const int col = 40 - static_cast<int>(title.size()) / 2;
  ASSERT_TRUE(session.WaitForText(1, col, title));
  // The fields after the scrambled password were read in their places: colour.
  EXPECT_EQ(session.CellColors(1, col), 48);

  // Esc on the first question and YES in the exit warning: back to the main program.
  ASSERT_TRUE(session.WaitForText(4, 4, "Is the lease for a house?"));
  session.SendKey(key::kEsc);
  ASSERT_TRUE(session.WaitForText(13, 19, "Do you really want to exit WITHOUT saving?"));
  session.SendKey('y');
  session.SendKey(key::kEnter);
  ExpectMainProgramAndEnd(session);
}

// The interview program's fatal box, row 9 and 10 as the user reads them.
void ExpectFatalBox(PtySession& session, const std::string& fatal, const std::string& error) {
  const auto centred = [](const std::string& text) {
    return 12 + (58 - static_cast<int>(text.size())) / 2;
  };
  EXPECT_TRUE(session.WaitFor(
      [&] {
        return session.Text(9, centred(fatal), static_cast<int>(fatal.size())) == fatal &&
               session.Text(10, centred(error), static_cast<int>(error.size())) == error &&
               session.Text(15, 36, 8) == "<  OK  >";
      },
      "the fatal box"));
}

TEST(StartupTest, InterviewErrorsRestartTheMainProgramAfterTheFatalBox) {
  struct Case {
    bool comvars;  // false: none; true: one that ends after its first line
    std::string fatal, error;
  };
  const Case cases[] = {
      {false, "Internal Error Number 53  - 10 ", "(COMVAR.$$$: File not found)"},
      // Input past end is outside the table: the box says what is wrong there.
      {true, "Internal Error Number 62  - 11 ",
       "(COMVAR.$$$ line 2: the file ends where a value was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fatal);
    ScratchDir dir;
    dir.Write("VERDANO.CFG", kColourConfig);
    if (c.comvars) dir.Write("COMVAR.$$$", "\"Lease\"\r\n");
    PtySession session;
    ASSERT_TRUE(session.Start(InterviewPath(), dir.path()));
    ExpectFatalBox(session, c.fatal, c.error);
    session.SendKey(key::kEnter);
    ExpectMainProgramAndEnd(session);
  }
}

TEST(StartupTest, InterviewDiskErrorEndsTheSystemWithTheBoxLeftReadable) {
  ScratchDir dir;
  dir.Write("VERDANO.CFG", kColourConfig);
  WriteUnreadable(dir, "COMVAR.$$$");
  PtySession session;
  ASSERT_TRUE(session.Start(InterviewPath(), dir.path()));
  const std::string fatal = "Internal Error Number 57  - 11 ";
  ExpectFatalBox(session, fatal, "(COMVAR.$$$: Device I/O error)");
  session.SendKey(key::kEsc);
  // Back to the operating system, not to the main program.
  EXPECT_EQ(session.WaitForExit(), 1);
  EXPECT_FALSE(session.AltScreen());
  const int row = RowHolding(session, fatal);
  ASSERT_NE(row, 0) << session.ScreenDump();
  EXPECT_EQ(session.Text(row + 1, 1, 30), "(COMVAR.$$$: Device I/O error)");
  EXPECT_EQ(session.Text(row + 2, 1, 55),
            "An unrecoverable error has occurred.  Please reload the");
}

// Errors of the document program's table and files it cannot read: the failed
// step's words and the error text in its box, the file named, then the main
// program.
TEST(StartupTest, DocumentProgramReportsTableErrorsAndReturnsToTheMainProgram) {
  struct Case {
    bool comvars;
    bool unreadableConfig;
    std::string text;
    std::string comvarsText = {};  // in place of a whole file
  };
  const Case cases[] = {
      {false, false, "Unable to open COMVAR support file.File not found"},
      {true, true, "Unable to read configuration file. Device I/O error"},
      // A file cut short is named with its line, not the end of the session.
      {false, false, "Unable to read COMVAR data file. ", "\"Lease\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchDir dir;
    if (c.unreadableConfig) {
      WriteUnreadable(dir, "VERDANO.CFG");
    } else {
      dir.Write("VERDANO.CFG", kColourConfig);
    }
    if (c.comvars) {
      CommonVars vars;
      vars.documentTitle = "Lease";
      dir.Write("COMVAR.$$$", FormatCommonVars(vars));
    } else if (!c.comvarsText.empty()) {
      dir.Write("COMVAR.$$$", c.comvarsText);
    }
    PtySession session;
    ASSERT_TRUE(session.Start(DocumentPath(), dir.path()));
    const int col = (78 - static_cast<int>(c.text.size())) / 2;
    ASSERT_TRUE(session.WaitForText(13, col + 2, c.text));
    EXPECT_EQ(session.CellColors(13, col + 2), 79);
    session.SendKey(key::kEnter);
    const std::string file = c.comvars               ? "VERDANO.CFG: "
                             : c.comvarsText.empty() ? "COMVAR.$$$: "
                                                     : "COMVAR.$$$ line 2: ";
    ASSERT_TRUE(
        session.WaitFor([&] { return session.Text(13, 1, 80).find(file) != std::string::npos; },
                        "the box naming the file"));
    session.SendKey(key::kEnter);
    if (c.unreadableConfig) {
      // The main program meets the same configuration file and stops in its own box
      // with the same words: one row lower, without the OK button.
      ASSERT_TRUE(session.WaitFor(
          [&] {
            return session.Text(13, col + 2, static_cast<int>(c.text.size())) == c.text &&
                   session.TextCp437(14, col, 1) == "\xC0";
          },
          "the main program's message box"));
      session.SendKey(key::kEnter);
      ASSERT_TRUE(session.WaitFor(
          [&] { return session.Text(13, 1, 80).find("VERDANO.CFG: ") != std::string::npos; },
          "the main program's box naming the file"));
      session.SendKey(key::kEnter);
      EXPECT_EQ(session.WaitForExit(), 1);
    } else {
      ExpectMainProgramAndEnd(session);
    }
  }
}

}  // namespace
}  // namespace vd::e2e
