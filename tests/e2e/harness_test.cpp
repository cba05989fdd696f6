// The harness against its own fixture program: colours back to DOS attributes,
// glyphs, the exact bytes of every key family, sizes, exit and clean-up.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>

#include "platform/input_event.h"
#include "tests/e2e/fixture_protocol.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

namespace fx = fixture;

// Starts the fixture program anew for each test in a directory of its own. Received and Command
// both wait for the fixture's answer on the screen, so a test goes on after its bytes have been
// handled.
class HarnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.Start(FixturePath(), dir.path()));
    // The fixture writes this text last, so the colours, glyphs and size are on the screen too.
    ASSERT_TRUE(session.WaitForText(3, 1, fx::kReady));
  }

  // Sends what `send` sends, then asks the fixture to show it; returns the hex.
  std::string Received(const std::function<void()>& send) {
    // The bytes must go out before kPublish, since the fixture shows what it collected up to that
    // command.
    send();
    session.SendBytes(std::string(1, fx::kPublish));
    const std::string prefix = std::to_string(++published) + ":";
    std::string line;
    // The blank after the prefix is found even when no bytes came, because the row is read to its
    // full 80 columns. EXPECT is used since ASSERT needs a void function.
    EXPECT_TRUE(session.WaitFor(
        [&] {
          line = session.Text(fx::kBytesRow, 1, 80);
          return line.starts_with(prefix + " ");
        },
        "published bytes " + prefix));
    line.erase(line.find_last_not_of(' ') + 1);
    // For "1: 61" this gives "61"; for a bare "1:" there is nothing after the prefix and the
    // result is empty.
    return line.size() > prefix.size() ? line.substr(prefix.size() + 1) : "";
  }

  // The fixture sends the mode sequence before the text of the mode row, so the mode is in force
  // once that text is visible.
  void Command(char command, const std::string& shown) {
    session.SendBytes(std::string(1, command));
    ASSERT_TRUE(session.WaitForText(fx::kModeRow, 1, shown));
  }

  // Declared before session and so destroyed after it, when the program that runs in this
  // directory has ended.
  ScratchDir dir;
  PtySession session;
  // Counts in step with the fixture's own number, so kPublish must be sent through Received alone.
  int published = 0;
};

TEST_F(HarnessTest, ColoursReadBackAsDosAttributes) {
  int col = 1;
  for (const fx::ColorCase& c : fx::kColorCases) {
    EXPECT_EQ(session.CellChar(1, col), U'X') << "SGR " << c.sgr;
    EXPECT_EQ(session.CellColors(1, col), c.attr) << "SGR " << c.sgr;
    ++col;
  }
  // The cell after the last X was erased with default colours and never drawn.
  EXPECT_EQ(session.CellColors(1, col), 0x07) << "after the cases";
}

TEST_F(HarnessTest, GlyphsReadAsUnicodeAndCp437) {
  EXPECT_EQ(session.CellChar(2, 1), U'\u250C');
  EXPECT_EQ(session.Text(2, 1, 9), fx::kGlyphLine);
  EXPECT_EQ(session.TextCp437(2, 1, 10), "\xDA\xC4\xBF\xB3\xC0\xD9\xB0\xF9\x82 ");
  EXPECT_EQ(session.TextCp437(3, 1, 5), "fixtu");
  // Cursor after the last text written, 1-based.
  EXPECT_EQ(session.CursorRow(), 3);
  EXPECT_EQ(session.CursorCol(), 14);
  EXPECT_TRUE(session.AltScreen());
}

