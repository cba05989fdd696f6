#pragma once
// How the interview lays its texts out: a question text wrapped into the
// question window's 42 columns, and a PROBLEM message split over its two rows.

#include <string>
#include <string_view>
#include <vector>

namespace vd {

// Width of a line of the question window, and the lines it shows.
constexpr size_t kQuestionLineWidth = 42;
constexpr size_t kQuestionLinesShown = 8;

// The answer area of text, number and date questions: six editor lines, the
// last of which keeps only 21 characters.
constexpr int kAnswerLines = 6;
constexpr size_t kLastAnswerLineLength = 21;

// Lines of at most 42 characters: a run of 42 without a blank is cut as it
// stands; otherwise each line breaks at the last blank at or before the 43rd
// character (or at the end of the text) and the next line starts after the
// blanks there.
std::vector<std::string> WrapQuestionText(std::string_view text);

struct ProblemLines {
  std::string first, second;
  // Column of both lines in the PROBLEM box: 40 less half the first line.
  int Column() const;
};
// A message of 48 or more characters breaks after the last blank within its
// first 47 (cut at 47 when there is none); a shorter one is line 1 alone.
ProblemLines SplitProblemMessage(std::string_view message);

}  // namespace vd
