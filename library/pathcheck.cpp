#include "library/pathcheck.h"

#include <set>
#include <unordered_set>

namespace vd {
namespace {

// Searches beyond this many steps are given up; real libraries need far fewer.
constexpr long kStepBudget = 2'000'000;

enum Stop { kGoingOn = 0, kSaved = 1, kLeft = 2 };

bool Holds(const Condition& c, const std::vector<int>& state) {
  for (const ConditionTerm& term : c) {
    bool all = true;
    for (const Requirement& r : term)
      all = all && state[static_cast<size_t>(r.question)] == r.outcome;
    if (all) return true;
  }
  return false;
}

}  // namespace

PathExplorer::PathExplorer(const CompiledKind& kind) : kind_(kind) {
  const int n = static_cast<int>(kind.questions.size());
  live_.assign(static_cast<size_t>(n + 2), {});
  std::set<int> tested;
  for (int q = n; q >= 1; --q) {
    for (const ConditionTerm& term : kind.questions[static_cast<size_t>(q - 1)].when) {
      for (const Requirement& r : term) tested.insert(r.question);
    }
    for (const int a : tested) {
      if (a < q) live_[static_cast<size_t>(q)].push_back(a);
    }
  }
}

struct PathExplorer::Search {
  const CompiledKind& kind;
  const PathQuery& query;
  const std::vector<std::vector<int>>& live;
  int n = 0;
  std::vector<int> state;
  std::vector<bool> asked;
  std::vector<int> need;
  std::vector<bool> unasked;
  std::vector<bool> mattersLater;
  std::unordered_set<std::string> failed;
  long steps = 0;
  bool gaveUp = false;

  Search(const CompiledKind& k, const PathQuery& q, const std::vector<std::vector<int>>& l)
      : kind(k), query(q), live(l), n(static_cast<int>(k.questions.size())) {
    const size_t size = static_cast<size_t>(n + 2);
    state.assign(size, 0);
    asked.assign(size, false);
    need.assign(size, 0);
    unasked.assign(size, false);
    mattersLater.assign(size, false);
    for (const Requirement& r : query.outcomes) need[static_cast<size_t>(r.question)] = r.outcome;
    for (const int a : query.notAsked) unasked[static_cast<size_t>(a)] = true;
    for (int question = 1; question <= n; ++question) {
      for (const int a : live[static_cast<size_t>(question)]) mattersLater[static_cast<size_t>(a)] = true;
    }
  }

  std::string Key(int q, Stop stop) const {
    std::string key = std::to_string(q) + ":" + static_cast<char>('0' + stop);
    for (const int a : live[static_cast<size_t>(q)])
      key += static_cast<char>('0' + state[static_cast<size_t>(a)]);
    return key;
  }

  bool Go(int q, Stop stop) {
    if (++steps > kStepBudget) {
      gaveUp = true;
      return false;
    }
    if (q > n) return !query.saves || stop != kLeft;
    const std::string key = Key(q, stop);
    if (failed.count(key) != 0) return false;
    if (Step(q, stop)) return true;
    if (!gaveUp) failed.insert(key);
    return false;
  }

  bool Take(int q, bool wasAsked, int outcome, Stop stop) {
    const size_t i = static_cast<size_t>(q);
    asked[i] = wasAsked;
    state[i] = outcome;
    if (Go(q + 1, stop)) return true;
    asked[i] = false;
    state[i] = 0;
    return false;
  }

  bool Step(int q, Stop stop) {
    const size_t i = static_cast<size_t>(q);
    const CompiledQuestion& question = kind.questions[i - 1];
    const bool shown = stop == kGoingOn && (q == 1 || Holds(question.when, state));
    if (!shown) {
      if (need[i] != 0 || query.askedQuestion == q) return false;
      return Take(q, false, 0, stop);
    }
    if (unasked[i]) return false;
    if (question.type == qtype::kClosingLeave) {
      if (query.saves || need[i] != 0) return false;
      return Take(q, true, 0, kLeft);
    }
    const Stop next = question.type == qtype::kClosingSave ? kSaved : kGoingOn;
    const int outcomes = TypeOutcomes(question.type);
    for (const int outcome : {kOutcomeYes, kOutcomeNo}) {
      if ((outcomes & (1 << outcome)) == 0 || (need[i] != 0 && need[i] != outcome)) continue;
      if (Take(q, true, outcome, next)) return true;
      // An outcome no later condition tests cannot change what follows.
      if (need[i] == 0 && !mattersLater[i]) return false;
      if (gaveUp) return false;
    }
    return false;
  }

  std::string Path() const {
    std::string path;
    for (int q = 1; q <= n; ++q) {
      const size_t i = static_cast<size_t>(q);
      if (!asked[i]) continue;
      const CompiledQuestion& question = kind.questions[i - 1];
      if (!path.empty()) path += ", ";
      path += question.name;
      if (TypeOutcomes(question.type) == ((1 << kOutcomeYes) | (1 << kOutcomeNo))) {
        path += state[i] == kOutcomeYes ? "=yes" : "=no";
      }
    }
    return path;
  }
};

std::optional<std::string> PathExplorer::Find(const PathQuery& query, bool& gaveUp) {
  Search search(kind_, query, live_);
  gaveUp = false;
  if (kind_.questions.empty()) return std::nullopt;
  const bool found = search.Go(1, kGoingOn);
  gaveUp = search.gaveUp;
  if (!found) return std::nullopt;
  return search.Path();
}

}  // namespace vd
