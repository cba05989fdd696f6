/*
 * Checks the coding that turns text into its stored bytes and back, and the escaped plain form of
 * such text. Whole strings go through EncodeSegmentText and DecodeSegmentText, while
 * SegmentDecoder is stepped by hand to see how many stored bytes a character takes and how the
 * running counter enters into them. The plain form is tried in both directions, including input
 * that must be refused with a line number.
 */
#include "common/segcode.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

std::string AllBytes() {
  std::string text;
  for (int round = 0; round < 3; ++round) {
    // The index is an int because a uint8_t would wrap from 255 to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
  }
  return text;
}

TEST(SegmentCoding, DecodingAfterEncodingGivesEveryTextBack) {
  const std::string texts[] = {
      "",
      "~~Footer [1]\r\n~~\r\n~~The {TITLE} of [2], ^ and |x|.\r\n~~",
      std::string("soft") + static_cast<char>(kSoftLineEnd) + "\r\nend",
      AllBytes(),
      std::string(300, ' ') + std::string(300, '\r') + std::string(50, '\xFF'),
  };
  for (const std::string& text : texts) {
    std::string back;
    EXPECT_TRUE(DecodeSegmentText(EncodeSegmentText(text), back));
    EXPECT_EQ(back, text);
  }
}

TEST(SegmentCoding, DecoderReducesToSevenBitsAndCountsBytes) {
  const std::string coded = EncodeSegmentText(std::string("A \x8D") + '\x05' + "\xC1");
  SegmentDecoder decoder(coded);
  // c is u without its top bit: 0x8D & 0x7F is 0x0D, a carriage return, and 0xC1 & 0x7F is 'A'.
  // Byte 5 takes two stored bytes because small stored values stand for classes, so it needs the
  // literal marker in front.
  const struct {
    int c, u, bytes;
  } expected[] = {{'A', 'A', 1}, {' ', ' ', 1}, {'\r', kSoftLineEnd, 1}, {5, 5, 2}, {'A', 0xC1, 1}};
  for (const auto& e : expected) {
    SegmentChar ch;
    ASSERT_TRUE(decoder.Next(ch));
    EXPECT_EQ(ch.c, e.c);
    EXPECT_EQ(ch.u, e.u);
    EXPECT_EQ(ch.bytes, e.bytes);
  }
  SegmentChar ch;
  EXPECT_FALSE(decoder.Next(ch));
}

TEST(SegmentCoding, StoredFormHidesTheTextAndTheCounterCycles) {
  // The same letter is stored under the counter 1, 2, ... cycle - 1, 0, 1.
  const std::string text(kSegmentCycle + 1, 'e');
  const std::string coded = EncodeSegmentText(text);
  ASSERT_EQ(coded.size(), text.size());
  for (int i = 0; i <= kSegmentCycle; ++i) {
    // At i = kSegmentCycle - 1 the counter is 0 and the stored byte is 'e' itself.
    EXPECT_EQ(static_cast<uint8_t>(coded[static_cast<size_t>(i)]), 'e' + (i + 1) % kSegmentCycle);
  }
  // A decoder restarted mid-stream with the saved counter carries on exactly.
  SegmentDecoder first(coded);
  SegmentChar ch;
  for (int i = 0; i < 3; ++i) first.Next(ch);
  SegmentDecoder resumed(coded, first.Offset(), first.Counter());
  while (resumed.Next(ch)) EXPECT_EQ(ch.c, 'e');
  // Every small value stands for one of the five classes.
  for (int b = 0; b < kSegmentThreshold; ++b) {
    // The 'x' is there for the literal class, which needs a second byte to succeed.
    const std::string stored = {static_cast<char>(b), 'x'};
    SegmentDecoder d(stored);
    ASSERT_TRUE(d.Next(ch)) << b;
    const bool literal = b >= kLiteralClass.first && b < kLiteralClass.first + kLiteralClass.width;
    EXPECT_EQ(ch.bytes, literal ? 2 : 1) << b;
  }
}

TEST(SegmentCoding, LiteralMarkerAtTheEndIsAReadPastTheEnd) {
  const std::string coded(1, static_cast<char>(kLiteralClass.first));
  SegmentDecoder decoder(coded);
  SegmentChar ch;
  EXPECT_FALSE(decoder.Next(ch));
  std::string text;
  EXPECT_FALSE(DecodeSegmentText(coded, text));
}

TEST(SegmentPlainForm, EscapesSoftLineEndsAndBackslashes) {
  const std::string text = std::string("a\\b") + static_cast<char>(kSoftLineEnd) + "\r\nc";
  const std::string plain = SegmentTextToPlain(text);
  EXPECT_EQ(plain, "a\\\\b\\s\r\nc");
  std::string back;
  int line = -1;
  ASSERT_TRUE(PlainToSegmentText(plain, back, line));
  EXPECT_EQ(back, text);
  // Lines count from 1, and \q is no known escape.
  EXPECT_FALSE(PlainToSegmentText("ok\r\nline two \\q", back, line));
  EXPECT_EQ(line, 2);
  EXPECT_FALSE(PlainToSegmentText("trailing \\", back, line));
  // A bare byte 141 would come back as "\s": it is refused, not taken silently.
  std::string fault;
  EXPECT_FALSE(PlainToSegmentText("one\r\ntwo\x8D", back, line, &fault));
  EXPECT_EQ(line, 2);
  EXPECT_NE(fault.find("\\s"), std::string::npos);
}

}  // namespace
}  // namespace vd
