/*
 * Turns a textual yes/no condition over numbered questions into a list of alternative terms, and
 * converts that list to and from text and packed word rows. The parser calls a name check for each
 * question, and builds the result bottom-up with Sum for alternatives and Product for joint
 * requirements, simplifying after each step. A condition holds when one of its terms holds, and a
 * term holds when all its requirements do. So an empty condition is "never", and one containing an
 * empty term is "always". Terms stay sorted by question, which merging and comparing depend on.
 */
#include "library/condition.h"

#include <algorithm>

#include "common/answerset.h"

namespace vd {
namespace {

// Intermediate forms larger than this cannot shrink to six rows in practice.
constexpr size_t kMaxTerms = 4096;
// Parentheses and "not"s nest by recursion: deeper than any readable condition,
// far short of the stack.
constexpr int kMaxNesting = 200;

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9');
}

// Merges two terms; false when they require different outcomes of one question.
bool Combine(const ConditionTerm& a, const ConditionTerm& b, ConditionTerm& out) {
  out.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && a[i].question < b[j].question)) {
      out.push_back(a[i++]);
    } else if (i == a.size() || b[j].question < a[i].question) {
      out.push_back(b[j++]);
    } else {
      // Both terms name this question: equal outcomes merge into one requirement, while "a" with
      // "not a" can never hold, so the caller drops the pair.
      if (a[i].outcome != b[j].outcome) return false;
      out.push_back(a[i++]);
      ++j;
    }
  }
  return true;
}

// True when each requirement of `general` also stands in `specific`, so `specific` adds nothing
// beside it: "a" covers "a and b", and an empty term covers everything. std::includes needs both
// terms sorted in the order the comparison defines.
bool Covers(const ConditionTerm& general, const ConditionTerm& specific) {
  return std::includes(specific.begin(), specific.end(), general.begin(), general.end(),
                       [](const Requirement& x, const Requirement& y) {
                         return x.question != y.question ? x.question < y.question
                                                         : x.outcome < y.outcome;
                       });
}

// Drops terms covered by an earlier-kept or more general term, keeping order.
Condition Simplify(Condition terms) {
  Condition kept;
  for (size_t i = 0; i < terms.size(); ++i) {
    bool redundant = false;
    for (size_t j = 0; j < terms.size() && !redundant; ++j) {
      if (i == j || !Covers(terms[j], terms[i])) continue;
      // Of two equal terms the first stays.
      redundant = terms[j].size() < terms[i].size() || j < i;
    }
    if (!redundant) kept.push_back(terms[i]);
  }
  return kept;
}

// Recursive descent with one token of lookahead: Or calls And, And calls Unary, and Unary returns
// to Or inside parentheses. "not" therefore binds tightest and "or" loosest. Each rule leaves
// token_ on the first token it did not use.
class Parser {
 public:
  Parser(std::string_view text, const ConditionNameCheck& names, ConditionError& error)
      : text_(text), names_(names), error_(error) {}

  std::optional<Condition> Parse() {
    Next();
    std::optional<Condition> c = Or(false);
    // A complete condition followed by more text, such as "a b" or "a )", is an error too.
    if (c && token_ != Token::kEnd) return Fail(tokenAt_, "unexpected \"" + word_ + "\"");
    return c;
  }

 private:
  enum class Token { kEnd, kName, kOpen, kClose, kAnd, kOr, kNot, kAlways, kNever, kBad };

