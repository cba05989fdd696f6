#pragma once
// A small satisfiability solver (conflict-driven clause learning) for the path
// check: the clauses describe every path a kind's conditions allow, and each
// question about the paths is one solve under assumptions. Learnt clauses
// follow from the clauses alone, so they serve every later solve.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vd {

// A literal: variable v true is 2v, false is 2v + 1.
using Lit = int;
inline Lit Pos(int var) {
  return 2 * var;
}
inline Lit Neg(int var) {
  return 2 * var + 1;
}
inline Lit Not(Lit l) {
  return l ^ 1;
}
inline int VarOf(Lit l) {
  return l >> 1;
}

class Solver {
 public:
  enum class Result { kSat, kUnsat, kGaveUp };

  int NewVar();
  // Variables decided in this order, each first tried true; every other
  // variable must follow from these by propagation.
  void AddDecision(int var) { decisions_.push_back(var); }
  void AddClause(std::vector<Lit> lits);

  // Whether the clauses and the assumptions can all hold; gives up beyond
  // `maxConflicts` conflicts.
  Result Solve(const std::vector<Lit>& assumptions, long maxConflicts);
  // The model of the last satisfiable solve.
  bool Value(int var) const { return model_[static_cast<size_t>(var)] == 1; }

 private:
  int ValueOf(Lit l) const;  // 1 true, 0 false, -1 unassigned
  void Assign(Lit l, int reason);
  int Propagate();  // the conflicting clause, -1 when none
  void Analyze(int conflict, std::vector<Lit>& learnt, int& backLevel);
  void Backtrack(int level);
  int Level() const { return static_cast<int>(levels_.size()); }
  void Watch(int clause);

  std::vector<std::vector<Lit>> clauses_;
  std::vector<std::vector<int>> watches_;  // per literal: clauses watching its negation
  std::vector<int8_t> value_;              // per variable
  std::vector<int> level_, reason_;
  std::vector<Lit> trail_;
  std::vector<size_t> levels_;  // trail size where each decision level starts
  size_t head_ = 0;
  std::vector<int> decisions_;
  std::vector<int8_t> model_;
  std::vector<char> seen_;
  bool unsat_ = false;
};

}  // namespace vd
