#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "interview/driver.h"

// The three question files and a help entry together, then the display text of
// every question over answers that hold references. The first four bytes split
// the input into the question texts, the condition table, the question types,
// the index file and the help text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  std::string_view parts[5];
  for (int k = 0; k < 4; ++k) {
    const size_t cut = rest.empty() ? 0 : data[k] % (rest.size() + 1);
    parts[k] = rest.substr(0, cut);
    rest.remove_prefix(cut);
  }
  parts[4] = rest;
  vd::QuestionData questions;
  const vd::CommonVars vars;
  const bool loaded = !vd::ParseQuestionFiles(parts[0], parts[1], parts[2], vars, questions, {});
  const int count = loaded ? questions.count : 3;
  for (int n = 0; n <= count + 1; ++n) {
    vd::ParseHelpEntry(std::string(parts[3]), std::string(parts[4]), "HELP", n, "HELPX");
  }
  if (!loaded) return 0;
  vd::InterviewState state;
  state.answers[1] = "[1][2]";
  for (int q = 1; q <= questions.count; ++q) {
    vd::EvaluateAskingCondition(questions, state.stateWords, q);
    vd::DisplayText(questions, state, q);
    vd::CheckAnswer(questions, q, questions.texts[static_cast<size_t>(q - 1)], "", 2025);
  }
  return 0;
}
