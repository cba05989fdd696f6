#pragma once
// Conditions over question outcomes: the readable expression ("married and not
// children") and the alternative rows of requirement codes the data files hold.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

constexpr int kMaxConditionRows = 6;
constexpr int kOutcomeYes = 1;  // requirement code 1: asked, outcome yes or true
constexpr int kOutcomeNo = 2;   // requirement code 2: asked, outcome no or false

// One row: the required outcome of some questions, by question number, in
// ascending order; every other question is free (code 3).
struct Requirement {
  int question = 0;
  int outcome = 0;
  bool operator==(const Requirement&) const = default;
};
using ConditionTerm = std::vector<Requirement>;
// Alternatives: no term never holds, one empty term always holds.
using Condition = std::vector<ConditionTerm>;

inline Condition AlwaysCondition() {
  return {ConditionTerm{}};
}

// How a parsed condition learns about the questions it names: the question
// number of a name, or nullopt with what is wrong (unknown, later, an outcome
// its type never gives) given the outcome tested.
using ConditionNameCheck =
    std::function<std::optional<int>(std::string_view name, int outcome, std::string& problem)>;

struct ConditionError {
  size_t offset = 0;  // into the expression
  std::string message;
};

// Parses `expression` into rows: contradictory terms and terms that another
// term already covers are dropped. An error when the expression is malformed,
// a name is refused, or more than six rows remain.
std::optional<Condition> ParseCondition(std::string_view expression,
                                        const ConditionNameCheck& names, ConditionError& error);

// The expression of a condition, names given by `name`; "always" and "never"
// for the fixed ones. Parsing it again gives the same rows.
std::string FormatCondition(const Condition& condition,
                            const std::function<std::string(int question)>& name);

// Rows as 6 x `words` requirement words (unused rows all zero): codes of the
// questions 1 to `questions` are 3 unless the row requires an outcome.
std::vector<uint16_t> ConditionWords(const Condition& condition, int questions, int words);

// The condition the evaluation of 6 x `words` words gives over questions 1 to
// `examined` (the rows stop at the first code 0 among them).
Condition ConditionFromWords(const uint16_t* rows, int words, int examined);

bool IsConditionKeyword(std::string_view word);

// Whether the condition holds over outcomes by question number (0 not asked).
bool ConditionHolds(const Condition& condition, const std::vector<int>& outcome);

}  // namespace vd
