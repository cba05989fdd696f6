#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "interview/answerfile.h"
#include "interview/startup.h"
#include "tests/interview/engine_fixture.h"
#include "tests/support/faulty_host_fs.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::RowText;

class InterviewFlowTest : public testing::ProgramTest {
 protected:
  InterviewProgram session{platform, "KTR"};
};

TEST_F(InterviewFlowTest, StartupReadsCommonVarsAndShowsTheLoadingScreen) {
  CommonVars vars;
  vars.documentTitle = "Will, \"simple\"";
  vars.documentFile = "C:\\SMITH.WIL";
  std::string scrambled;
  ASSERT_TRUE(ScramblePassword("(secret)", "KTR", scrambled));
  vars.documentPassword = scrambled;
  vars.displayType = 1;
  vars.installType = 1;
  WriteFile("COMVAR.$$$", FormatCommonVars(vars));

  ASSERT_FALSE(session.Startup());
  EXPECT_EQ(session.vars.documentTitle, "Will, \"simple\"");
  EXPECT_EQ(session.documentPassword, "(secret)");
  EXPECT_EQ(session.colors[interview_slot::kWindow], 23);
  EXPECT_EQ(session.colors.colorFlag, 1);
  const Screen& s = platform.screen;
  EXPECT_EQ(s.CellAt(1, 1), (Cell{0xB0, 7}));
  EXPECT_EQ(s.CellAt(25, 80), (Cell{' ', 112}));
  EXPECT_EQ(s.TextAt(3, 22, 17), "\xF9 V E R D A N O \xF9");
  EXPECT_EQ(s.CellAt(3, 22).attr, 30);
  EXPECT_EQ(s.TextAt(11, 29, 22), "Loading next module...");
  EXPECT_EQ(session.windows.Level(), 2);

  EXPECT_EQ(session.HandOverToDocumentProgram(), ProgramExit::Start("VERDANO.003"));
}

TEST_F(InterviewFlowTest, MissingCommonVarsGoesThroughTheHandlerBackToTheMainProgram) {
  terminal.headless.Key(key::kEnter);
  const std::optional<ProgramExit> exit = session.Startup();
  ASSERT_TRUE(exit);
  EXPECT_EQ(*exit, ProgramExit::Start("VERDANO.EXE"));
  EXPECT_EQ(RowText(AtLastWait(), 9, 12 + (58 - 31) / 2, 31), "Internal Error Number 53  - 10 ");
  // The box names the file it could not open.
  EXPECT_EQ(RowText(AtLastWait(), 10, 27, 28), "(COMVAR.$$$: File not found)");
}

// The whole program over the fixture interview: COMVAR.$$$ read at start-up,
// the document file, the questions, and the program started at the end.
class InterviewRunTest : public testing::ProgramTest {
 protected:
  InterviewRunTest() {
    std::filesystem::create_directories(Dir() / "DATA");
    for (const char* name :
         {"WILL.1", "WILL.2", "WILL.3", "WILL.HLP", "WILL.HLX", "WILL.HNT", "WILL.HNX"}) {
      std::filesystem::copy_file(testing::FixturePath(name), Dir() / "DATA" / name);
    }
    vars = testing::FixtureVars();
    vars.displayType = 1;
    EXPECT_TRUE(ScramblePassword("secret", "KTR", vars.documentPassword));
  }

  ProgramExit Run() {
    WriteFile("COMVAR.$$$", FormatCommonVars(vars));
    if (std::optional<ProgramExit> exit = session.Startup()) return *exit;
    return RunInterview(session);
  }
  // Start-up drops keys typed ahead, and so does every question shown.
  void FirstKey(int code) { terminal.headless.Key(code, 0, 1); }

