/*
 * Checks the reader that takes values one after another from text, and the writers that produce
 * such text. A reader keeps its position between calls, so an expectation depends on the reads
 * before it. An error also stays and makes later reads fail.
 */
#include "common/valuefile.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

TEST(ValueReader, ReadsTheFormsThatTheWritersProduce) {
  const std::string file = NumberField(1) + "\r\n" + NumberField(-1) + "\r\n" + "C:\\DATA\\\r\n" +
                           QuotedField("27,69,15") + "\r\n" + QuotedField("line1\rline2") + "\r\n" +
                           QuotedField("") + "\r\n";
  ValueReader reader(file);
  EXPECT_EQ(reader.ReadInt(), 1);
  EXPECT_EQ(reader.ReadInt(), -1);
  EXPECT_EQ(reader.ReadString(), "C:\\DATA\\");
  EXPECT_EQ(reader.ReadString(), "27,69,15");
  EXPECT_EQ(reader.ReadString(), "line1\rline2");
  EXPECT_EQ(reader.ReadString(), "");
  // Reaching the end is no error in itself; only the read after it sets one.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Error(), 0);
  EXPECT_FALSE(reader.ReadString());
  EXPECT_EQ(reader.Error(), errnum::kInputPastEnd);
}

TEST(ValueReader, FreeFormatSeparatorsAndUnquotedStrings) {
  // Print zones, commas and a missing last line end are all accepted.
  ValueReader reader(" 6             3 ,  20\r\n  a b , c  \r\n-32768 32767");
  // Blanks alone separate numbers, and a comma with blanks round it counts as one separator, not
  // as an empty value.
  EXPECT_EQ(reader.ReadInt(), 6);
  EXPECT_EQ(reader.ReadInt(), 3);
  EXPECT_EQ(reader.ReadInt(), 20);
  EXPECT_EQ(reader.ReadString(), "a b");  // an unquoted string ends at the comma
  EXPECT_EQ(reader.ReadString(), "c");
  EXPECT_EQ(reader.ReadInt(), -32768);
  EXPECT_EQ(reader.ReadInt(), 32767);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(ValueReader, BadNumbersFailWithTheirErrorAndStayFailed) {
  struct Case {
    const char* data;
    int error;
  };
  // 40000 does not fit 16 signed bits; 0x1A ends the input, so the blanks before it hold no
  // number.
  const Case cases[] = {{"abc\r\n", errnum::kTypeMismatch},
                        {"40000\r\n", errnum::kOverflow},
                        {"   \r\n\x1a", errnum::kInputPastEnd},
                        {"1e999", errnum::kTypeMismatch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    ValueReader reader(c.data);
    EXPECT_FALSE(reader.ReadInt());
    EXPECT_EQ(reader.Error(), c.error);
    EXPECT_FALSE(reader.ReadString());
  }
}

TEST(ValueReader, QuotedStringsKeepCommasAndDoubledQuotes) {
  const std::string values[] = {"Smith, \"Junior\"", "\"", "\"\"", ",\"a,\"", " lead, trail "};
  std::string file;
  // A lone quote is written as four: two around it and itself doubled.
  for (const std::string& v : values) file += QuotedField(v) + "\r\n";
  file += "\"unclosed, \"\"x";
  ValueReader reader(file);
  for (const std::string& v : values) EXPECT_EQ(reader.ReadString(), v);
  // Without a closing quote the string runs to the end of the data, and a doubled quote in it
  // still reads as one.
  EXPECT_EQ(reader.ReadString(), "unclosed, \"x");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(ValueWriters, NumericPrintForm) {
  EXPECT_EQ(NumberField(1), " 1 ");
  EXPECT_EQ(NumberField(-1), "-1 ");
  EXPECT_EQ(NumberField(0), " 0 ");
  EXPECT_EQ(NumberField(-32768), "-32768 ");
}

}  // namespace
}  // namespace vd
