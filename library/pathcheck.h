#pragma once
// Following the answer paths that the asking conditions allow: which questions
// can be asked, which segments can print, and whether a referenced answer may
// be missing where it is shown. A path asks the questions in order, each whose
// condition holds over the outcomes so far, and ends after the last question
// or at a closing statement that is shown; only a path that saves prints the
// document.

#include <optional>
#include <string>
#include <vector>

#include "library/kindfiles.h"

namespace vd {

// What must hold at the end of a path.
struct PathQuery {
  int askedQuestion = 0;      // this question is shown (0: none)
  bool saves = false;         // the path ends by saving
  ConditionTerm outcomes;     // required outcomes (yes or no)
  std::vector<int> notAsked;  // questions left unasked
};

// A kind's paths, searched one query at a time.
class PathExplorer {
 public:
  explicit PathExplorer(const CompiledKind& kind);

  // An example path that meets the query, nullopt when none does. `gaveUp` is
  // set when the search was cut short (the answer is then nullopt).
  std::optional<std::string> Find(const PathQuery& query, bool& gaveUp);

 private:
  struct Search;
  const CompiledKind& kind_;
  // live_[q]: earlier questions some condition of question q or later tests.
  std::vector<std::vector<int>> live_;
};

}  // namespace vd