TEST_F(HarnessTest, KeysGoOutAsXtermSendsThem) {
  struct Case {
    const char* name;
    int code;
    int modifiers;
    const char* hex;
  };
  // With a modifier the sequence carries 1 plus its bits: Shift gives 2 and Ctrl 5, so Shift-Up is
  // ESC [ 1 ; 2 A. Alt puts ESC in front of the character instead.
  const Case cases[] = {
      {"a", 'a', 0, "61"},
      {"e acute (CP437 130)", 130, 0, "c3 a9"},
      {"Ctrl-X", 24, 0, "18"},
      {"Enter", key::kEnter, 0, "0d"},
      {"Esc", key::kEsc, 0, "1b"},
      {"Tab", key::kTab, 0, "09"},
      {"Shift-Tab", key::kShiftTab, 0, "1b 5b 5a"},
      {"Backspace", key::kBackspace, 0, "7f"},
      {"Up", key::kUp, 0, "1b 5b 41"},
      {"Down", key::kDown, 0, "1b 5b 42"},
      {"Right", key::kRight, 0, "1b 5b 43"},
      {"Left", key::kLeft, 0, "1b 5b 44"},
      {"Home", key::kHome, 0, "1b 5b 48"},
      {"End", key::kEnd, 0, "1b 5b 46"},
      {"PgUp", key::kPgUp, 0, "1b 5b 35 7e"},
      {"PgDn", key::kPgDn, 0, "1b 5b 36 7e"},
      {"Ins", key::kIns, 0, "1b 5b 32 7e"},
      {"Del", key::kDel, 0, "1b 5b 33 7e"},
      {"F1", key::kF1, 0, "1b 4f 50"},
      {"F4", key::kF4, 0, "1b 4f 53"},
      {"F5", key::kF5, 0, "1b 5b 31 35 7e"},
      {"F10", key::kF10, 0, "1b 5b 32 31 7e"},
      {"Shift-F1", key::kF1, mod::kShift, "1b 5b 31 3b 32 50"},
      {"Shift-Up", key::kUp, mod::kShift, "1b 5b 31 3b 32 41"},
      {"Ctrl-Left", key::kCtrlLeft, 0, "1b 5b 31 3b 35 44"},
      {"Left with Ctrl held", key::kLeft, mod::kCtrl, "1b 5b 31 3b 35 44"},
      {"Ctrl-Home", key::kCtrlHome, 0, "1b 5b 31 3b 35 48"},
      {"Ctrl-End", key::kCtrlEnd, 0, "1b 5b 31 3b 35 46"},
      {"Ctrl-PgDn", key::kCtrlPgDn, 0, "1b 5b 36 3b 35 7e"},
      {"Shift-Del", key::kDel, mod::kShift, "1b 5b 33 3b 32 7e"},
      {"Alt-R", key::kAltR, 0, "1b 72"},
      {"Alt-C", key::kAltC, 0, "1b 63"},
      {"Alt-x", 'x', mod::kAlt, "1b 78"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Received([&] { session.SendKey(c.code, c.modifiers); }), c.hex) << c.name;
  }
  EXPECT_EQ(Received([&] { session.SendText("h\u00E9\u2219"); }), "68 c3 a9 e2 88 99");
}

TEST_F(HarnessTest, CursorKeysFollowApplicationMode) {
  EXPECT_FALSE(session.AppCursorKeys());
  Command(fx::kAppCursorOn, "app cursor on");
  EXPECT_TRUE(session.AppCursorKeys());
  EXPECT_EQ(Received([&] { session.SendKey(key::kUp); }), "1b 4f 41");
  EXPECT_EQ(Received([&] { session.SendKey(key::kHome); }), "1b 4f 48");
  // Application mode changes the plain cursor keys to ESC O; a modified key and PgDn keep ESC [.
  EXPECT_EQ(Received([&] { session.SendKey(key::kUp, mod::kShift); }), "1b 5b 31 3b 32 41");
  EXPECT_EQ(Received([&] { session.SendKey(key::kPgDn); }), "1b 5b 36 7e");
  Command(fx::kAppCursorOff, "app cursor off");
  EXPECT_EQ(Received([&] { session.SendKey(key::kLeft); }), "1b 5b 44");
}

