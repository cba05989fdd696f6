#include "common/chain.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "tests/support/program_fixture.h"

namespace vd {
namespace {

TEST(CarryOutExit, EndLeavesTheLinesAndAFailedStartEndsWithItsMessage) {
  FakeClock clock;
  HeadlessTerminal terminal(clock);
  RecordingProgramStarter starter;
  // A nonzero result makes the start fail until it is reset to 0 below.
  starter.startResult = 53;
  std::vector<std::string> shown;
  const ShowFailureFn show = [&](const std::string& message) { shown.push_back(message); };

  EXPECT_EQ(CarryOutExit(terminal, ProgramExit::End({"why"}, 1), starter, show), 1);
  EXPECT_TRUE(terminal.Finished());
  EXPECT_EQ(terminal.FinalLines(), std::vector<std::string>{"why"});
  EXPECT_TRUE(starter.started.empty());

  EXPECT_EQ(CarryOutExit(terminal, ProgramExit::Start("VERDANO.002"), starter, show), 1);
  EXPECT_EQ(starter.started, std::vector<std::string>{"VERDANO.002"});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("VERDANO.002"), std::string::npos);
  // The callback and the final lines get the same message.
  EXPECT_EQ(terminal.FinalLines(), shown);

  // A started program has taken over: nothing more is shown.
  starter.startResult = 0;
  EXPECT_EQ(CarryOutExit(terminal, ProgramExit::Start("VERDANO.EXE"), starter, show), 0);
  EXPECT_EQ(shown.size(), 1u);
}

class FinishRunTest : public testing::ProgramTest {};

// The next program is not found beside the test: the run ends there.
TEST_F(FinishRunTest, ARunThatEndsHereLeavesNoDocumentLocked) {
  DocumentLockOwner holder;
  ASSERT_EQ(platform.dos.LockDocument("SMITH.WIL", holder), LockResult::kTaken);
  EXPECT_EQ(FinishRun(platform, ProgramExit::Start("VERDANO.002"), {}), 1);
  EXPECT_FALSE(Exists(".SMITH.WIL.VDL"));
  // An end with a lock still taken (a fatal error on the way) leaves none either.
  ASSERT_EQ(platform.dos.LockDocument("SMITH.WIL", holder), LockResult::kTaken);
  EXPECT_EQ(FinishRun(platform, ProgramExit::End({"why"}, 1), {}), 1);
  EXPECT_FALSE(Exists(".SMITH.WIL.VDL"));
}

}  // namespace
}  // namespace vd
