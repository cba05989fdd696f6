/*
 * Turns a kind's asking conditions into clauses and answers questions about its paths with a
 * solver. The PathExplorer constructor walks the questions once, in order, giving each a variable
 * for asked, yes and no and tying them to the outcomes before it. After that the clauses stay
 * fixed: FindPath states a query as assumptions, solves, and reads the model back as an
 * AnswerPath, which Describe turns into text.
 */
#include "library/pathcheck.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "interview/answers.h"

namespace vd {
namespace {

// Solves beyond this many conflicts are given up; the hardest kinds the limits
// allow need a few hundred.
constexpr long kConflictBudget = 200'000;

constexpr int kBoth = (1 << kOutcomeYes) | (1 << kOutcomeNo);

bool HasTwoOutcomes(int type) {
  return TypeOutcomes(type) == kBoth;
}

}  // namespace

// Narrows only number tests; other types keep the outcomes of their type. A "greater" test against
// kLargestNumber itself can never give yes, as no accepted answer lies above it.
int QuestionOutcomes(const CompiledQuestion& question) {
  const int outcomes = TypeOutcomes(question.type);
  if (outcomes != kBoth || question.type == qtype::kYesNo) return outcomes;
  std::string_view text = question.compareValue;
  // std::from_chars does not accept a leading plus sign, so "+5" would otherwise count as
  // unreadable.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  // With no readable number to compare with, nothing can be ruled out and both outcomes stay.
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
    return outcomes;
  }
  // Accepted answers lie from -kLargestNumber to kLargestNumber.
  const bool yes = question.type == qtype::kNumberGreater ? value < kLargestNumber
                   : question.type == qtype::kNumberLess  ? value > -kLargestNumber
                                                          : std::abs(value) <= kLargestNumber;
  // No is impossible when every accepted number passes the test, as with "greater" than a value
  // below -kLargestNumber. An equality test can always fail, since other numbers are accepted too.
  const bool no = question.type == qtype::kNumberGreater ? value >= -kLargestNumber
                  : question.type == qtype::kNumberLess  ? value <= kLargestNumber
                                                         : true;
  return (yes ? 1 << kOutcomeYes : 0) | (no ? 1 << kOutcomeNo : 0);
}

// Returns a literal equal to the conjunction, defined in both directions: for a and b the clauses
// are (not x or a), (not x or b) and (x or not a or not b). No literals give true, and a single
// one is returned as it is, without a new variable.
Lit PathExplorer::And(const std::vector<Lit>& lits) {
  if (lits.empty()) return true_;
  if (lits.size() == 1) return lits[0];
  const Lit all = Pos(solver_.NewVar());
  std::vector<Lit> some = {all};
  for (const Lit l : lits) {
    solver_.AddClause({Not(all), l});
    some.push_back(Not(l));
  }
  solver_.AddClause(some);
  return all;
}

// The mirror image of And. An empty list gives false, so a later question without any condition
// term is never asked.
Lit PathExplorer::Or(const std::vector<Lit>& lits) {
  if (lits.empty()) return Not(true_);
  if (lits.size() == 1) return lits[0];
  const Lit any = Pos(solver_.NewVar());
  std::vector<Lit> some = {Not(any)};
  for (const Lit l : lits) {
    solver_.AddClause({any, Not(l)});
    some.push_back(l);
  }
  solver_.AddClause(some);
  return any;
}

Lit PathExplorer::Outcome(const Requirement& r) const {
  const size_t q = static_cast<size_t>(r.question);
  return Pos(r.outcome == kOutcomeYes ? yes_[q] : no_[q]);
}

