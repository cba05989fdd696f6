#pragma once
// Random kinds that are hard for a path check: most conditions test several
// unrelated earlier answers, so that the paths do not fall apart into sections.

#include <string>

namespace vd {

// Writes DIR/library.yaml, DIR/hard.yaml (a kind of `questions` questions and
// `segments` segments drawn from `seed`) and DIR/hard.answers.yaml, answers to
// every question.
bool WriteHardKind(const std::string& dir, int questions, int segments, unsigned seed);

}  // namespace vd
