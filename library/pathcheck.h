#pragma once
// Following the answer paths that the asking conditions allow: which questions
// can be asked, which segments can print, and whether a referenced answer may
// be missing where it is shown. A path asks the questions in order, each whose
// condition holds over the outcomes so far, and ends after the last question
// or at a closing statement that is shown; only a path that saves prints the
// document.
//
// The paths are not enumerated: they are the models of clauses over each
// question's outcome, and a query is one solve under assumptions, exact for
// every kind (the solver gives up only beyond a budget no real kind reaches).

#include <optional>
#include <string>
#include <vector>

#include "library/kindfiles.h"
#include "library/solver.h"

namespace vd {

// The outcomes a question can give (bits 1 << kOutcomeYes, 1 << kOutcomeNo):
// those of its type, less a number test's outcome that no number the
// interview accepts can give.
int QuestionOutcomes(const CompiledQuestion& question);

// What must hold at the end of a path.
struct PathQuery {
  int askedQuestion = 0;      // this question is shown (0: none)
  bool saves = false;         // the path ends by saving
  ConditionTerm outcomes;     // required outcomes (yes or no)
  std::vector<int> notAsked;  // questions left unasked
};

// One path: the outcome of every question (0 not asked, the outcome codes
// otherwise; a shown closing-leave statement is asked with no outcome).
struct AnswerPath {
  std::vector<int> outcome;  // by question number, [0] unused
  std::vector<bool> asked;
};

// A kind's paths, searched one query at a time.
class PathExplorer {
 public:
  explicit PathExplorer(const CompiledKind& kind);

  // A path that meets the query, nullopt when none does. `gaveUp` is set when
  // the search was cut short (the answer is then nullopt).
  std::optional<AnswerPath> FindPath(const PathQuery& query, bool& gaveUp);
  // The same as "name=yes, other, ..." : the questions asked, with the outcome
  // of those that have two.
  std::optional<std::string> Find(const PathQuery& query, bool& gaveUp);
  std::string Describe(const AnswerPath& path) const;

 private:
  Lit Outcome(const Requirement& r) const;
  Lit And(const std::vector<Lit>& lits);
  Lit Or(const std::vector<Lit>& lits);

  const CompiledKind& kind_;
  Solver solver_;
  Lit true_ = 0;
  // Per question number ([0] unused): asked, outcome yes, outcome no.
  std::vector<int> asked_, yes_, no_;
  Lit leaves_ = 0;  // a closing-leave statement is shown
};

}  // namespace vd
