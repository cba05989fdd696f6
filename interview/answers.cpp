/*
 * Turns what was entered for a question into the text to store and an outcome, or into the message
 * that refuses it. CheckAnswer picks the check by the question's kind and gives back the previous
 * answer when the new one is refused. A stored date carries the text as it was typed, which
 * StartingValue takes out again when the answer is revised. Nothing is kept between calls; the
 * current year is passed in by the caller.
 */
#include "interview/answers.h"

#include <cmath>

#include "toolkit/encrypt.h"

namespace vd {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Hyphen, slash, full stop, comma, colon and the other punctuation of codes
// 34 to 47 and 58 to 64.
bool IsDateSeparator(char c) {
  const int code = static_cast<unsigned char>(c);
  return (code >= 34 && code <= 47) || (code >= 58 && code <= 64);
}

// The digits of a date field, blanks ignored; nullopt past 16 bits.
std::optional<int> DateField(std::string_view field) {
  // A field without digits gives 0. CheckDate's ranges refuse that for a month or a day, but for a
  // year it needs a test of its own. Blanks between digits vanish, so "1 2" is 12.
  int value = 0;
  for (const char c : field) {
    if (!IsDigit(c)) continue;
    value = value * 10 + (c - '0');
    // Tested after each digit, so the value never grows far enough to overflow an int.
    if (value > 32767) return std::nullopt;
  }
  return value;
}

// An empty result means the comma may stand. In "1,234.5" the comma is at k = 2 and the point at
// 6: three characters without a comma follow, then the point. In "1,2345" the character after
// those three is a 5, so the comma is refused.
std::string_view CommaProblem(std::string_view s, size_t k, size_t decimalPoint) {
  // k and decimalPoint count from 1, as the rule is stated.
  const size_t length = s.size();
  if (k == 1 || k + 4 > decimalPoint || length < k + 3) return kCommaMisplaced;
  for (size_t j = k + 1; j <= k + 3; ++j) {
    if (s[j - 1] == ',') return kCommaMisplaced;
  }
  if (length > k + 3 && s[k + 3] != ',' && s[k + 3] != '.') return kCommaMisplaced;
  return {};
}

// Types 3, 5 and 7 compare the answer with the question's value: 1 when the comparison holds, 2
// when it does not. With type 5 and a value of 100, 150 gives 1 and 100 gives 2. Other types give
// 1.
int NumberOutcome(int type, double value, double compare) {
  switch (type) {
    case 3:
      return value == compare ? 1 : 2;
    case 5:
      return value > compare ? 1 : 2;
    case 7:
      return value < compare ? 1 : 2;
    default:
      return 1;
  }
}

}  // namespace

NumberCheck CheckNumber(std::string_view s) {
  // The point is found in a pass of its own because the comma rule needs its place before the
  // commas are reached. Without a point it counts as standing just past the end.
  size_t points = 0, decimalPoint = s.size() + 1;
  for (size_t k = 1; k <= s.size(); ++k) {
    if (s[k - 1] != '.') continue;
    if (++points == 2) return {kTwoDecimalPoints, 0};
    decimalPoint = k;
  }
  std::string taken;
  bool digit = false;
  for (size_t k = 1; k <= s.size(); ++k) {
    const char c = s[k - 1];
    if ((c == '-' && k == 1) || IsDigit(c) || c == '.') {
      taken += c;
      digit = digit || IsDigit(c);
    } else if (c == ',') {
      // An accepted comma is not added to the text to convert: "1,234.5" is converted as "1234.5".
      const std::string_view problem = CommaProblem(s, k, decimalPoint);
      if (!problem.empty()) return {problem, 0};
    } else {
      return {kNumbersOnly, 0};
    }
  }
  // A lone sign or point would print as the number itself.
  if (!digit) return {kNumbersOnly, 0};
  const double value = TextValue(taken);
  // Written as a negated comparison so that a value that is not a number is refused as well.
  if (!(std::fabs(value) <= kLargestNumber)) return {kNumberTooLarge, 0};
  return {{}, value};
}

// Takes 0 to 99. For 2025 the window starts at 1945, so the first try is in the 1900s: 45 stays
// 1945, while 25 gives 1925, which is before the window and becomes 2025.
int WindowedYear(int twoDigits, int currentYear) {
  const int first = currentYear - 80;
  int year = first - first % 100 + twoDigits;
  if (year < first) year += 100;
  return year;
}

std::string InvalidDateText(int currentYear) {
  // These bounds repeat the window of WindowedYear and must change with it.
  return "Invalid Date. Proper format is mm-dd-yyyy. (Example: 7-18-1984) yy means " +
         std::to_string(currentYear - 80) + " to " + std::to_string(currentYear + 19) + ".";
}

std::string TooLongText(size_t maxLength) {
  return "Too long: this answer may have at most " + std::to_string(maxLength) + " characters";
}

