/*
 * Checks PathExplorer against brute force. Random kinds of a few questions are built, AllPaths
 * lists each way through them as a Walk, and Meets tells whether a walk satisfies a query. The
 * explorer must find a path exactly when some walk meets the query, and the path it gives must
 * equal one of those walks. Conditions refer to earlier questions only, so one pass in question
 * order is enough to follow an interview.
 */
#include "library/pathcheck.h"

#include <gtest/gtest.h>

#include <random>

namespace vd {
namespace {

// Every path of a small kind, followed one question at a time as the
// interview asks them.
struct Walk {
  // Both vectors are indexed by question number from 1, with slot 0 unused. An outcome of 0 means
  // the question was not asked on this path.
  std::vector<int> outcome;
  std::vector<bool> asked;
  bool saves = true;
};

// Goes through the questions by recursion and copies the walk into out after the last one. The one
// walk is shared by all branches, so each call must undo its changes before it returns. Two yes/no
// questions that are both asked give four walks.
void AllPaths(const CompiledKind& kind, size_t q, bool goingOn, Walk& walk,
              std::vector<Walk>& out) {
  if (q > kind.questions.size()) {
    out.push_back(walk);
    return;
  }
  const CompiledQuestion& question = kind.questions[q - 1];
  // A skipped question still passes on to the next number, so a walk that ended early has entries
  // for the rest, all unasked. Question 1 is asked without looking at its condition.
  if (!goingOn || (q > 1 && !ConditionHolds(question.when, walk.outcome))) {
    AllPaths(kind, q + 1, goingOn, walk, out);
    return;
  }
  walk.asked[q] = true;
  const bool closing =
      question.type == qtype::kClosingSave || question.type == qtype::kClosingLeave;
  const bool saved = walk.saves;
  if (question.type == qtype::kClosingLeave) walk.saves = false;
  const int outcomes = TypeOutcomes(question.type);
  // A type with neither outcome ends the interview here, and the loop below then finds nothing to
  // try.
  if (outcomes == 0) AllPaths(kind, q + 1, false, walk, out);
  for (const int o : {kOutcomeYes, kOutcomeNo}) {
    if ((outcomes & (1 << o)) == 0) continue;
    walk.outcome[q] = o;
    AllPaths(kind, q + 1, !closing, walk, out);
  }
  walk.outcome[q] = 0;
  walk.asked[q] = false;
  walk.saves = saved;
}

// A question number of 0 and saves set to false ask for nothing; in particular, saves set to false
// also accepts a walk that saves.
bool Meets(const Walk& w, const PathQuery& query) {
  if (query.askedQuestion > 0 && !w.asked[static_cast<size_t>(query.askedQuestion)]) return false;
  if (query.saves && !w.saves) return false;
  for (const Requirement& r : query.outcomes) {
    if (w.outcome[static_cast<size_t>(r.question)] != r.outcome) return false;
  }
  for (const int q : query.notAsked) {
    if (w.asked[static_cast<size_t>(q)]) return false;
  }
  return true;
}

// The solver's answer to every kind of query, on random kinds small enough to
// list every path, against that list; and every example path is a real one.
TEST(PathCheck, AnswersAsListingEveryPathWould) {
  // The fixed seed repeats the same kinds on each run with the same standard library, so a
  // reported round can be found again.
  std::mt19937 random(18);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const int types[] = {qtype::kYesNo, qtype::kYesNo,     qtype::kYesNo,       qtype::kNumberLess,
                       qtype::kText,  qtype::kStatement, qtype::kClosingSave, qtype::kClosingLeave};
  int found = 0, none = 0;
  for (int round = 0; round < 300; ++round) {
    CompiledKind kind;
    const int n = 3 + below(8);
    kind.questions.resize(static_cast<size_t>(n));
    const auto requirement = [&](int before) -> std::optional<Requirement> {
      // Draws from 1 to before - 1, so a condition looks back only and a query, passing n + 1, can
      // name any question. An outcome the drawn type cannot have is dropped by the caller.
      const int q = 1 + below(before - 1);
      const int outcomes = TypeOutcomes(kind.questions[static_cast<size_t>(q - 1)].type);
      const int o = below(2) == 0 ? kOutcomeYes : kOutcomeNo;
      if ((outcomes & (1 << o)) == 0) return std::nullopt;
      return Requirement{q, o};
    };
    for (int q = 1; q <= n; ++q) {
      CompiledQuestion& question = kind.questions[static_cast<size_t>(q - 1)];
      question.name = "q" + std::to_string(q);
      question.type = types[below(8)];
      // Question 1 has no earlier question to draw, and below(0) would be an invalid range. From
      // question 3 on there are 1 to 4 terms with up to 3 requirements each.
      if (q < 3) continue;
      question.when.clear();
      for (int t = below(4); t >= 0; --t) {
        ConditionTerm term;
        for (int r = below(3); r >= 0; --r) {
          if (std::optional<Requirement> req = requirement(q)) term.push_back(*req);
        }
        question.when.push_back(term);
      }
    }
    std::vector<Walk> walks;
    Walk walk;
    walk.outcome.assign(static_cast<size_t>(n + 1), 0);
    walk.asked.assign(static_cast<size_t>(n + 1), false);
    AllPaths(kind, 1, true, walk, walks);
    // One explorer answers all twelve queries, so anything it keeps from one must not spoil the
    // next.
    PathExplorer explorer(kind);
    for (int k = 0; k < 12; ++k) {
      PathQuery query;
      if (below(2) == 0) query.askedQuestion = 1 + below(n);
      query.saves = below(2) == 0;
      for (int r = below(3); r > 0; --r) {
        if (std::optional<Requirement> req = requirement(n + 1)) query.outcomes.push_back(*req);
      }
      // This may name the question that must be asked as well. No walk meets such a query, and the
      // explorer has to say so.
      if (below(2) == 0) query.notAsked.push_back(1 + below(n));
      bool expected = false;
      for (const Walk& w : walks) expected = expected || Meets(w, query);
      // Starts as true so that FindPath has to clear it itself.
      bool gaveUp = true;
      const std::optional<AnswerPath> path = explorer.FindPath(query, gaveUp);
      EXPECT_FALSE(gaveUp);
      ASSERT_EQ(path.has_value(), expected) << "round " << round << ", query " << k;
      if (!path) {
        ++none;
        continue;
      }
      ++found;
      bool real = false;
      for (const Walk& w : walks) {
        real = real || (w.asked == path->asked && w.outcome == path->outcome && Meets(w, query));
      }
      EXPECT_TRUE(real) << "round " << round << ": " << explorer.Describe(*path);
    }
  }
  // Both answers were tried often.
  EXPECT_GT(found, 500);
  EXPECT_GT(none, 500);
}

}  // namespace
}  // namespace vd
