/*
 * Checks a reversible text scrambler that adds one fixed shift, worked out from the key, to each
 * character code above 34. Codes up to 34 stay as they are, and a code that would pass 255 has no
 * scrambled form. The tests cover the shift, the round trip and both ends of the code range.
 */
#include "toolkit/encrypt.h"

#include <gtest/gtest.h>

#include <vector>

namespace vd {
namespace {

TEST(ScramblerTest, ShiftFromKey) {
  // K T R = 75 + 84 + 82 = 241; 241 mod 3 = 1; + 3.
  EXPECT_EQ(ScrambleShift("KTR"), 4);
  // With one character the remainder is 0, leaving just the length of 1.
  EXPECT_EQ(ScrambleShift("A"), 1);
  EXPECT_EQ(ScrambleShift("Z"), 1);
  EXPECT_EQ(ScrambleShift("AB"), 3);  // 131 mod 2 = 1, + 2
  EXPECT_EQ(ScrambleShift(""), 0);
}

TEST(ScramblerTest, EdgeCases) {
  std::string empty;
  EXPECT_TRUE(Scramble(empty, "KTR"));
  EXPECT_EQ(empty, "");

  std::string blanks = "     ";
  Scramble(blanks, "KTR");
  EXPECT_EQ(blanks, "     ");
  Unscramble(blanks, "KTR");
  EXPECT_EQ(blanks, "     ");

  std::string text = "ab\"! #Z~\r\n";
  Scramble(text, "Q");
  // The shift is 1: '#' (35) is the first code to move, while the quote (34) stays.
  EXPECT_EQ(text, "bc\"! $[\x7F\r\n");

  std::string password = "SECRET";
  Scramble(password, "KTR");
  EXPECT_EQ(password, "WIGVIX");
}

TEST(ScramblerTest, RoundTripOfEveryScramblableCode) {
  for (const std::string& key :
       std::vector<std::string>{"KTR", "A", "PASSWORD123", std::string(40, '\xFE')}) {
    std::string all;
    for (int code = 0; code < 256; ++code) {
      if (CanScramble(static_cast<char>(code), key)) all.push_back(static_cast<char>(code));
    }
    const int shift = ScrambleShift(key);
    // The top codes, as many as the shift, would pass 255 and are left out.
    EXPECT_EQ(all.size(), static_cast<size_t>(256 - shift)) << key;
    std::string text = all;
    EXPECT_TRUE(Scramble(text, key));
    for (size_t i = 0; i < text.size(); ++i) {
      const int before = static_cast<unsigned char>(all[i]);
      const int after = static_cast<unsigned char>(text[i]);
      EXPECT_EQ(after, before <= 34 ? before : before + shift);
    }
    Unscramble(text, key);
    EXPECT_EQ(text, all) << key;
  }
}

TEST(ScramblerTest, CharactersWithoutScrambledFormAreRefusedAndKept) {
  // 0xFB + 4 is 255 and just fits; 0xFC would give 256.
  EXPECT_TRUE(CanScramble('\xFB', "KTR"));
  EXPECT_FALSE(CanScramble('\xFC', "KTR"));
  EXPECT_TRUE(CanScramble('\x05', "KTR"));
  std::string text = "A\xFF";
  EXPECT_FALSE(Scramble(text, "KTR"));
  // A refusal does not undo the rest: 'A' has still become 'E'.
  EXPECT_EQ(text, "E\xFF");
}

TEST(ScramblerTest, UnscrambleLeavesCodesBelowTheShiftAlone) {
  const std::string key(40, 'z');  // shift 40 + (122*40 mod 40) = 40
  std::string damaged = "#&";      // 35 and 38: not from Scramble
  Unscramble(damaged, key);
  // Taking 40 from 35 or 38 would go below zero.
  EXPECT_EQ(damaged, "#&");
}

}  // namespace
}  // namespace vd