  bool AnyQuestionShown() const {
    return std::any_of(terminal.screens.begin(), terminal.screens.end(),
                       [](const ScreenBuffer& s) { return RowText(s, 3, 19, 10) == " QUESTION "; });
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  CommonVars vars;
  InterviewProgram session{platform, "KTR"};
};

// A document file without a password could never be saved again: it is
// refused at start-up, before any answer is given.
TEST_F(InterviewRunTest, ADocumentFileWithoutAPasswordIsRefusedBeforeTheFirstQuestion) {
  WriteFile("SMITH.WIL", "\"\"\r\n");
  FirstKey(key::kEnter);  // the fatal box
  EXPECT_EQ(Run(), ProgramExit::Start("VERDANO.EXE"));
  EXPECT_TRUE(terminal.headless.ScriptEmpty());
  EXPECT_FALSE(AnyQuestionShown());
  const std::string fatal =
      InterviewFatalText(kErrorEmptyPassword, InterviewStep::kReadDocumentFile);
  EXPECT_EQ(RowText(AtLastWait(), 9, 12 + (58 - static_cast<int>(fatal.size())) / 2,
                    static_cast<int>(fatal.size())),
            fatal);
  EXPECT_NE(RowText(AtLastWait(), 10, 1, 80).find("SMITH.WIL has no password)"), std::string::npos);
  EXPECT_EQ(ReadFile("SMITH.WIL"), "\"\"\r\n");
  EXPECT_FALSE(Exists("SMITH.WI$"));
}

// A data or document file that cannot be used ends the start-up in the fatal
// box, which keeps its numbers and names the file with what is wrong with it.
TEST_F(InterviewRunTest, AnUnusableFileIsNamedInTheFatalBox) {
  const auto pipe = [this](const char* name) {
    std::filesystem::remove(Dir() / name);
    ASSERT_EQ(mkfifo((Dir() / name).c_str(), 0600), 0);  // would block an open
  };
  const std::string big(static_cast<size_t>(kMaxWholeFileBytes) + 1, ' ');
  const struct {
    const char* what;
    std::function<void()> spoil;
    int newInterview, installType;
    std::string fatal;
    std::vector<std::string> rows;  // from row 10, centred
  } cases[] = {
      {"question texts a named pipe",
       [&] { pipe("DATA/WILL.1"); },
       1,
       1,
       "Internal Error Number 75  - 30 ",
       {"(C:\\DATA\\WILL.1: not a plain file, or access denied)"}},
      {"question texts too large",
       [&] { WriteFile("DATA/WILL.1", big); },
       1,
       1,
       "Internal Error Number 14  - 31 ",
       {"(C:\\DATA\\WILL.1: the file is larger than 16 MB)"}},
      {"document file a named pipe",
       [&] { pipe("SMITH.WIL"); },
       0,
       1,
       "Internal Error Number 75  - 20 ",
       {"(C:\\SMITH.WIL: not a plain file, or access denied)"}},
      {"document file empty",
       [&] { WriteFile("SMITH.WIL", ""); },
       0,
       1,
       "Internal Error Number 62  - 21 ",
       {"(C:\\SMITH.WIL: the file ends where a value was expected)"}},
      {"question types missing on two floppies",
       [&] { std::filesystem::remove(Dir() / "DATA/WILL.3"); },
       1,
       2,
       "Internal Error Number 53  - 34 ",
       {"(C:\\DATA\\WILL.3: File not found. Check proper", "configuration by running INSTALL.)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"WILL.1", "WILL.3"}) {
      std::filesystem::remove(Dir() / "DATA" / name);
      std::filesystem::copy_file(testing::FixturePath(name), Dir() / "DATA" / name);
    }
    std::filesystem::remove(Dir() / "SMITH.WIL");
    c.spoil();
    vars.newInterviewFlag = c.newInterview;
    vars.installType = c.installType;
    WriteFile("COMVAR.$$$", FormatCommonVars(vars));
    InterviewProgram fresh(platform, "KTR");
    terminal.headless.Key(key::kEnter, 0, 1);  // the fatal box
    ASSERT_FALSE(fresh.Startup());
    EXPECT_EQ(RunInterview(fresh), ProgramExit::Start("VERDANO.EXE"));
    EXPECT_TRUE(terminal.headless.ScriptEmpty());
    const ScreenBuffer& box = AtLastWait();
    const auto centred = [&box](int row, const std::string& text) {
      const int length = static_cast<int>(text.size());
      EXPECT_EQ(RowText(box, row, 12 + (58 - length) / 2, length), text) << "row " << row;
    };
    centred(9, c.fatal);
    for (size_t k = 0; k < c.rows.size(); ++k) centred(10 + static_cast<int>(k), c.rows[k]);
    if (c.rows.size() == 1) {
      EXPECT_EQ(RowText(box, 11, 11, 59), std::string(59, ' '));
    }
    EXPECT_EQ(box.at(10, 70).ch, 0xB3);  // nothing overwrites the frame
    EXPECT_EQ(box.at(11, 70).ch, 0xB3);
    EXPECT_EQ(RowText(box, 12, 12, 55), "An unrecoverable error has occurred.  Please reload the");
  }
  EXPECT_FALSE(AnyQuestionShown());
}

// The interview runs to its end and the pair cannot be written: the box says
// why and keeps the answers for another try; only Leave goes back to the main
// program, the old pair kept.
TEST_F(InterviewRunTest, AFailedSaveIsOfferedAgainAndLeftOnlyWhenAsked) {
  vars.newInterviewFlag = 1;
  WriteFile("SMITH.WIL", "old document");
  WriteFile("SMITH.WI$", "old states");
  chmod((Dir() / "SMITH.WIL").c_str(), 0444);
  HeadlessTerminal& keys = terminal.headless;
  FirstKey(key::kEnter);  // 1: Yes
  FirstKey('A');          // 2: the spouse's name
  keys.Type("nn");
  keys.Key(key::kEnter);
  FirstKey('n');  // 3: No, so 4 is skipped
  keys.Key(key::kEnter);
  FirstKey(key::kEnter);  // 5 has no hint: the file error box
  FirstKey(key::kEnter);  // 5: OK saves
  keys.Key(key::kEnter);  // Try again: the file is still read-only
  keys.Key(key::kTab);
  keys.Key(key::kEnter);  // Leave without saving
  const ProgramExit exit = Run();
  chmod((Dir() / "SMITH.WIL").c_str(), 0644);
  EXPECT_EQ(exit, ProgramExit::Start("VERDANO.EXE"));
  EXPECT_TRUE(keys.ScriptEmpty());
  const ScreenBuffer& box = AtLastWait();
  const auto centred = [&box](int row, const std::string& text) {
    const int length = static_cast<int>(text.size());
    EXPECT_EQ(RowText(box, row, 12 + (58 - length) / 2, length), text) << "row " << row;
  };
  centred(9, InterviewFatalText(errnum::kPathFileAccessError, InterviewStep::kWriteDocumentFile));
  centred(10, "(C:\\SMITH.WIL: not a plain file, or access denied)");
  EXPECT_EQ(RowText(box, 12, 12, 57), "Your answers are not saved yet.  Make room on the disk or");
  EXPECT_EQ(RowText(box, 13, 12, 45), "let the folder be written to, then try again.");
  EXPECT_EQ(RowText(box, 15, 20, 41), "< Try again >    < Leave without saving >");
  EXPECT_EQ(box.cursor.row, 15);
  EXPECT_EQ(box.cursor.col, 39);  // on Leave, chosen by Tab
  const auto boxes = std::count_if(
      terminal.screens.begin(), terminal.screens.end(),
      [](const ScreenBuffer& s) { return RowText(s, 15, 20, 13) == "< Try again >"; });
  EXPECT_GE(boxes, 2);
  // The screen is cleared for the main program, not the hand-over screen drawn.
  EXPECT_EQ(platform.screen.CellAt(1, 1), (Cell{' ', 7}));
  EXPECT_EQ(ReadFile("SMITH.WIL"), "old document");
  EXPECT_EQ(ReadFile("SMITH.WI$"), "old states");
  // No temporary file left behind.
  EXPECT_EQ(Names(), (std::vector<std::string>{"COMVAR.$$$", "DATA", "SMITH.WI$", "SMITH.WIL"}));
}

// A disk full at the save loses nothing: once there is room, Try again saves
// the answers given and the document program follows.
TEST_F(InterviewRunTest, ASaveOnAFullDiskSucceedsWhenTriedAgain) {
  testing::FaultyHostFileSystem disk;
  Platform faulty(
      terminal, clock,
      PlatformSettings{DriveMap::Default(Dir().string()), DeviceMap::Default(), "KTR", {}}, disk);
  faulty.input.MouseInit();
  // The disk is full for the first write after the closing statement: the
  // first try at the save fails, the one from the box does not.
  int writes = 0;
  bool full = true;
  disk.onWrite = [&] {
    ++writes;
    if (full && !terminal.screens.empty() &&
        RowText(terminal.screens.back(), 4, 4, 10) == "Thank you.") {
      disk.Inject({testing::HostCall::kWrite, writes, ENOSPC});
      full = false;
    }
  };
  vars.newInterviewFlag = 1;
  HeadlessTerminal& keys = terminal.headless;
  FirstKey(key::kEnter);  // 1: Yes
  FirstKey('A');          // 2: the spouse's name
  keys.Type("nn");
  keys.Key(key::kEnter);
  FirstKey('n');  // 3: No
  keys.Key(key::kEnter);
  FirstKey(key::kEnter);  // the file error box of 5's hint
  FirstKey(key::kEnter);  // 5: OK saves, and the disk is full
  keys.Key(key::kEnter);  // Try again
  WriteFile("COMVAR.$$$", FormatCommonVars(vars));
  InterviewProgram program(faulty, "KTR");
  ASSERT_FALSE(program.Startup());
  EXPECT_EQ(RunInterview(program), ProgramExit::Start("VERDANO.003"));
  EXPECT_TRUE(keys.ScriptEmpty());
  EXPECT_TRUE(
      std::any_of(terminal.screens.begin(), terminal.screens.end(), [](const ScreenBuffer& s) {
        return RowText(s, 10, 12, 58).find("(C:\\SMITH.WI$: Disk full)") != std::string::npos;
      }));
  Interview saved(platform.dos, testing::FixtureVars(), "KTR");
  ASSERT_FALSE(LoadAnswers(saved));
  EXPECT_EQ(saved.state.answers[1], "Y");
  EXPECT_EQ(saved.state.answers[2], "Ann");
  EXPECT_EQ(saved.state.answers[3], "N");
}

}  // namespace
}  // namespace vd
