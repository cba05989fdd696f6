#include <gtest/gtest.h>

#include "interview/startup.h"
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
  EXPECT_EQ(session.colors[1], 23);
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

}  // namespace
}  // namespace vd
