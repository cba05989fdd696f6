#pragma once
// The interview data files of a document kind: the question texts, the header
// and condition table, the question types with their compare values, and the
// help and hint entries read one at a time through their 16-byte index records.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/answerset.h"
#include "common/comvars.h"
#include "common/kindnames.h"
#include "interview/verdano2_errors.h"
#include "platform/dos.h"

namespace vd {

// A number read from the front of a text field: leading blanks, a sign, digits
// with at most one decimal point; 0 when the text does not start with a number.
double TextValue(std::string_view text);
// The kinds answered through the editor.
inline bool UsesEditor(QuestionKind kind) {
  return kind == QuestionKind::kText || kind == QuestionKind::kNumber ||
         kind == QuestionKind::kDate;
}
// The kinds answered with the OK / Prior / Help row.
inline bool UsesOkRow(QuestionKind kind) {
  return kind == QuestionKind::kNotice || kind == QuestionKind::kStatement ||
         kind == QuestionKind::kClosingSave || kind == QuestionKind::kClosingLeave;
}

// The three question files as read at start-up. Question q (1 to count) owns
// texts[q - 1], types[q - 1], compareValues[q - 1] and six condition rows.
struct QuestionData {
  int count = 0;      // N
  int wordCount = 0;  // M = N / 8 rounded up
  int headerValue2 = 0;
  std::vector<std::string> texts;
  // Question q, row r, word w at ((q - 1) * 6 + (r - 1)) * M + (w - 1).
  std::vector<uint16_t> conditions;
  std::vector<int> types;
  std::vector<std::string> compareValues;

  // Pre: 1 <= q <= count, 1 <= row <= 6; the row's M words.
  const uint16_t* ConditionRow(int q, int row) const {
    return conditions.data() +
           (static_cast<size_t>(q - 1) * kConditionRows + static_cast<size_t>(row - 1)) *
               static_cast<size_t>(wordCount);
  }
  // Pre: 1 <= q <= count.
  int Type(int q) const { return types[static_cast<size_t>(q - 1)]; }
  QuestionKind Kind(int q) const { return KindOfType(Type(q)); }
  double CompareValue(int q) const;
  // A text question's CompareValue is the most characters its answer may
  // have (the text questions never compare); 0 = no limit.
  size_t MaxAnswerLength(int q) const;
};

// A start-up or saving failure for the program's error handler: the error
// number, the step it happened at, and for a file refused by its content a
// reason that names the file (shown where the table text would be). A file
// that could not be opened, read or written is named in `file` instead: the
// handler words its fault.
struct InterviewFailure {
  InterviewStep step;
  int error = 0;
  std::string reason;
  std::string file = {};
};

// The loading progress after the condition words of question i of n:
// 5 * INT(20 * i / n), at least 1.
int LoadingPercent(int i, int n);

// Reads DataFile1, DataFile2 and DataFile3 of `vars` whole. `progress` (may be
// empty) gets the percentage after each question's condition words and 100
// when everything has been read. Files beyond the design limits (more than 110
// questions or question texts, too few values) are refused.
std::optional<InterviewFailure> LoadQuestionFiles(Dos& dos, const CommonVars& vars,
                                                  QuestionData& data,
                                                  const std::function<void(int percent)>& progress);
// The same on file contents already read (fuzzing); names are used in reasons.
std::optional<InterviewFailure> ParseQuestionFiles(
    std::string_view texts, std::string_view conditions, std::string_view types,
    const CommonVars& vars, QuestionData& data, const std::function<void(int percent)>& progress);

enum class HelpKind { kHelp, kHint };

// The lines of a help or hint entry; the last one is the empty line after the
// text's final line end. Or a failure for the file error box: the text file to
// name and the reason in parentheses.
struct HelpEntry {
  std::vector<std::string> lines;
  bool ok = false;
  std::string file;
  std::string errorText;
  int error = 0;
};
// Lines kept of an entry: the help window has rows for 16.
constexpr size_t kMaxHelpLines = 16;

HelpEntry ReadHelpEntry(Dos& dos, const CommonVars& vars, HelpKind kind, int n);
// The same on file contents already read; nullopt contents stand for a missing file.
// A missing file names `textFile`; a record that is missing or starts below 1
// names `indexFile`, where the fault lies.
HelpEntry ParseHelpEntry(const std::optional<std::string>& index,
                         const std::optional<std::string>& text, std::string_view textFile, int n,
                         std::string_view indexFile);

}  // namespace vd
