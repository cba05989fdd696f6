// The main program's start-up screen, as a user sees it in an xterm.

#include <gtest/gtest.h>

#include <string>

#include "platform/input_event.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

// The cells that differ from the start-up screen: the shaded backdrop, the
// banner window and its shadow.
std::string StartupScreenDifferences(const PtySession& s) {
  const std::string title = "\xF9 V E R D A N O \xF9";
  std::string diffs;
  int count = 0;
  auto differ = [&](int row, int col, const std::string& what) {
    if (++count <= 10) {
      diffs +=
          "row " + std::to_string(row) + ", column " + std::to_string(col) + ": " + what + "\n";
    }
  };
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const bool banner = row >= 2 && row <= 4 && col >= 21 && col <= 59;
      const bool shadow =
          (row == 5 && col >= 23 && col <= 61) || (col >= 60 && col <= 61 && row >= 3 && row <= 5);
      const int attr = banner ? 30 : shadow ? 8 : 7;
      if (s.CellColors(row, col) != attr) {
        differ(row, col,
               "attribute " + std::to_string(s.CellColors(row, col)) + ", not " +
                   std::to_string(attr));
      }
      if (!banner && s.TextCp437(row, col, 1) != "\xB0") differ(row, col, "not character 176");
    }
  }
  if (s.TextCp437(3, 22, static_cast<int>(title.size())) != title) {
    differ(3, 22, "no title, but \"" + s.Text(3, 22, static_cast<int>(title.size())) + "\"");
  }
  if (count > 10) diffs += std::to_string(count - 10) + " more\n";
  return diffs;
}

TEST(StartupScreenTest, VerdanoShowsTheBannerAndEndsOnAKey) {
#ifndef VD_E2E_HAVE_TERMINAL_BACKEND
  GTEST_SKIP() << "the programs have no terminal backend yet (platform/curses_terminal.*)";
#endif
  ScratchDir dir;
  PtySession session;
  ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
  const bool shown =
      session.WaitFor([&] { return StartupScreenDifferences(session).empty(); }, "start-up screen");
  ASSERT_TRUE(shown) << StartupScreenDifferences(session);

  session.SendKey(key::kEnter);
  EXPECT_EQ(session.WaitForExit(), 0) << session.Transcript();
  EXPECT_FALSE(session.AltScreen()) << "the terminal is given back";
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.MouseMode(), 0);
}

}  // namespace
}  // namespace vd::e2e
