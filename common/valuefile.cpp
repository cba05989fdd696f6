/*
 * Takes typed fields one after another out of a text already in memory, and builds text forms that
 * such reads accept back. Each read skips what may precede a field, notes where it starts, takes
 * its characters and then consumes at most one separator, so that the next read begins at the next
 * field. The first failure sticks: later reads return nothing and leave the position alone, which
 * lets a caller make a run of reads and ask for the error once. The reader holds only a view, so
 * the text must outlive it.
 */
#include "common/valuefile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vd {
namespace {

constexpr char kEndOfFile = 26;

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

bool ValueReader::Fail(int error) {
  if (error_ == 0) {
    error_ = error;
    errorAt_ = fieldStart_;
  }
  return false;
}

int ValueReader::ErrorLine() const {
  if (error_ == 0) return 0;
  int line = 1;
  for (size_t i = 0; i < errorAt_ && i < data_.size(); ++i) {
    // CR LF, CR alone and LF alone each end one line.
    if (data_[i] == '\n' || (data_[i] == '\r' && (i + 1 >= data_.size() || data_[i + 1] != '\n')))
      ++line;
  }
  return line;
}

// Numbers in free format skip whole runs of commas and line ends, so "1,,2" reads as 1 and 2,
// while read as strings "a,,b" has an empty field in the middle. With one field a line only blanks
// are skipped, or an empty line would shift the later fields.
void ValueReader::SkipLeadingSeparators(bool forString) {
  while (pos_ < data_.size()) {
    const char c = data_[pos_];
    // A string field may be empty: a line end ends it rather than being skipped.
    const bool separator = !forString && !onePerLine_ && (IsLineEnd(c) || c == ',');
    if (c == ' ' || c == '\t' || separator) {
      ++pos_;
    } else {
      break;
    }
  }
}

// After a value: trailing blanks, then one comma or one line end (CR LF as one);
// one field a line: everything up to and with the line end.
void ValueReader::SkipFieldEnd() {
  if (onePerLine_) {
    while (pos_ < data_.size() && !IsLineEnd(data_[pos_])) ++pos_;
  }
  while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
  if (pos_ >= data_.size()) return;
  // At most one separator goes: a second comma belongs to the next field, which may be an empty
  // string. In "5 6" none follows the blank, and pos_ stays on the 6.
  if (data_[pos_] == ',') {
    ++pos_;
  } else if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  } else if (data_[pos_] == '\n') {
    ++pos_;
  }
}

bool ValueReader::AtEnd() const {
  for (size_t i = pos_; i < data_.size(); ++i) {
    const char c = data_[i];
    if (c != ' ' && c != '\t' && !IsLineEnd(c) && c != kEndOfFile && c != '\0') return false;
  }
  return true;
}

std::optional<std::string> ValueReader::ReadString() {
  if (error_ != 0) return std::nullopt;
  SkipLeadingSeparators(/*forString=*/true);
  fieldStart_ = pos_;
  // A value's line end is consumed with it, so "a" and a line end hold one string, and a second
  // read fails here.
  if (pos_ >= data_.size() || data_[pos_] == kEndOfFile) {
    Fail(errnum::kInputPastEnd);
    return std::nullopt;
  }
  std::string value;
  if (data_[pos_] == '"') {
    // A doubled quote inside stands for one quote, so any text can be quoted.
    ++pos_;
    // Without a closing quote the loop runs to the end of the data, and all of it becomes the
    // value.
    while (pos_ < data_.size()) {
      if (data_[pos_] != '"') {
        value += data_[pos_++];
      } else if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '"') {
        value += '"';
        pos_ += 2;
      } else {
        ++pos_;
        break;
      }
    }
    // Anything between the closing quote and the separator is not part of the value.
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
  } else {
    const size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_]) &&
           data_[pos_] != kEndOfFile) {
      ++pos_;
    }
    value.assign(data_.substr(start, pos_ - start));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  }
  SkipFieldEnd();
  return value;
}

std::optional<std::string> ValueReader::NumberToken() {
  if (error_ != 0) return std::nullopt;
  SkipLeadingSeparators(/*forString=*/false);
  fieldStart_ = pos_;
  // Tested before the token is cut, so that trailing blank lines count as the end of the input. An
  // empty line with more text after it passes, gives an empty token in the one-per-line layout,
  // and ReadNumber rejects that as a type mismatch.
  if (AtEnd()) {
    Fail(errnum::kInputPastEnd);
    return std::nullopt;
  }
  const size_t start = pos_;
  while (pos_ < data_.size() && data_[pos_] != ' ' && data_[pos_] != '\t' && data_[pos_] != ',' &&
         !IsLineEnd(data_[pos_]) && data_[pos_] != kEndOfFile) {
    ++pos_;
  }
  std::string token(data_.substr(start, pos_ - start));
  SkipFieldEnd();
  return token;
}

std::optional<double> ValueReader::ReadNumber() {
  const std::optional<std::string> token = NumberToken();
  if (!token) return std::nullopt;
  std::string_view text = *token;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole token must be a number: "12abc" parses as 12 but stops at the "a". from_chars also
  // accepts "inf" and "nan", hence the finite test, and a value too large for a double ends here
  // as a type mismatch, not as an overflow.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
      !std::isfinite(value)) {
    Fail(errnum::kTypeMismatch);
    return std::nullopt;
  }
  return value;
}

std::optional<int> ValueReader::ReadInt() {
  const std::optional<double> value = ReadNumber();
  if (!value) return std::nullopt;
  const double rounded = std::nearbyint(*value);
  // The range is tested after rounding and before the cast, which is undefined for a double
  // outside int. 32767.4 rounds to 32767 and passes; 32768 fails.
  if (rounded < -32768.0 || rounded > 32767.0) {
    Fail(errnum::kOverflow);
    return std::nullopt;
  }
  return static_cast<int>(rounded);
}

// For " +12.5x" `number` becomes "12.5" and the result is 6. Text without digits can leave it
// empty, "-" or ".", so the caller has to allow for a text that does not parse.
size_t ScanLeadingNumber(std::string_view text, std::string& number) {
  number.clear();
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // A second point fails this test and ends the number through the next one: "1.2.3" gives
    // "1.2".
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    number += c;
  }
  return i;
}

std::string NumberField(int64_t value) {
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  return text;
}

std::string QuotedField(std::string_view value) {
  std::string text;
  text.reserve(value.size() + 2);
  text += '"';
  for (const char c : value) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
  return text;
}

bool ReadsBackUnquoted(std::string_view value) {
  // An empty value reads back only if a separator follows it; at the very end of the data
  // ReadString fails instead. The test also guards front() and back() below.
  if (value.empty()) return true;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (value.front() == '"' || blank(value.front()) || blank(value.back())) return false;
  for (const char c : value) {
    if (c == ',' || IsLineEnd(c) || c == kEndOfFile) return false;
  }
  return true;
}

}  // namespace vd
