// The main program's start-up screen, as a user sees it in an xterm.

#include <gtest/gtest.h>

#include <string>

#include "platform/input_event.h"
#include "platform/screen_buffer.h"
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

// The first cells where the screen differs from the picture; empty when it matches.
std::string Differences(const PtySession& s, const ScreenBuffer& picture) {
  std::string diffs;
  int count = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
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

TEST(StartupScreenTest, VerdanoShowsTheBannerAndEndsOnAKey) {
  const ScreenBuffer picture = StartupPicture();
  ScratchDir dir;
  PtySession session;
  ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
  const auto shown =
      session.WaitFor([&] { return Differences(session, picture).empty(); }, "start-up screen");
  ASSERT_TRUE(shown) << Differences(session, picture);
  EXPECT_TRUE(session.AltScreen());
  EXPECT_GE(session.MouseMode(), 1) << "clicks must reach the program";

  session.SendKey(key::kEnter);
  EXPECT_EQ(session.WaitForExit(), 0) << session.Transcript();
  EXPECT_FALSE(session.AltScreen()) << "the terminal is given back";
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.MouseMode(), 0);
  EXPECT_FALSE(session.AppCursorKeys());
}

}  // namespace
}  // namespace vd::e2e
