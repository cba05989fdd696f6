#include "interview/questions.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/textfile.h"
#include "common/valuefile.h"
#include "toolkit/fastfile.h"

namespace vd {
namespace {

constexpr size_t kIndexRecordBytes = 16;
constexpr int kRecordNotFound = 63;

std::optional<InterviewFailure> Refuse(InterviewStep step, int error, std::string_view file,
                                       std::string_view what) {
  return InterviewFailure{step, error, std::string(file) + ": " + std::string(what)};
}

// A requirement word; written signed or unsigned, both give the same 16 bits.
std::optional<uint16_t> ReadWord(ValueReader& reader) {
  const std::optional<double> value = reader.ReadNumber();
  if (!value) return std::nullopt;
  const double rounded = std::nearbyint(*value);
  if (rounded < -32768.0 || rounded > 65535.0) return std::nullopt;
  return static_cast<uint16_t>(static_cast<int32_t>(rounded));
}

std::string_view ReaderProblem(const ValueReader& reader) {
  switch (reader.Error()) {
    case errnum::kInputPastEnd:
      return "too few values";
    case 0:
    case errnum::kOverflow:
      return "a value is out of range";
    default:
      return "a value is not a number";
  }
}

int ReaderError(const ValueReader& reader) {
  return reader.Error() != 0 ? reader.Error() : errnum::kOverflow;
}

float LittleEndianSingle(std::string_view bytes) {
  uint32_t bits = 0;
  for (int k = 3; k >= 0; --k) bits = (bits << 8) | static_cast<unsigned char>(bytes[k]);
  return std::bit_cast<float>(bits);
}

// A whole number of the index that can be used as a position or a length.
std::optional<int64_t> IndexNumber(float value) {
  if (!std::isfinite(value) || value < 0 || value > 2147483647.0f) return std::nullopt;
  return static_cast<int64_t>(std::nearbyint(value));
}

HelpEntry HelpFailure(std::string_view file, int error, std::string errorText) {
  HelpEntry entry;
  entry.file = std::string(file);
  entry.error = error;
  entry.errorText = std::move(errorText);
  return entry;
}

}  // namespace

double TextValue(std::string_view text) {
  std::string number;
  ScanLeadingNumber(text, number);
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  if (ec != std::errc()) return 0;
  return value;
}

double QuestionData::CompareValue(int q) const {
  return TextValue(compareValues[static_cast<size_t>(q - 1)]);
}

size_t QuestionData::MaxAnswerLength(int q) const {
  const double most = CompareValue(q);
  return most >= 1 && most < 1e6 ? static_cast<size_t>(most) : 0;
}

int LoadingPercent(int i, int n) {
  if (n < 1) return 100;
  const int p = 5 * (20 * i / n);
  return p == 0 ? 1 : p;
}

std::optional<InterviewFailure> ParseQuestionFiles(
    std::string_view texts, std::string_view conditions, std::string_view types,
    const CommonVars& vars, QuestionData& data, const std::function<void(int percent)>& progress) {
  const std::string& textsFile = vars.dataFiles[0];
  const std::string& conditionFile = vars.dataFiles[1];
  const std::string& typesFile = vars.dataFiles[2];
  QuestionData read;

  ValueReader header(conditions);
  int values[4] = {};
  for (int& value : values) {
    const std::optional<int> number = header.ReadInt();
    if (!number) {
      return Refuse(InterviewStep::kReadConditionTable, ReaderError(header), conditionFile,
                    ReaderProblem(header));
    }
    value = *number;
  }
  read.headerValue2 = values[1];
  read.count = values[3];
  if (read.count < 1 || read.count > kMaxQuestions) {
    return Refuse(InterviewStep::kReadConditionTable, errnum::kSubscriptOutOfRange, conditionFile,
                  "number of questions outside 1 to 110");
  }

  read.texts = SplitLines(texts);
  if (read.texts.size() > static_cast<size_t>(kMaxQuestions)) {
    return Refuse(InterviewStep::kReadQuestionTexts, errnum::kSubscriptOutOfRange, textsFile,
                  "more than 110 question texts");
  }
  // Questions without a line of their own have an empty text.
  read.texts.resize(static_cast<size_t>(read.count));
  read.wordCount = StateWordCount(read.count);

  const size_t perQuestion = static_cast<size_t>(kConditionRows * read.wordCount);
  read.conditions.reserve(perQuestion * static_cast<size_t>(read.count));
  for (int i = 1; i <= read.count; ++i) {
    for (size_t k = 0; k < perQuestion; ++k) {
      const std::optional<uint16_t> word = ReadWord(header);
      if (!word) {
        return Refuse(InterviewStep::kReadConditionTable, ReaderError(header), conditionFile,
                      ReaderProblem(header));
      }
      read.conditions.push_back(*word);
    }
    if (progress) progress(LoadingPercent(i, read.count));
  }

  ValueReader typeReader(types);
  for (int i = 1; i <= read.count; ++i) {
    std::optional<std::string> type = typeReader.ReadString();
    std::optional<std::string> compare = typeReader.ReadString();
    if (!type || !compare) {
      return Refuse(InterviewStep::kReadQuestionTypes, ReaderError(typeReader), typesFile,
                    ReaderProblem(typeReader));
    }
    const double value = std::nearbyint(TextValue(*type));
    read.types.push_back(value < -32768.0 || value > 32767.0 ? -1 : static_cast<int>(value));
    read.compareValues.push_back(std::move(*compare));
  }
  if (progress) progress(100);
  data = std::move(read);
  return std::nullopt;
}

std::optional<InterviewFailure> LoadQuestionFiles(
    Dos& dos, const CommonVars& vars, QuestionData& data,
    const std::function<void(int percent)>& progress) {
  struct Load {
    const std::string& name;
    InterviewStep open, read;
    std::string text;
  } loads[] = {
      {vars.dataFiles[0], InterviewStep::kOpenQuestionTexts, InterviewStep::kReadQuestionTexts, {}},
      {vars.dataFiles[1],
       InterviewStep::kOpenConditionTable,
       InterviewStep::kReadConditionTable,
       {}},
      {vars.dataFiles[2], InterviewStep::kOpenQuestionTypes, InterviewStep::kReadQuestionTypes, {}},
  };
  for (Load& load : loads) {
    int error = 0;
    const LoadFailure failure = LoadWholeFile(dos, load.name, load.text, error);
    if (failure == LoadFailure::kOpen) return InterviewFailure{load.open, error, {}, load.name};
    if (failure == LoadFailure::kRead) return InterviewFailure{load.read, error, {}, load.name};
  }
  return ParseQuestionFiles(loads[0].text, loads[1].text, loads[2].text, vars, data, progress);
}

HelpEntry ParseHelpEntry(const std::optional<std::string>& index,
                         const std::optional<std::string>& text, std::string_view textFile, int n,
                         std::string_view indexFile) {
  if (!index) return HelpFailure(textFile, errnum::kFileNotFound, "File not found");
  if (n < 1 || index->size() < static_cast<size_t>(n) * kIndexRecordBytes) {
    return HelpFailure(indexFile, kRecordNotFound, "Record not found");
  }
  const std::string_view record = std::string_view(*index).substr(
      static_cast<size_t>(n - 1) * kIndexRecordBytes, kIndexRecordBytes);
  const std::optional<int64_t> start = IndexNumber(LittleEndianSingle(record.substr(0, 4)));
  const std::optional<int64_t> length = IndexNumber(LittleEndianSingle(record.substr(8, 4)));
  if (!start || !length || *start < 1) {
    return HelpFailure(indexFile, kRecordNotFound, "Record not found");
  }
  if (!text) return HelpFailure(textFile, errnum::kFileNotFound, "File not found");
  // The run is the text and the line end after it: positions start to start + length.
  if (*start + *length > static_cast<int64_t>(text->size())) {
    return HelpFailure(textFile, kRecordNotFound, "Record not found");
  }
  const std::string_view run = std::string_view(*text).substr(static_cast<size_t>(*start - 1),
                                                              static_cast<size_t>(*length + 1));
  HelpEntry entry;
  entry.ok = true;
  entry.file = std::string(textFile);
  entry.lines.emplace_back();
  for (const char c : run) {
    if (c == '\r') {
      if (entry.lines.size() == kMaxHelpLines) break;
      entry.lines.emplace_back();
    } else if (c != '\n') {
      entry.lines.back() += c;
    }
  }
  return entry;
}

HelpEntry ReadHelpEntry(Dos& dos, const CommonVars& vars, HelpKind kind, int n) {
  const bool help = kind == HelpKind::kHelp;
  const std::string& textFile = help ? vars.helpFile : vars.hintFile;
  const std::string& indexFile = help ? vars.helpIndexFile : vars.hintIndexFile;
  // Missing files are told apart from other failures, which all read "File not Found".
  int error = 0;
  const auto readFile = [&dos, &error](const std::string& name,
                                       std::optional<std::string>& contents) {
    if (!dos.FileExists(name)) return true;
    std::string bytes;
    if (LoadWholeFile(dos, name, bytes, error) != LoadFailure::kNone) return false;
    contents = std::move(bytes);
    return true;
  };
  std::optional<std::string> index, text;
  if (!readFile(indexFile, index) || (index && !readFile(textFile, text))) {
    return HelpFailure(textFile, error, std::string(kHelpUnavailableText));
  }
  return ParseHelpEntry(index, text, textFile, n, indexFile);
}

}  // namespace vd