DateCheck CheckDate(std::string_view s, int currentYear) {
  // The stored form has two characters for the length, so a longer entry could not be read back.
  if (s.size() > kMaxDateEntry) return {};
  size_t separators[2] = {};
  size_t count = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    const char c = s[k];
    if (IsDigit(c) || c == ' ') continue;
    if (!IsDateSeparator(c)) return {};
    if (count == 2) return {};
    separators[count++] = k;
  }
  if (count != 2) return {};
  const std::optional<int> month = DateField(s.substr(0, separators[0]));
  const std::optional<int> day =
      DateField(s.substr(separators[0] + 1, separators[1] - separators[0] - 1));
  const std::string_view yearText = s.substr(separators[1] + 1);
  std::optional<int> year = DateField(yearText);
  if (!month || !day || !year) return {};
  // A blank year would have the value 0 and pass as a two-digit year: "7-18-" entered in 2025
  // would become 2000.
  if (yearText.find_first_of("0123456789") == std::string_view::npos) return {};
  // The value decides, not the number of digits: "0084" is read like "84".
  if (*year < 100) *year = WindowedYear(*year, currentYear);
  if (*month < 1 || *month > 12 || *year > 2999) return {};
  if (*year < 1850) return {};
  const int days = kDaysInMonth[*month - 1] + (*month == 2 && *year % 4 == 0 ? 1 : 0);
  if (*day < 1 || *day > days) return {};
  return {true, *month, *day, *year};
}

std::string FormatStoredDate(std::string_view entered, const DateCheck& date) {
  const size_t length = entered.size();
  std::string form = "DATE";
  // The length is padded to two characters so that the entered text starts at index 6, where
  // StoredDateEntry reads it. "7-18-1984" has 9 characters and is stored as "DATE 97-18-1984July
  // 18, 1984".
  form += length < 10 ? " " + std::to_string(length) : std::to_string(length);
  form += entered;
  form += kMonthNames[date.month - 1];
  form += " " + std::to_string(date.day) + ", " + std::to_string(date.year);
  return form;
}

std::string StoredDateEntry(std::string_view answer) {
  const std::optional<size_t> length = StoredDateEntryLength(answer);
  if (!length) return {};
  return std::string(answer.substr(6, *length));
}

AnswerCheck CheckAnswer(const QuestionData& data, int q, std::string_view entered,
                        std::string_view previous, int currentYear) {
  AnswerCheck check;
  switch (data.Kind(q)) {
    case QuestionKind::kYesNo:
      // Anything but Y or y counts as no, an empty entry included.
      check.outcome = entered == "Y" || entered == "y" ? 1 : 2;
      check.stored = check.outcome == 1 ? "Y" : "N";
      break;
    case QuestionKind::kText: {
      const size_t most = data.MaxAnswerLength(q);
      if (most > 0 && entered.size() > most) check.problem = TooLongText(most);
      check.stored = std::string(entered);
      break;
    }
    case QuestionKind::kNumber: {
      const NumberCheck number = CheckNumber(entered);
      check.problem = number.problem;
      check.stored = std::string(entered);
      check.outcome = NumberOutcome(data.Type(q), number.value, data.CompareValue(q));
      break;
    }
    case QuestionKind::kDate: {
      const DateCheck date = CheckDate(entered, currentYear);
      if (!date.valid) {
        check.problem = InvalidDateText(currentYear);
      } else {
        check.stored = FormatStoredDate(entered, date);
      }
      break;
    }
    default:
      check.stored = std::string(previous);
      break;
  }
  // Every refusal ends here, whatever the case above has set: the old answer stays, and outcome 0
  // is neither of the two an accepted answer can give.
  if (!check.problem.empty()) {
    check.stored = std::string(previous);
    check.outcome = 0;
  }
  return check;
}

std::string StartingValue(QuestionKind kind, std::string_view stored) {
  if (kind == QuestionKind::kDate) return StoredDateEntry(stored);
  return std::string(stored);
}

std::string CollectAnswer(const std::vector<std::string>& lines) {
  std::string result;
  for (std::string line : lines) {
    for (char& c : line) {
      if (c == '"') c = '\'';
    }
    // The lines "Smith" and "and Co" become "Smith \rand Co": the blank before the CR stays, and
    // the one at the very end is trimmed below.
    if (line.empty() || (line.back() != ' ' && line.back() != '-')) line += ' ';
    result += line;
    result += '\r';
  }
  // With no lines there is no final CR to take off.
  if (result.empty()) return result;
  result.pop_back();
  // Only blanks are trimmed. A CR counts as text here, so an empty first line followed by "a"
  // gives "\ra".
  const size_t first = result.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = result.find_last_not_of(' ');
  return result.substr(first, last - first + 1);
}

bool CanStoreCharacter(char c, std::string_view documentPassword) {
  return CanScramble(c, documentPassword);
}

}  // namespace vd
