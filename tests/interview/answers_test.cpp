/*
 * Checks how a typed interview answer is accepted or refused, and in what form it is stored.
 * Numbers and dates are tested on their own first, then the stored date is built from a checked
 * one and taken apart again, and CheckAnswer is tested last with the same kinds of entry, chosen
 * by question type. Most tests run a local table of cases and stream the entry into the failure
 * message, so a broken row can be found. The current year is passed in as an argument, which keeps
 * two-digit years independent of the clock.
 */
#include <gtest/gtest.h>

#include "interview/answers.h"

namespace vd {
namespace {

// The digits before the first comma may run past three, as in "1234,567", but each group after a
// comma needs exactly three. When two faults meet, as in "1,2.5.1", the second point is reported
// rather than the comma.
TEST(NumberCheck, MessagesAndValues) {
  // 401 digits are more than a double can hold, so this must be refused as too large and not
  // overflow. The string is a named local because the table holds only a view of it.
  const std::string hugeNumber = "1" + std::string(400, '0');
  const struct {
    std::string_view text;
    std::string_view problem;
    double value;
  } cases[] = {
      {"1,234,567.50", {}, 1234567.5},
      {"1234,567", {}, 1234567},
      {"-5", {}, -5},
      {"999999999", {}, 999999999},
      {".5", {}, 0.5},
      {"-.5", {}, -0.5},
      // Without a digit the answer would print as the sign or point itself.
      {"", kNumbersOnly, 0},
      {"-", kNumbersOnly, 0},
      {".", kNumbersOnly, 0},
      {"-.", kNumbersOnly, 0},
      {"1,23", kCommaMisplaced, 0},
      {",123", kCommaMisplaced, 0},
      {"1,2345", kCommaMisplaced, 0},
      {"1,,234", kCommaMisplaced, 0},
      {"1,23.5", kCommaMisplaced, 0},
      {"12.5.1", kTwoDecimalPoints, 0},
      {"1,2.5.1", kTwoDecimalPoints, 0},
      {"5-", kNumbersOnly, 0},
      {"$5", kNumbersOnly, 0},
      {"1 000", kNumbersOnly, 0},
      {"12\r3", kNumbersOnly, 0},
      {"1000000000", kNumberTooLarge, 0},
      {"-1000000000", kNumberTooLarge, 0},
      {hugeNumber, kNumberTooLarge, 0},
  };
  for (const auto& c : cases) {
    const NumberCheck check = CheckNumber(c.text);
    EXPECT_EQ(check.problem, c.problem) << c.text;
    // An empty problem means accepted; the 0 in refused rows is a filler and is not compared.
    if (c.problem.empty()) {
      EXPECT_EQ(check.value, c.value) << c.text;
    }
  }
}

// Separators may be mixed, and spaces are dropped even inside a number, so "1 8" reads as 18. A
// year of 0 counts as given and becomes 2000, while a missing year is refused.
TEST(DateCheck, AcceptedAndRefused) {
  const struct {
    std::string_view text;
    bool valid;
    // The zero defaults let refused rows leave out the date.
    int month = 0, day = 0, year = 0;
  } cases[] = {
      {"2-29-84", true, 2, 29, 1984},
      {"2-29-1900", true, 2, 29, 1900},
      {"1-1-49", true, 1, 1, 1949},
      {"7/18/84", true, 7, 18, 1984},
      {"7.18.84", true, 7, 18, 1984},
      {" 7 - 1 8 - 84", true, 7, 18, 1984},
      {"12:31@2999", true, 12, 31, 2999},
      {"2-29-85", false},
      {"13-1-84", false},
      {"12-32-84", false},
      {"1-1-1849", false},
      {"7-18", false},
      {"7-18-84-1", false},
      {"0-1-84", false},
      {"1-0-84", false},
      {"1-1-0", true, 1, 1, 2000},
      {"1-1-", false},
      {"1-1-3000", false},
      {"7-18-84!", false},
      {"July 18, 84", false},
      {"7-18-84\r", false},
      {"1-1-99999", false},
      {"--", false},
  };
  for (const auto& c : cases) {
    const DateCheck check = CheckDate(c.text, 2025);
    EXPECT_EQ(check.valid, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(check.month, c.month) << c.text;
      EXPECT_EQ(check.day, c.day) << c.text;
      EXPECT_EQ(check.year, c.year) << c.text;
    }
  }
  // The stored form counts the entered text in two characters.
  EXPECT_TRUE(CheckDate("7-18-84" + std::string(92, ' '), 2025).valid);
  // 7 + 93 makes 100 characters, one more than a two-digit count can hold, so a good date is
  // refused for its length alone.
  EXPECT_FALSE(CheckDate("7-18-84" + std::string(93, ' '), 2025).valid);
}

// For 2025 the window is 1945 to 2044: 44 gives 2044, but 45 would give 2045 and falls back to
// 1945. A four-digit year is taken as it stands, even outside the window.
TEST(DateCheck, TwoDigitYearsFallInTheEightyYearsBeforeAndNineteenAfterToday) {
  const struct {
    std::string_view text;
    int today, year;
  } cases[] = {
      {"9-15-25", 2025, 2025},   {"9-15-44", 2025, 2044}, {"9-15-45", 2025, 1945},
      {"9-15-84", 2025, 1984},   {"9-15-00", 2025, 2000}, {"9-15-46", 2027, 2046},
      {"9-15-47", 2027, 1947},   {"9-15-25", 1990, 1925}, {"9-15-5", 2099, 2105},
      {"9-15-1925", 2025, 1925},
  };
  for (const auto& c : cases) {
    const DateCheck check = CheckDate(c.text, c.today);
    EXPECT_TRUE(check.valid) << c.text << " in " << c.today;
    EXPECT_EQ(check.year, c.year) << c.text << " in " << c.today;
  }
  // The entered text is kept as typed; the year in words has its century.
  const std::string form = FormatStoredDate("9-15-25", CheckDate("9-15-25", 2025));
  EXPECT_EQ(form, "DATE 79-15-25September 15, 2025");
  EXPECT_EQ(InvalidDateText(2025),
            "Invalid Date. Proper format is mm-dd-yyyy. (Example: 7-18-1984) yy means 1945 to "
            "2044.");
}

TEST(StoredDate, FormAndEnteredPart) {
  const std::string form = FormatStoredDate("7-18-84", CheckDate("7-18-84", 2025));
  EXPECT_EQ(form, "DATE 77-18-84July 18, 1984");
  // 4 for "DATE", 2 for the space-padded count, 7 for the entry and 13 for the date in words.
  EXPECT_EQ(form.size(), 26u);
  const std::string entered = "12 - 25 - 1999";
  const std::string longer = FormatStoredDate(entered, CheckDate(entered, 2025));
  EXPECT_EQ(longer, "DATE1412 - 25 - 1999December 25, 1999");
  EXPECT_EQ(StoredDateEntry(form), "7-18-84");
  EXPECT_EQ(StoredDateEntry(longer), entered);
  // None of these has a usable count: it is missing, zero, not a number, or, in "DATE 9abc",
  // larger than the three characters that follow.
  for (const char* other : {"", "Y", "DATE", "DATE 0", "DATE 9abc", "DATEx1a"}) {
    EXPECT_EQ(StoredDateEntry(other), "") << other;
  }
  EXPECT_EQ(StartingValue(QuestionKind::kDate, form), "7-18-84");
  // The question kind decides, not the content: a text answer that looks like a stored date is
  // offered unchanged.
  EXPECT_EQ(StartingValue(QuestionKind::kText, form), form);
}

// Lines are joined by a space and "\r", but after a hyphen by "\r" alone. An empty line between
// two others still adds its own separator, hence "one \r \rthree".
TEST(CollectAnswer, JoinsTheEditorLines) {
  const struct {
    std::vector<std::string> lines;
    std::string answer;
  } cases[] = {
      {{"Dear", "Sir"}, "Dear \rSir"},
      {{"co-", "operate"}, "co-\roperate"},
      {{"say \"hi\""}, "say 'hi'"},
      {{"   "}, ""},
      {{"one", "", "three"}, "one \r \rthree"},
      {{"  padded  "}, "padded"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CollectAnswer(c.lines), c.answer) << c.lines.size();
}

TEST(CheckAnswer, StoredFormsAndOutcomes) {
  QuestionData data;
  data.count = 9;
  // Question numbers start at 1, so question 2 uses the second entry here: type 3 with compare
  // value "10".
  data.types = {1, 3, 5, 7, 13, 12, 0, 4, 2};
  data.compareValues = {"", "10", "10", "10", "10", "", "", "", "5"};
  const struct {
    int q;
    std::string_view entered, previous;
    std::string stored;
    int outcome;
    std::string problem;
  } cases[] = {
      {1, "Y", "", "Y", 1, {}},
      {1, "N", "Y", "N", 2, {}},
      {2, "10", "", "10", 1, {}},
      {2, "10.5", "", "10.5", 2, {}},
      {3, "1,000", "", "1,000", 1, {}},
      {3, "10", "", "10", 2, {}},
      {4, "-3", "", "-3", 1, {}},
      {4, "10", "", "10", 2, {}},
      {5, "0", "", "0", 1, {}},
      {5, "$5", "7", "7", 0, std::string(kNumbersOnly)},
      {6, "7-18-84", "", "DATE 77-18-84July 18, 1984", 1, {}},
      {5, "-", "7", "7", 0, std::string(kNumbersOnly)},
      {6, "7-18", "DATE 11", "DATE 11", 0, InvalidDateText(2025)},
      {6, "9-15-25", "", "DATE 79-15-25September 15, 2025", 1, {}},
      {7, "ignored", "kept", "kept", 1, {}},
      {8, "Dear \rSir", "", "Dear \rSir", 1, {}},
      // A text question's compare value is the most characters it takes.
      {9, "Smith", "", "Smith", 1, {}},
      {9, "Smiths", "Jo", "Jo", 0, TooLongText(5)},
  };
  for (const auto& c : cases) {
    const AnswerCheck check = CheckAnswer(data, c.q, c.entered, c.previous, 2025);
    EXPECT_EQ(check.problem, c.problem) << c.q << " " << c.entered;
    // Compared for refused entries too: the previous answer must come back untouched, with outcome
    // 0.
    EXPECT_EQ(check.stored, c.stored) << c.q << " " << c.entered;
    EXPECT_EQ(check.outcome, c.outcome) << c.q << " " << c.entered;
  }
}

TEST(CanStoreCharacter, RefusesWhatThePasswordCannotScramble) {
  // The password "secret" shifts by 6 + (sum mod 6): codes up to 34 never move.
  EXPECT_TRUE(CanStoreCharacter('\r', "secret"));
  EXPECT_TRUE(CanStoreCharacter('z', "secret"));
  // The shift for "secret" is at least 6, which would carry 255 past the end of a byte; 'z' is 122
  // and has room.
  EXPECT_FALSE(CanStoreCharacter('\xFF', "secret"));
  EXPECT_TRUE(CanStoreCharacter('\xF0', "a"));
  EXPECT_FALSE(CanStoreCharacter('\xFF', "a"));
}

}  // namespace
}  // namespace vd
