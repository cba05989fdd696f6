#pragma once
// What an answer becomes: the number and date checks with the messages the
// PROBLEM box shows, the stored forms, and the outcome (QuestionState 1 or 2)
// an accepted answer gives its question.

#include <optional>
#include <string>
#include <string_view>

#include "interview/questions.h"

namespace vd {

inline constexpr std::string_view kTwoDecimalPoints = "More than one decimal point not allowed";
inline constexpr std::string_view kCommaMisplaced = "Comma in wrong position";
inline constexpr std::string_view kNumbersOnly = "You must enter numbers only";
inline constexpr std::string_view kNumberTooLarge = "Magnitude of number too large";
// The date problem names the century window in which a two-digit year is read.
std::string InvalidDateText(int currentYear);
// The largest magnitude a number answer may have.
inline constexpr double kLargestNumber = 999999999;
// A text answer longer than its question allows.
std::string TooLongText(size_t maxLength);

// The longest date text that the two characters of the stored date form can count.
constexpr size_t kMaxDateEntry = 99;

inline constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline constexpr std::string_view kMonthNames[12] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

struct NumberCheck {
  std::string_view problem;  // empty when accepted
  double value = 0;
};
// A number answer as collected from the editor.
NumberCheck CheckNumber(std::string_view text);

struct DateCheck {
  bool valid = false;
  int month = 0, day = 0, year = 0;  // year with its century
};
// A two-digit year is read within the 80 years before and the 19 after
// `currentYear`, so that "25" is never taken as 1925 in 2025.
DateCheck CheckDate(std::string_view text, int currentYear);
// The four-digit year a two-digit one stands for.
int WindowedYear(int twoDigits, int currentYear);
// "DATE", the entered length in two characters, the entered text, then the
// month name, " day", "," and " year". Pre: 1 <= entered length <= 99.
std::string FormatStoredDate(std::string_view entered, const DateCheck& date);
// The entered text of a stored date form; empty for anything else.
std::string StoredDateEntry(std::string_view answer);

// What an accepted answer stores and which QuestionState it gives.
struct AnswerCheck {
  std::string problem;  // set when refused: the PROBLEM box message
  std::string stored;
  int outcome = 1;
};
// `entered`: "Y" or "N" for yes/no questions, the collected editor text for
// text, number and date questions; ignored (the stored answer kept) for the
// others. `previous` is the question's stored answer; `currentYear` places
// two-digit years.
AnswerCheck CheckAnswer(const QuestionData& data, int q, std::string_view entered,
                        std::string_view previous, int currentYear);

// The value the editor starts from: the stored answer, or for a date question
// the entered part of its stored form.
std::string StartingValue(QuestionKind kind, std::string_view stored);

// The editor's lines joined into the answer text: double quotes become
// apostrophes, each line gets a trailing blank unless it ends with a blank or a
// hyphen, lines are joined by CR, and blanks at both ends go.
std::string CollectAnswer(const std::vector<std::string>& lines);

// Whether a typed character can be kept in the document file under the
// document's password: the entry refuses (with the beep) those that cannot.
bool CanStoreCharacter(char c, std::string_view documentPassword);

}  // namespace vd
