#include "toolkit/keytext.h"

#include <gtest/gtest.h>

#include "platform/input_event.h"

namespace vd {
namespace {

TEST(KeyTextTest, OrdinaryExtendedAndNoKey) {
  const std::pair<int, std::string> cases[] = {
      {'a', "a"},
      {key::kEnter, "\r"},
      {0xE9, "\xE9"},  // a CP437 letter above 127
      {key::kShiftTab, std::string("\0\x0F", 2)},
      {key::kCtrlPgUp, std::string("\0\x84", 2)},  // a scan code above 127
      {0, ""},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(KeyText(code), text) << code;
}

}  // namespace
}  // namespace vd