TEST_F(HarnessTest, MouseReportsOnlyOnceTheProgramAsks) {
  EXPECT_EQ(session.MouseMode(), 0);
  std::string hex;
  // Press before mouse reporting is on must record a test failure, which this macro catches.
  // Received still publishes here, so the two counters stay in step.
  EXPECT_NONFATAL_FAILURE(hex = Received([&] { session.Press(3, 10); }), "mouse reports");
  EXPECT_EQ(hex, "") << "nothing may be sent before mouse reporting is on";

  Command(fx::kMouseOn, "mouse on");
  EXPECT_EQ(session.MouseMode(), 2);
  struct Case {
    const char* name;
    std::function<void()> send;
    const char* hex;  // ESC [ < b ; col ; row M|m
  };
  // Calls take row then column, reports carry column then row: Press(3, 10) is ESC [ < 0 ; 10 ; 3
  // M. A drag adds 32 to the button number, and a final m marks a release.
  const Case cases[] = {
      {"left press", [&] { session.Press(3, 10); }, "1b 5b 3c 30 3b 31 30 3b 33 4d"},
      {"left release", [&] { session.Release(3, 10); }, "1b 5b 3c 30 3b 31 30 3b 33 6d"},
      {"drag", [&] { session.Drag(25, 80); }, "1b 5b 3c 33 32 3b 38 30 3b 32 35 4d"},
      {"right press", [&] { session.Press(1, 1, button::kRight); }, "1b 5b 3c 32 3b 31 3b 31 4d"},
      {"middle release", [&] { session.Release(2, 7, button::kMiddle); },
       "1b 5b 3c 31 3b 37 3b 32 6d"},
      {"click", [&] { session.Click(4, 5); },
       "1b 5b 3c 30 3b 35 3b 34 4d 1b 5b 3c 30 3b 35 3b 34 6d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Received(c.send), c.hex) << c.name;
}

TEST_F(HarnessTest, ResizeReachesTheProgram) {
  // Waiting for the first size shows that the fixture already has its SIGWINCH handler, which it
  // installs before drawing.
  ASSERT_TRUE(session.WaitForText(fx::kSizeRow, 1, "25x80"));
  session.Resize(24, 80);
  EXPECT_EQ(session.Rows(), 24);
  EXPECT_TRUE(session.WaitForText(fx::kSizeRow, 1, "24x80"));
}

TEST_F(HarnessTest, ExitStatusAndScreenGivenBack) {
  session.SendBytes(std::string(1, fx::kQuit));
  EXPECT_EQ(session.WaitForExit(), fx::kQuitStatus);
  EXPECT_FALSE(session.Running());
  EXPECT_FALSE(session.AltScreen());
  EXPECT_EQ(session.Text(3, 1, 13), std::string(13, ' ')) << "the normal screen is shown again";
}

TEST_F(HarnessTest, WaitingFailsAtOnceWhenTheProgramEnds) {
  session.SendBytes(std::string(1, fx::kQuit));
  // The long limit must not be used up: the end of the program is what ends the wait.
  const auto result = session.WaitForText(10, 1, "never shown", 60000);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("ended with status 3"), std::string::npos)
      << result.message();
}

TEST_F(HarnessTest, TimeoutNamesWhatWasAwaited) {
  const auto result = session.WaitForText(10, 1, "never shown", 50);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("\"never shown\" at row 10"), std::string::npos);
  EXPECT_NE(std::string(result.message()).find(" 3|fixture ready"), std::string::npos)
      << "the screen is part of the message";
}

TEST(PtySessionTest, DestructorKillsAndReapsTheProgram) {
  ScratchDir dir;
  pid_t pid = 0;
  {
    PtySession session;
    ASSERT_TRUE(session.Start(FixturePath(), dir.path()));
    ASSERT_TRUE(session.WaitForText(3, 1, fx::kReady));
    pid = session.Pid();
  }
  errno = 0;
  // Signal 0 sends nothing and tests for existence; it would succeed for a zombie, so ESRCH means
  // the process was also reaped.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "the program still exists (running or a zombie)";
}

TEST(PtySessionTest, StartRefusesWhatCannotRun) {
  ScratchDir dir;
  PtySession session;
  EXPECT_FALSE(session.Start(dir.path() + "/missing", dir.path()));
  EXPECT_FALSE(session.Start(FixturePath(), dir.path() + "/missing"));
  EXPECT_FALSE(session.Running());
}

TEST(PtySessionTest, EnvironmentReachesTheProgram) {
  // /usr/bin/env prints its environment and ends.
  ScratchDir dir;
  PtySession session;
  ASSERT_TRUE(session.Start("/usr/bin/env", dir.path(), {{"VD_E2E", "x y"}}));
  EXPECT_EQ(session.WaitForExit(), 0);
  // The transcript is searched rather than the screen, where a long environment would scroll away.
  const std::string transcript = session.Transcript();
  for (const char* line : {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "VD_E2E=x y"}) {
    EXPECT_NE(transcript.find(line), std::string::npos) << line << " missing in\n" << transcript;
  }
}

}  // namespace
}  // namespace vd::e2e
