#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/headless.h"

namespace vd {
namespace {

void WaitOnAnEmptyScript(bool expected) {
  FakeClock clock;
  HeadlessTerminal terminal(clock);
  if (expected) terminal.ExpectScriptExhaustion();
  const std::optional<InputEvent> event = terminal.NextEvent(std::nullopt);
  EXPECT_EQ(event->code, key::kEsc);
  EXPECT_EQ(terminal.ExhaustedWaits(), 1);
}

TEST(ScriptExhaustion, ARunOutScriptFailsTheTestUnlessItWasExpected) {
  EXPECT_NONFATAL_FAILURE(WaitOnAnEmptyScript(false), "the headless script ran out");
  WaitOnAnEmptyScript(true);
  // A wait with a deadline is not a script running out: the clock moves on.
  FakeClock clock;
  HeadlessTerminal terminal(clock);
  EXPECT_FALSE(terminal.NextEvent(clock.NowMs() + 50));
  EXPECT_EQ(terminal.ExhaustedWaits(), 0);
}

}  // namespace
}  // namespace vd
