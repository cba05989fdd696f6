// The terminal link end to end: keys typed ahead on a slow link, and a stop
// and continue from outside.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

// Rows 1-25 as text and colours, to compare two screens.
std::string Snapshot(const PtySession& session) {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    out += session.Text(row, 1, 80) + "\n";
    for (int col = 1; col <= 80; ++col) out += static_cast<char>(session.CellColors(row, col));
  }
  return out;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopySample(dir);
    WriteInstalledConfig(dir);
  }

  // The document menu of the first category, with its first item under the bar.
  void OpenDocumentMenu() {
    ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
    ASSERT_TRUE(session.WaitForText(7, 4, "Wills and estates"));
    session.SendKey(key::kEnter);
    ASSERT_TRUE(session.WaitForText(8, 4, "Simple will"));
    ASSERT_TRUE(session.WaitForText(10, 4, "Health care directive"));
  }

  ScratchDir dir;
  PtySession session;
};

// A thousand Downs and an Enter sent at once to a program whose output drains
// slowly: its reads end inside sequences while it is busy drawing, and none of
// them may turn into an Esc or be lost. The three documents' menu wraps, so the
// Enter opens the mode dialog of the second.
TEST_F(TerminalTest, AThousandDownsOnASlowLinkAllReachTheMenu) {
  OpenDocumentMenu();
  session.SetDrainRate(300 * 1024);
  std::string keys;
  for (int i = 0; i < 1000; ++i) keys += "\x1bOB";
  keys += "\r";
  session.SendBytes(keys);
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.Text(9, 18, 43).find("Power of attorney") != std::string::npos &&
               session.TextCp437(11, 24, 3) == "(\x07)";
      },
      "the mode dialog of the second document"));
}

// kill -TSTP gives the terminal back to the shell before the program stops;
// SIGCONT takes it again and the whole screen returns.
TEST_F(TerminalTest, AStopFromOutsideGivesTheTerminalBackAndAContinueRedrawsIt) {
  OpenDocumentMenu();
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForTextCp437(11, 24, "(\x07)"));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(13, 11, "Enter the filename for the new document"));
  ASSERT_TRUE(session.WaitFor([&] { return session.Cursor().shape == CursorShape::kUnderline; },
                              "the field's cursor"));
  const std::string before = Snapshot(session);
  const int mouseMode = session.MouseMode();
  ASSERT_GT(mouseMode, 0);

  // The program leads its own session here, so the kernel drops the stop
  // itself and the program takes the terminal straight back; what reached the
  // terminal shows that it was given back first.
  const size_t mark = session.BytesReceived();
  session.Signal(SIGTSTP);
  const std::vector<std::string_view> givenBack = {"\x1b[0 q", "\x1b[?1006l\x1b[?1002l\x1b[?1000l",
                                                   "\x1b[?1l", "\x1b[?25h", "\x1b[?1049l"};
  ASSERT_TRUE(session.WaitFor(
      [&] {
        const std::string out = session.OutputSince(mark);
        size_t at = 0;
        for (std::string_view step : givenBack) {
          at = out.find(step, at);
          if (at == std::string::npos) return false;
        }
        return out.find("\x1b[?1049h", at) != std::string::npos && Snapshot(session) == before;
      },
      "the terminal given back and taken again"))
      << session.Transcript();

  session.Signal(SIGCONT);
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.AltScreen() && !session.LineMode() && session.MouseMode() == mouseMode &&
               Snapshot(session) == before && session.Cursor().shape == CursorShape::kUnderline;
      },
      "the whole screen again"));
  // And it still takes keys.
  session.SendText("x");
  EXPECT_TRUE(session.WaitForText(9, 17, "C:\\X"));
}

}  // namespace
}  // namespace vd::e2e
