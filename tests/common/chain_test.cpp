#include "common/chain.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace vd {
namespace {

TEST(CarryOutExit, EndLeavesTheLinesAndAFailedStartEndsWithItsMessage) {
  FakeClock clock;
  HeadlessTerminal terminal(clock);
  std::vector<std::string> started;
  std::vector<std::string> shown;
  const StartProgramFn failingStart = [&](std::string_view name) {
    started.emplace_back(name);
    return false;
  };
  const ShowFailureFn show = [&](const std::string& message) { shown.push_back(message); };

  EXPECT_EQ(CarryOutExit(terminal, ProgramExit::End({"why"}, 1), failingStart, show), 1);
  EXPECT_TRUE(terminal.Finished());
  EXPECT_EQ(terminal.FinalLines(), std::vector<std::string>{"why"});
  EXPECT_TRUE(started.empty());

  EXPECT_EQ(CarryOutExit(terminal, ProgramExit::Start("VERDANO.002"), failingStart, show), 1);
  EXPECT_EQ(started, std::vector<std::string>{"VERDANO.002"});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("VERDANO.002"), std::string::npos);
  EXPECT_EQ(terminal.FinalLines(), shown);
}

}  // namespace
}  // namespace vd