  void Next() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\t'))
      ++pos_;
    tokenAt_ = pos_;
    word_.clear();
    if (pos_ >= text_.size()) {
      token_ = Token::kEnd;
      word_ = "end";
      return;
    }
    const char c = text_[pos_];
    if (c == '(' || c == ')') {
      token_ = c == '(' ? Token::kOpen : Token::kClose;
      word_ = c;
      ++pos_;
      return;
    }
    if (!IsNameStart(c)) {
      token_ = Token::kBad;
      word_ = c;
      // The position stays on the bad character; no rule accepts this token, so parsing ends with
      // an error here.
      return;
    }
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) word_ += text_[pos_++];
    // Keywords match in lower case only: "And" is read as a question name.
    token_ = word_ == "and"      ? Token::kAnd
             : word_ == "or"     ? Token::kOr
             : word_ == "not"    ? Token::kNot
             : word_ == "always" ? Token::kAlways
             : word_ == "never"  ? Token::kNever
                                 : Token::kName;
  }

  std::optional<Condition> Fail(size_t at, std::string message) {
    // Only the first failure is recorded, so the reported position is the earliest one met.
    if (!failed_) error_ = {at, std::move(message)};
    failed_ = true;
    return std::nullopt;
  }

  // `negated` turns every outcome inside: "not (a and b)" is "not a or not b".
  std::optional<Condition> Or(bool negated) {
    std::optional<Condition> left = And(negated);
    while (left && token_ == Token::kOr) {
      const size_t at = tokenAt_;
      Next();
      std::optional<Condition> right = And(negated);
      if (!right) return std::nullopt;
      // Under negation "or" becomes "and": "not (a or b)" gives the single term "not a and not b".
      left = negated ? Product(*left, *right, at) : Sum(*left, *right, at);
    }
    return left;
  }

  std::optional<Condition> And(bool negated) {
    std::optional<Condition> left = Unary(negated);
    while (left && token_ == Token::kAnd) {
      const size_t at = tokenAt_;
      Next();
      std::optional<Condition> right = Unary(negated);
      if (!right) return std::nullopt;
      left = negated ? Sum(*left, *right, at) : Product(*left, *right, at);
    }
    return left;
  }

  std::optional<Condition> Unary(bool negated) {
    const size_t at = tokenAt_;
    if ((token_ == Token::kNot || token_ == Token::kOpen) && depth_ >= kMaxNesting) {
      return Fail(at, "nested more than " + std::to_string(kMaxNesting) + " deep");
    }
    switch (token_) {
      case Token::kNot: {
        Next();
        ++depth_;
        // Flipping the flag instead of negating a finished result pushes "not" down to the names,
        // and a double "not" cancels out.
        std::optional<Condition> inner = Unary(!negated);
        --depth_;
        return inner;
      }
      case Token::kOpen: {
        Next();
        ++depth_;
        std::optional<Condition> inner = Or(negated);
        --depth_;
        if (!inner) return std::nullopt;
        if (token_ != Token::kClose) return Fail(tokenAt_, "\")\" expected");
        Next();
        return inner;
      }
      case Token::kAlways:
      case Token::kNever: {
        const bool always = token_ == Token::kAlways;
        Next();
        // "not never" gives the always condition and "not always" the empty one.
        return always != negated ? AlwaysCondition() : Condition{};
      }
      case Token::kName: {
        const std::string name = word_;
        const int outcome = negated ? kOutcomeNo : kOutcomeYes;
        std::string problem;
        // The check receives the outcome after negation, so it can judge the name together with
        // the answer required of it. It runs before Next so that a refusal points at the name.
        const std::optional<int> q = names_(name, outcome, problem);
        if (!q) return Fail(at, problem);
        Next();
        return Condition{ConditionTerm{{*q, outcome}}};
      }
      case Token::kEnd:
        return Fail(at, "a question name expected at the end");
      default:
        return Fail(at, "a question name expected, not \"" + word_ + "\"");
    }
  }

  std::optional<Condition> Sum(const Condition& a, const Condition& b, size_t at) {
    Condition all = a;
    all.insert(all.end(), b.begin(), b.end());
    return Limit(Simplify(std::move(all)), at);
  }

  // Pairs every term of one side with every term of the other. "(a or b) and (a or c)" gives a, a
  // and c, a and b, b and c, which Simplify cuts to "a" and "b and c". If every pair contradicts,
  // the result is empty: never.
  std::optional<Condition> Product(const Condition& a, const Condition& b, size_t at) {
    Condition all;
    ConditionTerm merged;
    for (const ConditionTerm& x : a) {
      for (const ConditionTerm& y : b) {
        if (Combine(x, y, merged)) all.push_back(merged);
      }
    }
    return Limit(Simplify(std::move(all)), at);
  }

  // Counts the terms left after simplification; `at` is the operator that joined the two sides.
  std::optional<Condition> Limit(Condition c, size_t at) {
    if (c.size() > kMaxTerms) return Fail(at, "the condition needs far more than six rows");
    return c;
  }

  std::string_view text_;
  const ConditionNameCheck& names_;
  ConditionError& error_;
  size_t pos_ = 0;
  size_t tokenAt_ = 0;
  Token token_ = Token::kEnd;
  std::string word_;
  bool failed_ = false;
  int depth_ = 0;
};

}  // namespace

