#pragma once
// A compiled kind of document and the nine data files that carry it: question
// texts (1), header and asking conditions (2), question types (3), the coded
// segment text (4), the segment condition table (5), and the help and hint
// texts with their indexes (HLP, HLX, HNT, HNX); and the menu files.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/kindnames.h"
#include "library/condition.h"

namespace vd {

// Question type codes of data file 3.
namespace qtype {
constexpr int kNotice = 0;
constexpr int kYesNo = 1;
constexpr int kText = 2;
constexpr int kNumberEqual = 3;
constexpr int kNumberGreater = 5;
constexpr int kNumberLess = 7;
constexpr int kStatement = 10;
constexpr int kClosingSave = 11;
constexpr int kDate = 12;
constexpr int kNumber = 13;
constexpr int kClosingLeave = 14;
}  // namespace qtype

// The outcomes a type can give, as bits 1 << kOutcomeYes and 1 << kOutcomeNo.
int TypeOutcomes(int typeCode);
bool TypeHasCompareValue(int typeCode);
// Text questions keep the most characters of their answer where the number
// tests keep their compare value; "0" is no limit.
bool TypeHasAnswerLimit(int typeCode);
// The longest answer the interview's six lines can give.
constexpr int kMaxAnswerLimit = 236;

struct CompiledQuestion {
  std::string name;
  int type = qtype::kYesNo;
  std::string compareValue = "0";
  std::string text;  // CP437, references as [n]
  std::vector<std::string> help, hint;
  Condition when = AlwaysCondition();
};

struct CompiledSegment {
  std::string text;  // ASCII, fields as [n], CR LF line ends
  Condition when = AlwaysCondition();
};

struct CompiledKind {
  std::string base;  // with its full stop: "WILL."
  int layoutMode = 1;
  int pacing = 0;
  int header[3] = {0, 0, 0};
  std::string footer;
  std::vector<CompiledQuestion> questions;
  std::vector<CompiledSegment> segments;
};

// Data files by name (base name and suffix).
std::map<std::string, std::string> KindDataFiles(const CompiledKind& kind);

constexpr const char* kDataFileSuffixes[] = {"1", "2", "3", "4", "5", "HLP", "HLX", "HNT", "HNX"};

// The kind's question names and types in asking order, for its names file.
std::vector<NamedQuestion> KindQuestionNames(const CompiledKind& kind);

// Reads a kind back from its data files; nullopt with what is wrong (what
// `read` put into `problem` for a file it cannot read). Question names are
// q1, q2, ...
using DataFileReader = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<CompiledKind> ReadKindDataFiles(const DataFileReader& read, const std::string& base,
                                              std::string& problem);

// A menu file: the entries' lines one after another, CR LF each.
std::string MenuFileText(const std::vector<std::vector<std::string>>& entries);

}  // namespace vd