PathExplorer::PathExplorer(const CompiledKind& kind) : kind_(kind) {
  const size_t n = kind.questions.size();
  // A constant: the unit clause forces it true, and its negation serves as false.
  true_ = Pos(solver_.NewVar());
  solver_.AddClause({true_});
  asked_.assign(n + 1, 0);
  yes_.assign(n + 1, 0);
  no_.assign(n + 1, 0);
  // goingOn: no closing statement was shown before this question.
  Lit goingOn = true_;
  std::vector<Lit> leaving;
  for (size_t q = 1; q <= n; ++q) {
    const CompiledQuestion& question = kind.questions[q - 1];
    const int a = solver_.NewVar(), y = solver_.NewVar(), no = solver_.NewVar();
    asked_[q] = a;
    yes_[q] = y;
    no_[q] = no;
    // The first question is always shown; another when its condition holds.
    Lit holds = true_;
    if (q > 1) {
      std::vector<Lit> terms;
      for (const ConditionTerm& term : question.when) {
        std::vector<Lit> lits;
        // A condition may refer only to earlier questions, because the variables of later ones are
        // still 0 at this point.
        for (const Requirement& r : term) lits.push_back(Outcome(r));
        terms.push_back(And(lits));
      }
      holds = Or(terms);
    }
    // Together these three make "asked" equal to "going on and the condition holds". Without the
    // third, a model could skip a question that the interview would show.
    solver_.AddClause({Neg(a), goingOn});
    solver_.AddClause({Neg(a), holds});
    solver_.AddClause({Pos(a), Not(goingOn), Not(holds)});
    // An outcome requires that the question was asked, and yes and no exclude each other.
    solver_.AddClause({Neg(y), Pos(a)});
    solver_.AddClause({Neg(no), Pos(a)});
    solver_.AddClause({Neg(y), Neg(no)});
    const int outcomes = QuestionOutcomes(question);
    if (outcomes == kBoth) {
      solver_.AddClause({Neg(a), Pos(y), Pos(no)});
      // Only y is a real choice: once it is known for the questions with two outcomes, the clauses
      // settle all the other variables in question order.
      solver_.AddDecision(y);
    } else {
      for (const auto& [outcome, var] : {std::pair{kOutcomeYes, y}, {kOutcomeNo, no}}) {
        if ((outcomes & (1 << outcome)) != 0) {
          solver_.AddClause({Neg(a), Pos(var)});
        } else {
          // An outcome the question cannot give is ruled out for good; a possible one follows from
          // being asked.
          solver_.AddClause({Neg(var)});
        }
      }
    }
    if (question.type == qtype::kClosingSave || question.type == qtype::kClosingLeave) {
      // Applied after the question's own clauses, so a closing statement can itself be shown but
      // stops everything behind it.
      goingOn = And({goingOn, Neg(a)});
    }
    if (question.type == qtype::kClosingLeave) leaving.push_back(Pos(a));
  }
  leaves_ = Or(leaving);
}

std::optional<AnswerPath> PathExplorer::FindPath(const PathQuery& query, bool& gaveUp) {
  gaveUp = false;
  if (kind_.questions.empty()) return std::nullopt;
  std::vector<Lit> assumptions;
  if (query.askedQuestion > 0) {
    assumptions.push_back(Pos(asked_[static_cast<size_t>(query.askedQuestion)]));
  }
  if (query.saves) assumptions.push_back(Not(leaves_));
  for (const Requirement& r : query.outcomes) assumptions.push_back(Outcome(r));
  for (const int q : query.notAsked) assumptions.push_back(Neg(asked_[static_cast<size_t>(q)]));
  const Solver::Result result = solver_.Solve(assumptions, kConflictBudget);
  // Tells a search that was cut short from a query that no path meets; both return nullopt.
  gaveUp = result == Solver::Result::kGaveUp;
  if (result != Solver::Result::kSat) return std::nullopt;
  const size_t n = kind_.questions.size();
  AnswerPath path;
  path.outcome.assign(n + 1, 0);
  path.asked.assign(n + 1, false);
  for (size_t q = 1; q <= n; ++q) {
    path.asked[q] = solver_.Value(asked_[q]);
    // The outcome stays 0 for a question not asked, and also for one asked whose type gives no
    // outcome.
    path.outcome[q] = solver_.Value(yes_[q]) ? kOutcomeYes : solver_.Value(no_[q]) ? kOutcomeNo : 0;
  }
  return path;
}

std::string PathExplorer::Describe(const AnswerPath& path) const {
  std::string text;
  for (size_t q = 1; q < path.asked.size(); ++q) {
    if (!path.asked[q]) continue;
    const CompiledQuestion& question = kind_.questions[q - 1];
    if (!text.empty()) text += ", ";
    text += question.name;
    // Decided by the type, not by QuestionOutcomes, so a number test that can only give yes is
    // still shown with "=yes".
    if (HasTwoOutcomes(question.type)) text += path.outcome[q] == kOutcomeYes ? "=yes" : "=no";
  }
  return text;
}

std::optional<std::string> PathExplorer::Find(const PathQuery& query, bool& gaveUp) {
  std::optional<AnswerPath> path = FindPath(query, gaveUp);
  if (!path) return std::nullopt;
  return Describe(*path);
}

}  // namespace vd