bool IsConditionKeyword(std::string_view word) {
  return word == "and" || word == "or" || word == "not" || word == "always" || word == "never";
}

std::optional<Condition> ParseCondition(std::string_view expression,
                                        const ConditionNameCheck& names, ConditionError& error) {
  Parser parser(expression, names, error);
  std::optional<Condition> c = parser.Parse();
  // The row limit applies only to the finished condition, since intermediate forms may be larger
  // and still shrink. No single token is to blame, so the position is 0.
  if (c && c->size() > static_cast<size_t>(kMaxConditionRows)) {
    error = {0, "the condition needs " + std::to_string(c->size()) +
                    " alternative rows; at most six are possible"};
    return std::nullopt;
  }
  return c;
}

std::string FormatCondition(const Condition& condition,
                            const std::function<std::string(int question)>& name) {
  if (condition.empty()) return "never";
  std::string text;
  for (const ConditionTerm& term : condition) {
    // One empty term makes the whole condition true, so text gathered from earlier terms is
    // discarded.
    if (term.empty()) return "always";
    if (!text.empty()) text += " or ";
    for (size_t i = 0; i < term.size(); ++i) {
      if (i > 0) text += " and ";
      if (term[i].outcome == kOutcomeNo) text += "not ";
      text += name(term[i].question);
    }
  }
  return text;
}

// Packs each term into one row of `words` words. Questions count from 1. Rows without a term stay
// zero, which ConditionFromWords takes as the end of the table; terms beyond kConditionRows are
// left out.
std::vector<uint16_t> ConditionWords(const Condition& condition, int questions, int words) {
  std::vector<uint16_t> all(static_cast<size_t>(kConditionRows * words), 0);
  for (size_t r = 0; r < condition.size() && r < static_cast<size_t>(kConditionRows); ++r) {
    std::vector<uint16_t> row(static_cast<size_t>(words), 0);
    // Code 3 means the question does not matter. It is set for all questions first and then
    // overwritten by the requirements: with two questions, the term "1 is yes" stores the yes code
    // for question 1 and 3 for question 2.
    for (int q = 1; q <= questions; ++q) SetQuestionCode(row, q, 3);
    for (const Requirement& req : condition[r]) SetQuestionCode(row, req.question, req.outcome);
    std::copy(row.begin(), row.end(), all.begin() + static_cast<long>(r) * words);
  }
  return all;
}

Condition ConditionFromWords(const uint16_t* rows, int words, int examined) {
  Condition condition;
  for (int r = 0; r < kConditionRows; ++r) {
    const uint16_t* row = rows + static_cast<long>(r) * words;
    ConditionTerm term;
    for (int q = 1; q <= examined; ++q) {
      const int code = QuestionCode(row, words, q);
      // A zero code marks an unused row, so reading stops and the row's partly built term is
      // dropped.
      if (code == 0) return condition;
      if (code != 3) term.push_back({q, code});
    }
    condition.push_back(term);
    // A row that holds stops the evaluation: later rows never matter.
    if (term.empty()) return AlwaysCondition();
  }
  return condition;
}

// `outcome` is indexed by question number, so it must reach the highest question the condition
// names; entry 0 is not used when questions count from 1.
bool ConditionHolds(const Condition& condition, const std::vector<int>& outcome) {
  for (const ConditionTerm& term : condition) {
    bool all = true;
    for (const Requirement& r : term) {
      all = all && outcome[static_cast<size_t>(r.question)] == r.outcome;
    }
    if (all) return true;
  }
  return false;
}

}  // namespace vd
