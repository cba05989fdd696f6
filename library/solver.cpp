/*
 * Decides whether clauses can all be true together, by conflict-driven clause learning. Solve
 * alternates Propagate with new decisions; on a conflict Analyze derives a clause, Backtrack
 * undoes levels, and the clause forces a new assignment. They share the trail, which lists true
 * literals in order: levels_ marks where each decision level starts and head_ the next literal to
 * propagate.
 */
#include "library/solver.h"

#include <utility>

namespace vd {

// Each variable gets two watch lists, one per literal; -1 means no value yet.
int Solver::NewVar() {
  const int var = static_cast<int>(value_.size());
  value_.push_back(-1);
  level_.push_back(0);
  reason_.push_back(-1);
  seen_.push_back(0);
  watches_.emplace_back();
  watches_.emplace_back();
  return var;
}

int Solver::ValueOf(Lit l) const {
  const int v = value_[static_cast<size_t>(VarOf(l))];
  // The low bit marks negation: a variable of value 0 makes its negated literal 0 ^ 1 = 1.
  return v < 0 ? -1 : v ^ (l & 1);
}

void Solver::Assign(Lit l, int reason) {
  const size_t v = static_cast<size_t>(VarOf(l));
  value_[v] = static_cast<int8_t>((l & 1) == 0 ? 1 : 0);
  level_[v] = Level();
  reason_[v] = reason;
  trail_.push_back(l);
}

void Solver::Watch(int clause) {
  const std::vector<Lit>& lits = clauses_[static_cast<size_t>(clause)];
  watches_[static_cast<size_t>(lits[0])].push_back(clause);
  watches_[static_cast<size_t>(lits[1])].push_back(clause);
}

void Solver::AddClause(std::vector<Lit> lits) {
  // Only top-level values are final, so deeper ones are undone before literals are judged by them.
  Backtrack(0);
  // Literals fixed at the top level are final: drop the false, skip the satisfied.
  std::vector<Lit> kept;
  for (const Lit l : lits) {
    const int v = ValueOf(l);
    if (v == 1) return;
    if (v == -1) kept.push_back(l);
  }
  if (kept.empty()) {
    unsat_ = true;
  } else if (kept.size() == 1) {
    // A single literal is assigned and not stored, because Watch needs two literals.
    Assign(kept[0], -1);
  } else {
    clauses_.push_back(std::move(kept));
    Watch(static_cast<int>(clauses_.size()) - 1);
  }
}

int Solver::Propagate() {
  while (head_ < trail_.size()) {
    const Lit falseLit = Not(trail_[head_++]);
    std::vector<int>& ws = watches_[static_cast<size_t>(falseLit)];
    size_t keep = 0;
    for (size_t i = 0; i < ws.size(); ++i) {
      const int c = ws[i];
      std::vector<Lit>& lits = clauses_[static_cast<size_t>(c)];
      // Puts the false literal second, so lits[0] is the other watch and the one that may be
      // forced.
      if (lits[0] == falseLit) std::swap(lits[0], lits[1]);
      if (ValueOf(lits[0]) == 1) {
        ws[keep++] = c;
        continue;
      }
      bool moved = false;
      for (size_t k = 2; k < lits.size(); ++k) {
        if (ValueOf(lits[k]) != 0) {
          std::swap(lits[1], lits[k]);
          // The new watch is not false, so this is a different list from `ws` and the loop's
          // reference stays valid.
          watches_[static_cast<size_t>(lits[1])].push_back(c);
          moved = true;
          break;
        }
      }
      if (moved) continue;
      ws[keep++] = c;
      if (ValueOf(lits[0]) == 0) {
        // The unvisited watchers must be kept, or their clauses would drop out of propagation.
        for (size_t rest = i + 1; rest < ws.size(); ++rest) ws[keep++] = ws[rest];
        ws.resize(keep);
        head_ = trail_.size();
        return c;
      }
      Assign(lits[0], c);
    }
    ws.resize(keep);
  }
  return -1;
}

// Resolves the conflict with reasons backwards along the trail until one literal of the current
// level is left. That literal, negated, becomes learnt[0].
void Solver::Analyze(int conflict, std::vector<Lit>& learnt, int& backLevel) {
  learnt.assign(1, 0);
  int open = 0;
  Lit p = -1;
  size_t index = trail_.size();
  int clause = conflict;
  do {
    const std::vector<Lit>& lits = clauses_[static_cast<size_t>(clause)];
    // In a reason clause lits[0] is the forced literal itself, so it is skipped.
    for (size_t j = p == -1 ? 0 : 1; j < lits.size(); ++j) {
      const size_t v = static_cast<size_t>(VarOf(lits[j]));
      if (seen_[v] != 0 || level_[v] == 0) continue;
      seen_[v] = 1;
      if (level_[v] == Level()) {
        ++open;
      } else {
        learnt.push_back(lits[j]);
      }
    }
    while (seen_[static_cast<size_t>(VarOf(trail_[index - 1]))] == 0) --index;
    p = trail_[--index];
    clause = reason_[static_cast<size_t>(VarOf(p))];
    seen_[static_cast<size_t>(VarOf(p))] = 0;
    --open;
  } while (open > 0);
  learnt[0] = Not(p);
  backLevel = 0;
  size_t highest = 1;
  for (size_t j = 1; j < learnt.size(); ++j) {
    const int l = level_[static_cast<size_t>(VarOf(learnt[j]))];
    if (l > backLevel) {
      backLevel = l;
      highest = j;
    }
    seen_[static_cast<size_t>(VarOf(learnt[j]))] = 0;
  }
  // The literal of the highest remaining level goes second, to be watched: it is the first to be
  // undone later.
  if (learnt.size() > 1) std::swap(learnt[1], learnt[highest]);
}

void Solver::Backtrack(int level) {
  if (Level() <= level) return;
  const size_t keep = levels_[static_cast<size_t>(level)];
  for (size_t i = trail_.size(); i > keep; --i) {
    value_[static_cast<size_t>(VarOf(trail_[i - 1]))] = -1;
  }
  trail_.resize(keep);
  levels_.resize(static_cast<size_t>(level));
  head_ = keep;
}

Solver::Result Solver::Solve(const std::vector<Lit>& assumptions, long maxConflicts) {
  Backtrack(0);
  if (unsat_ || Propagate() != -1) {
    unsat_ = true;
    return Result::kUnsat;
  }
  long conflicts = 0;
  std::vector<Lit> learnt;
  for (;;) {
    const int conflict = Propagate();
    if (conflict >= 0) {
      if (Level() == 0) {
        unsat_ = true;
        return Result::kUnsat;
      }
      // The limit counts conflicts of this call: with 2, the third one gives up.
      if (++conflicts > maxConflicts) {
        Backtrack(0);
        return Result::kGaveUp;
      }
      int backLevel = 0;
      Analyze(conflict, learnt, backLevel);
      Backtrack(backLevel);
      if (learnt.size() == 1) {
        Assign(learnt[0], -1);
      } else {
        clauses_.push_back(learnt);
        const int c = static_cast<int>(clauses_.size()) - 1;
        Watch(c);
        Assign(learnt[0], c);
      }
      continue;
    }
    if (static_cast<size_t>(Level()) < assumptions.size()) {
      const Lit a = assumptions[static_cast<size_t>(Level())];
      const int v = ValueOf(a);
      if (v == 0) {
        Backtrack(0);
        // Only these assumptions fail, so unsat_ stays unset and later calls can still succeed.
        return Result::kUnsat;
      }
      // A level is opened even for an assumption already true, which keeps level numbers and
      // assumption indexes in step.
      levels_.push_back(trail_.size());
      if (v == -1) Assign(a, -1);
      continue;
    }
    int next = -1;
    for (const int var : decisions_) {
      if (value_[static_cast<size_t>(var)] < 0) {
        next = var;
        break;
      }
    }
    for (size_t var = 0; next < 0 && var < value_.size(); ++var) {
      if (value_[var] < 0) next = static_cast<int>(var);
    }
    if (next < 0) {
      // Copied before Backtrack clears the values.
      model_ = value_;
      Backtrack(0);
      return Result::kSat;
    }
    levels_.push_back(trail_.size());
    Assign(Pos(next), -1);
  }
}

}  // namespace vd
