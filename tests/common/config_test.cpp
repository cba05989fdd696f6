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
  // Comparing the texts covers every written field at once, without comparing the structs.
  EXPECT_EQ(FormatConfig(read), text);
  EXPECT_EQ(read.print.controlCodes, "27,69,15");
  EXPECT_EQ(read.print.wordProcessorCommand, "WP /R,1");
  EXPECT_NE(text.find("\r\nC:\\VERDANO\\DATA\\\r\n\r\n"), std::string::npos);  // plain

  // Strings whose plain form would not read back are quoted rather than lost.
  for (const char* odd : {"C:\\A,B\\", "\"Q\"", " lead", "trail ", "two\r\nlines"}) {
    SCOPED_TRACE(odd);
    ProgramConfig c = Sample();
    c.dataPath = odd;
    c.print.paperFeed = odd;
    const std::string oddText = FormatConfig(c);
    ASSERT_TRUE(ParseConfig(oddText, 19, read, error));
    EXPECT_EQ(read.dataPath, odd);
    EXPECT_EQ(read.print.paperFeed, odd);
    // copies is written after dataPath, so a line break there that escaped its quotes would shift
    // this number.
    EXPECT_EQ(read.print.copies, 2);
  }
}

// A file saved by an editor with CR or LF line ends reads as the CR LF one.
TEST(Config, EveryLineEndReadsAlike) {
  const std::string crlf = FormatConfig(Sample());
  for (const char* end : {"\r", "\n"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(end)));
    std::string text;
    for (size_t i = 0; i < crlf.size(); ++i) {
      if (crlf.compare(i, 2, "\r\n") == 0) {
        text += end;
        ++i;
      } else {
        text += crlf[i];
      }
    }
    ProgramConfig read;
    int error = -1;
    ASSERT_TRUE(ParseConfig(text, 19, read, error)) << error;
    EXPECT_EQ(FormatConfig(read), crlf);
  }
}

TEST(Config, MainProgramReadsFourFieldsAndAShortFileFails) {
  ProgramConfig read;
  int error = 0;
  // The empty last line counts as the fourth field, an empty string.
  EXPECT_TRUE(ParseConfig(" 0 \r\n 1 \r\nB:\\\r\n\r\n", 4, read, error));
  EXPECT_EQ(read.installType, 0);
  EXPECT_EQ(read.dataPath, "B:\\");
  EXPECT_EQ(read.helpPath, "");
  EXPECT_FALSE(ParseConfig(" 1 \r\n 1 \r\n", 4, read, error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(read.dataPath, "B:\\");  // unchanged by the failed read
}

TEST(Config, EachLineIsOneFieldSoACommaCutsOnlyItsOwnField) {
  std::string text = FormatConfig(Sample());
  const std::string path = "C:\\VERDANO\\DATA\\\r\n";
  ASSERT_NE(text.find(path), std::string::npos);
  text.replace(text.find(path), path.size(), "C:\\VER,DANO\\\r\n");
  // The five characters replaced are the whole first line: " 1 " and its CR LF.
  text.replace(0, 5, " 1   7 \r\n");  // a second number on the line is not a field
  ProgramConfig read;
  int error = 0;
  ASSERT_TRUE(ParseConfig(text, 19, read, error));
  EXPECT_EQ(read.installType, 1);
  EXPECT_EQ(read.displayType, -1);
  // The part after the comma is dropped with its line; otherwise helpPath would read "DANO\".
  EXPECT_EQ(read.dataPath, "C:\\VER");
  EXPECT_EQ(read.helpPath, "");
  EXPECT_EQ(read.print.leftMargin, 10);
  EXPECT_EQ(read.print.controlCodes, "27,69,15");
  EXPECT_EQ(read.print.wordProcessorCommand, "WP /R,1");

  // An empty line where a number belongs is an error, not the next line's number.
  EXPECT_FALSE(ParseConfig(" 1 \r\n\r\n-1 \r\nA\r\nB\r\n", 4, read, error));
  // Skipping the empty line would have given -1 as displayType; 13 is a type mismatch.
  EXPECT_EQ(error, 13);
}

}  // namespace
}  // namespace vd
