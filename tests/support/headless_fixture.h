#pragma once
// The headless backend on a fake clock with the mouse driver reset, for the
// tests of the toolkit's input-driven pieces.

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace vd::testing {

class HeadlessInputTest : public ::testing::Test {
 protected:
  HeadlessInputTest() { input.MouseInit(); }

  FakeClock clock;
  HeadlessTerminal terminal{clock};
  Screen screen{terminal};
  Input input{terminal, clock, screen};
};

}  // namespace vd::testing
