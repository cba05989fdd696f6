#include "common/config.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

ProgramConfig Sample() {
  ProgramConfig c;
  c.installType = 1;
  c.displayType = -1;
  c.dataPath = "C:\\VERDANO\\DATA\\";
  c.helpPath = "";
  c.print = {10, 5, 3, 3, 85, 66, 2, "M", 4, "27,69,15", 6, 2, 1, 3, "ED \"X\",Y", 1, ""};
  c.print.wordProcessorCommand = "WP /R,1";
  return c;
}

TEST(Config, RoundTripKeepsAllNineteenFieldsAndTheCommasOfQuotedOnes) {
  const std::string text = FormatConfig(Sample());
  EXPECT_EQ(text.substr(0, 10), " 1 \r\n-1 \r\n");
  EXPECT_NE(text.find("\"27,69,15\"\r\n"), std::string::npos);
  ProgramConfig read;
  int error = -1;
  ASSERT_TRUE(ParseConfig(text, 19, read, error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(FormatConfig(read), text);
  EXPECT_EQ(read.print.controlCodes, "27,69,15");
  EXPECT_EQ(read.print.wordProcessorCommand, "WP /R,1");
}

TEST(Config, MainProgramReadsFourFieldsAndAShortFileFails) {
  ProgramConfig read;
  int error = 0;
  EXPECT_TRUE(ParseConfig(" 0 \r\n 1 \r\nB:\\\r\n\r\n", 4, read, error));
  EXPECT_EQ(read.installType, 0);
  EXPECT_EQ(read.dataPath, "B:\\");
  EXPECT_EQ(read.helpPath, "");
  EXPECT_FALSE(ParseConfig(" 1 \r\n 1 \r\n", 4, read, error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(read.dataPath, "B:\\");  // unchanged by the failed read
}

}  // namespace
}  // namespace vd
