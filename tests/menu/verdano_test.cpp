/*
 * Drives MessageBox and HandleError of a MainProgram on a headless terminal. Input is queued
 * before the call because MessageBox waits for a key, and the box is gone when it returns, so its
 * picture is taken from the last wait. Error texts are read back from errorText, which the next
 * HandleError call replaces.
 */
#include "menu/verdano.h"

#include <gtest/gtest.h>

#include "tests/support/program_fixture.h"

namespace vd {
namespace {

using testing::RowText;

class MainProgramTest : public testing::ProgramTest {
 protected:
  MainProgram program{platform, "KTR"};
};

TEST_F(MainProgramTest, MessageBoxCentresOneLineAndWaitsForAKeyNotAClick) {
  const std::string text = "Unable to access configuration file. Path not found";
  const int length = static_cast<int>(text.size());
  // The text has 51 characters, so col is (78 - 51) / 2 = 13: the frame spans columns 13 to 67 and
  // the text 15 to 65.
  const int col = (78 - length) / 2;
  terminal.headless.Click(13, col + 3);
  terminal.headless.Key('x');
  program.MessageBox(text, 12, 0);
  const ScreenBuffer& shown = terminal.AtLastWait();
  EXPECT_EQ(RowText(shown, 13, col + 2, length), text);
  EXPECT_EQ(shown.at(13, col + 2).attr, 112);  // slot 10 of the monochrome set
  EXPECT_EQ(shown.at(12, col).ch, 0xDA);
  EXPECT_EQ(shown.at(14, col + length + 3).ch, 0xD9);
  EXPECT_EQ(shown.at(15, col + 1).attr, 8);  // shadow
  EXPECT_EQ(terminal.headless.BeepCount(), 1);
  EXPECT_TRUE(terminal.headless.ScriptEmpty());  // the click did not close it
  EXPECT_EQ(program.windows.Level(), 0);
  EXPECT_EQ(platform.screen.CellAt(13, col + 2), Cell{});
}

TEST_F(MainProgramTest, MessageBoxCutsALongTextSoThatTheFrameStaysOnScreen) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += static_cast<char>('A' + i % 26);
  terminal.headless.Key(key::kEnter);
  program.MessageBox(text, 10, 0);
  const ScreenBuffer& shown = terminal.AtLastWait();
  // Border and padding take two columns on each side, so 76 of the 80 characters fit between
  // columns 3 and 78.
  EXPECT_EQ(shown.at(10, 1).ch, 0xDA);
  EXPECT_EQ(shown.at(10, 80).ch, 0xBF);
  EXPECT_EQ(RowText(shown, 11, 3, 76), text.substr(0, 76));
}

TEST(MainErrorHandler, MissingFileHasNoTextOfItsOwn) {
  FakeClock clock;
  HeadlessTerminal terminal(clock);
  Platform platform(terminal, clock, DriveMap::Default("/"));
  MainProgram program(platform, "KTR");
  program.HandleError(53);
  EXPECT_EQ(program.errorText, "Invalid filename. Access denied.");
  program.HandleError(70);
  EXPECT_EQ(program.errorText, "Disk write protected");
}

}  // namespace
}  // namespace vd
