#pragma once
// Free-format values in text files: numbers, quoted and unquoted strings,
// separated by commas, blanks and line ends. One reader and one set of writers
// serve every text file of the system that holds values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_errors.h"

namespace vd {

// kOnePerLine: every line holds one field and whatever follows the value on its
// line is dropped, so that a stray comma or blank cannot shift the later fields;
// a number must then stand on its own line (an empty one is a type mismatch).
enum class FieldLayout { kFreeFormat, kOnePerLine };

class ValueReader {
 public:
  explicit ValueReader(std::string_view data, FieldLayout layout = FieldLayout::kFreeFormat)
      : data_(data), onePerLine_(layout == FieldLayout::kOnePerLine) {}

  // A quoted string ends at its closing quote and keeps every character inside,
  // line ends included, a doubled quote read as one; an unquoted one ends at a comma or a line end
  // and loses its leading and trailing blanks; an empty line reads as an empty string.
  std::optional<std::string> ReadString();
  // A number ends at a blank, a comma or a line end. Integers must fit 16 bits.
  std::optional<int> ReadInt();
  std::optional<double> ReadNumber();

  // True when only blanks, line ends and end-of-file characters remain.
  bool AtEnd() const;
  // The error number of the first failed read, 0 while none failed.
  int Error() const { return error_; }
  // The 1-based line where the value that failed starts, 0 while none failed.
  int ErrorLine() const;
  size_t Offset() const { return pos_; }

 private:
  void SkipLeadingSeparators(bool forString);
  void SkipFieldEnd();
  std::optional<std::string> NumberToken();
  bool Fail(int error);

  std::string_view data_;
  bool onePerLine_ = false;
  size_t pos_ = 0;
  size_t fieldStart_ = 0;  // where the value being read starts
  int error_ = 0;
  size_t errorAt_ = 0;
};

// The numeric print form: a blank or a minus sign, the digits, one trailing blank.
std::string NumberField(int64_t value);
// A string between double quotes, each quote inside doubled.
std::string QuotedField(std::string_view value);
// False when the reader would not give `value` back from its unquoted form: it
// holds a comma, a line end or an end-of-file character, starts with a quote, or
// has blanks at either end.
bool ReadsBackUnquoted(std::string_view value);

// The number at the front of a field's text, as a numeric reading takes it:
// leading blanks skipped, a sign, then digits with at most one decimal point.
// `number` gets it in the form from_chars reads ("-" kept, "+" dropped); the
// result is the position after it.
size_t ScanLeadingNumber(std::string_view text, std::string& number);

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace vd
