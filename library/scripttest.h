#pragma once
// verdano-lib test: a kind's interview run through the interview engine with
// answers from a script, the saved answers laid out by the document engine as
// the preview shows them, and the result compared with an expected text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/reuse.h"
#include "document/output.h"
#include "interview/questions.h"
#include "library/compiler.h"

namespace vd {

// A question the scripted interview showed, and its answer as a user types it.
struct AskedQuestion {
  int number = 0;
  QuestionKind kind = QuestionKind::kYesNo;
  std::string text;  // as shown, CP437
  // "Y" or "N" for a yes/no question, the editor's lines (CP437) for text,
  // number and date questions; empty for those answered with OK.
  std::vector<std::string> typed;
};

// The path an interview took: each question's QuestionState (index 1 to N)
// and whether it saved.
struct PathTaken {
  std::vector<int> state;
  bool saved = false;
};

// The preview text of `doc` interviewed with the script's answers, or nullopt
// with the errors in `diagnostics`: a question asked that the script does not
// answer, an answer the interview refuses (with the PROBLEM box's text), a
// name that is no question. An interview that leaves without saving gives one
// line naming the question it left at. Answers never used are warnings.
// `asked` (may be null) gets every question shown, in order.
// `reused` stand ready in their questions' entries, as another document's
// answers do; a question asked with one and without a scripted answer takes it
// as it stands. `saved` (may be null) gets the answers 1 to N as saved.
// `taken` (may be null) gets the path the interview took.
std::optional<std::string> InterviewWithScript(
    const CompiledDocument& doc, const AnswerScriptSource& script, std::string_view passwordKey,
    Diagnostics& diagnostics, std::vector<AskedQuestion>* asked = nullptr,
    const std::vector<ReusedAnswer>& reused = {}, std::vector<std::string>* saved = nullptr,
    PathTaken* taken = nullptr);

// The lines that differ: "-N: line" as expected, "+N: line" as got, each with
// its line number; CR line ends are not shown. Empty when the texts are equal.
std::string LineDiff(std::string_view expected, std::string_view got);

// The document source file `source` compiled: nullopt when it cannot be read
// (the message added to `err`) or does not compile (the findings in `d`).
std::optional<CompiledDocument> CompileSourceFile(DocumentFileAccess& files,
                                                 const std::string& source, bool checkPaths,
                                                 Diagnostics& d, std::string& err);

struct ScriptTestOptions {
  bool update = false;     // write the expected text instead of comparing
  bool checkPaths = true;  // the whole-kind path check, its findings shown
  bool strict = false;     // a warning fails the test
};

// The whole command on host paths: 0 when the text matches (or `update` wrote
// it), 1 with the messages or the diff in `err`.
// Each script is a pair of ANSWERS and EXPECTED; a passing run ends with what
// the scripts together print and ask, and what none of them does.
int RunScriptTest(DocumentFileAccess& files, const std::string& source,
                  const std::vector<std::pair<std::string, std::string>>& scripts,
                  const ScriptTestOptions& options, std::string_view passwordKey, std::string& out,
                  std::string& err);

}  // namespace vd
