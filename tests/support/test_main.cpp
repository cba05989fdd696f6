// The main of every unit test: a headless script that runs out fails the test
// that did not expect it, showing the screen the code was waiting on.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/cp437.h"
#include "platform/headless.h"
#include "tests/support/screen_text.h"

namespace {

void FailOnExhaustion(const vd::ScreenBuffer& shown, int presents) {
  std::ostringstream screen;
  for (int row = 1; row <= vd::kScreenRows; ++row) {
    screen << "\n  |" << vd::Cp437ToUtf8(vd::testing::RowText(shown, row, 1, vd::kScreenCols))
           << "|";
  }
  ADD_FAILURE() << "the headless script ran out while the code waited for input (after " << presents
                << " presented screens), and the test did not call "
                << "ExpectScriptExhaustion(); the screen at that wait:" << screen.str();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vd::HeadlessTerminal::SetExhaustionReport(FailOnExhaustion);
  return RUN_ALL_TESTS();
}
