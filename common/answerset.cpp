#include "common/answerset.h"

#include "common/errors.h"
#include "common/textfile.h"
#include "toolkit/encrypt.h"

namespace vd {
namespace {

constexpr size_t kPrintZone = 14;

}  // namespace

std::string CompanionFileName(std::string_view documentFile, char last) {
  if (documentFile.empty()) return {};
  std::string name(documentFile);
  name.back() = last;
  return name;
}

// For q = 11 the word index is 10 / 8 = 1 and the shift is 2 * (10 mod 8) = 4, so the code is in
// bits 4 and 5 of the second word.
int QuestionCode(const uint16_t* words, int wordCount, int q) {
  if (q < 1) return 0;
  const int word = (q - 1) / 8;
  if (word >= wordCount) return 0;
  const int shift = 2 * ((q - 1) % 8);
  return (words[word] >> shift) & 3;
}

void SetQuestionCode(std::vector<uint16_t>& words, int q, int code) {
  const size_t word = static_cast<size_t>((q - 1) / 8);
  const int shift = 2 * ((q - 1) % 8);
  // The two old bits are cleared first, because OR alone could not turn a 3 into a 1.
  words[word] = static_cast<uint16_t>((words[word] & ~(3u << shift)) | ((code & 3u) << shift));
}

std::string FormatQuestionStateFile(const QuestionStateFile& file) {
  const QuestionStateHeader& h = file.header;
  std::string text;
  const int numbers[] = {h.rowCount, h.wordCount, h.answerCount, h.fourth, h.headerValue2};
  for (size_t k = 0; k < 5; ++k) {
    // Pads to a multiple of 14: a length of 3 becomes 14 and 15 becomes 28, while a length of
    // exactly 14 gets no blank.
    if (k > 0) text.resize((text.size() + kPrintZone - 1) / kPrintZone * kPrintZone, ' ');
    text += NumberField(numbers[k]);
  }
  text += kLineEnd;
  text += QuotedField(h.segmentTextFile);
  text += ',';
  text += QuotedField(h.segmentTableFile);
  text += kLineEnd;
  // The signed cast keeps the number in 16-bit signed range: 0xFFFF is written as -1, which
  // ReadStateWords casts back to 0xFFFF.
  for (const uint16_t word : file.stateWords) text += NumberField(static_cast<int16_t>(word));
  return text;
}

bool QuestionStateReader::ReadHeader(QuestionStateHeader& header) {
  QuestionStateHeader read;
  int* const numbers[] = {&read.rowCount, &read.wordCount, &read.answerCount, &read.fourth,
                          &read.headerValue2};
  for (int* number : numbers) {
    const std::optional<int> value = reader_.ReadInt();
    if (!value) return false;
    *number = *value;
  }
  std::optional<std::string> text = reader_.ReadString();
  std::optional<std::string> table = reader_.ReadString();
  if (!text || !table) return false;
  read.segmentTextFile = std::move(*text);
  read.segmentTableFile = std::move(*table);
  header = std::move(read);
  return true;
}

bool QuestionStateReader::ReadStateWords(int count, std::vector<uint16_t>& words) {
  std::vector<uint16_t> read;
  for (int i = 0; i < count; ++i) {
    const std::optional<int> value = reader_.ReadInt();
    if (!value) return false;
    read.push_back(static_cast<uint16_t>(*value));
  }
  words = std::move(read);
  return true;
}

std::optional<size_t> StoredDateEntryLength(std::string_view answer) {
  if (answer.size() < 6 || answer.substr(0, 4) != "DATE") return std::nullopt;
  const char tens = answer[4];
  const char units = answer[5];
  if (units < '0' || units > '9') return std::nullopt;
  size_t length = 0;
  if (tens == ' ' && units != '0') {
    length = static_cast<size_t>(units - '0');
  } else if (tens >= '1' && tens <= '9') {
    length = static_cast<size_t>((tens - '0') * 10 + (units - '0'));
  } else {
    return std::nullopt;
  }
  if (answer.size() < 6 + length) return std::nullopt;
  return length;
}

std::string FormatDocumentFile(const DocumentFile& file, std::string_view passwordKey) {
  std::string line = file.password;
  Scramble(line, passwordKey);
  std::string text = QuotedField(line);
  text += kLineEnd;
  for (const std::string& answer : file.answers) {
    line = answer;
    Scramble(line, file.password);
    text += QuotedField(line);
    text += kLineEnd;
  }
  return text;
}

bool DocumentFileReader::ReadPassword(std::string_view passwordKey, std::string& password) {
  std::optional<std::string> line = reader_.ReadString();
  if (!line) return false;
  Unscramble(*line, passwordKey);
  password_ = *line;
  password = std::move(*line);
  return true;
}

bool DocumentFileReader::ReadAnswer(std::string& answer) {
  // Error 11 is sticky: once set, later calls fail without moving the reader.
  if (error_ != 0) return false;
  if (password_.empty()) {
    error_ = kErrorEmptyPassword;
    return false;
  }
  std::optional<std::string> line = reader_.ReadString();
  if (!line) return false;
  Unscramble(*line, password_);
  answer = std::move(*line);
  return true;
}

std::string UnfinishedSaveText(std::string_view documentFile, int error) {
  return std::string(documentFile) + ": an interrupted save cannot be finished (" +
         DocumentErrorText(error).value_or(MainErrorText(error)) + ")";
}

std::string DocumentInUseText(std::string_view documentFile, const DocumentLockOwner& holder) {
  return std::string(documentFile) + " is in use by " + LockHolderText(holder);
}

bool ParseDocumentFile(std::string_view data, std::string_view passwordKey, DocumentFile& file,
                       int& error) {
  DocumentFileReader reader(data);
  DocumentFile read;
  bool ok = reader.ReadPassword(passwordKey, read.password);
  // Reaching 110 answers ends the loop with success, and whatever follows in the data is not read.
  while (ok && !reader.AtEnd() && static_cast<int>(read.answers.size()) < kMaxQuestions) {
    std::string answer;
    ok = reader.ReadAnswer(answer);
    if (ok) read.answers.push_back(std::move(answer));
  }
  error = reader.Error();
  if (!ok) return false;
  file = std::move(read);
  return true;
}

}  // namespace vd
