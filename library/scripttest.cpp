/*
 * Runs a compiled interview against scripted answers and checks the document that comes out.
 * RunScriptTest compiles the source once, then takes the scripts in turn: InterviewWithScript
 * plays the question loop on a scratch drive, saves the answers there and lays them out with
 * RenderSavedDocument, and the text is compared or written as the new expectation. ScriptScreens
 * stands where a user would sit and turns script entries into screen entries. A script may first
 * run another document's script to obtain answers to reuse. Findings travel in a Diagnostics
 * object per script, so one failing script does not stop the rest.
 */
#include "library/scripttest.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "document/layout.h"
#include "interview/answerfile.h"
#include "interview/driver.h"
#include "interview/screentext.h"
#include "library/preview.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/hostfile.h"

namespace vd {
namespace {

// A one-character password scrambles with the smallest shift, so that nearly
// every character an answer holds can be kept.
constexpr std::string_view kScriptPassword = "A";

// One script entry in two forms: `value` is the converted text that gets typed, while `source`
// keeps the original so that an offset in it can be turned back into a place in the script.
// AskQuestion sets `used`; entries left unset become warnings after the interview.
struct ScriptedAnswer {
  std::string value;  // CP437
  SourcePos namePos, valuePos;
  SourceText source;  // as written, for the place of each line
  bool used = false;
};

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

// The question screens, answering from the script. The first fault ends the
// interview through the exit warning.
class ScriptScreens final : public InterviewScreens {
 public:
  // `kind`, `answers` and `d` are held by reference and must outlive the screens. Of the reused
  // answers only the names are kept, because their text arrives as the prompt's starting value.
  ScriptScreens(const CompiledKind& kind, std::map<std::string, ScriptedAnswer>& answers,
                std::string scriptFile, Diagnostics& d, std::vector<AskedQuestion>* asked,
                const std::vector<ReusedAnswer>& reused)
      : kind_(kind), answers_(answers), scriptFile_(std::move(scriptFile)), d_(d), asked_(asked) {
    for (const ReusedAnswer& r : reused) reused_.insert(r.name);
  }

  Entry AskQuestion(const QuestionPrompt& prompt) override {
    // After a failure the question is not recorded; the exit request just brings the loop to its
    // end.
    if (failed_) return {EntryEnd::kExitRequest, {}};
    // Recorded before the answer is known, so the code below fills in `typed` through
    // asked_->back().
    if (asked_ != nullptr) asked_->push_back({prompt.number, prompt.kind, prompt.text, {}});
    if (UsesOkRow(prompt.kind)) return {EntryEnd::kNext, {}};
    // Question numbers start at 1 and the vector at 0, so question 1 is questions[0].
    const std::string& name = kind_.questions[static_cast<size_t>(prompt.number - 1)].name;
    const auto it = answers_.find(name);
    if (it == answers_.end() && reused_.count(name) != 0 && !prompt.startingValue.empty()) {
      return AcceptAsItStands(prompt);
    }
    if (it == answers_.end()) {
      // The interview goes on with a stand-in answer, so that every missing
      // answer of the path is told at once.
      d_.Error({scriptFile_, 0, 0}, "question " + Quoted(name) + " is asked and has no answer" +
                                        (firstMissing_.empty() ? ""
                                                               : " (after a stand-in answer to " +
                                                                     Quoted(firstMissing_) + ")") +
                                        ": " + Cp437ToUtf8(prompt.text));
      if (firstMissing_.empty()) firstMissing_ = name;
      // A null current_ together with a set firstMissing_ tells ShowProblem that a refusal is not
      // the fault of a scripted answer.
      current_ = nullptr;
      return {EntryEnd::kNext, prompt.kind == QuestionKind::kYesNo  ? "Y"
                               : prompt.kind == QuestionKind::kDate ? "1-1-84"
                               : prompt.kind == QuestionKind::kText ? "x"
                                                                    : "1"};
    }
    ScriptedAnswer& answer = it->second;
    answer.used = true;
    current_ = &answer;
    currentName_ = name;
    if (prompt.kind == QuestionKind::kYesNo) {
      // Only A to Z are folded, so "YES" and "Yes" pass, while "y" is refused here before the
      // interview sees it.
      std::string word = answer.value;
      std::transform(word.begin(), word.end(), word.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
      if (word != "yes" && word != "no") {
        Fail(answer.valuePos, "the answer to " + Quoted(name) + " is yes or no");
        return {EntryEnd::kExitRequest, {}};
      }
      const std::string yesNo = word == "yes" ? "Y" : "N";
      if (asked_ != nullptr) asked_->back().typed = {yesNo};
      return {EntryEnd::kNext, yesNo};
    }
    // As typed into the editor, a line at a time.
    std::string text = answer.value;
    // Just one final line end is dropped: "a\nb\n" gives the lines "a" and "b", but "a\n\n" gives
    // "a" and an empty line. An empty answer still gives one empty line.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
      const size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (asked_ != nullptr) asked_->back().typed = lines;
    // The answer area holds six lines and keeps 21 characters of the sixth:
    // what it cannot hold is refused, not cut.
    if (lines.size() > static_cast<size_t>(kAnswerLines) ||
        (lines.size() == static_cast<size_t>(kAnswerLines) &&
         lines.back().size() > kLastAnswerLineLength)) {
      // Finds the start of the offending line for the message. With seven lines, `line` is 6 and
      // the loop passes six line ends to reach the seventh line; with an overlong sixth line it is
      // 5. The search runs in the source text and not in `text`, since At() needs an offset into
      // the source and the conversion can change lengths.
      const bool tooMany = lines.size() > static_cast<size_t>(kAnswerLines);
      const size_t line = tooMany ? kAnswerLines : kAnswerLines - 1;
      size_t offset = 0;
      for (size_t l = 0; l < line; ++l) offset = answer.source.value.find('\n', offset) + 1;
      Fail(answer.source.At(offset),
           "the answer to " + Quoted(name) +
               (tooMany ? " has " + std::to_string(lines.size()) +
                              " lines: the answer area holds " + std::to_string(kAnswerLines)
                        : ": its sixth line has " + std::to_string(lines.back().size()) +
                              " characters, and the answer area keeps " +
                              std::to_string(kLastAnswerLineLength) + " of the sixth"));
      return {EntryEnd::kExitRequest, {}};
    }
    return {EntryEnd::kNext, CollectAnswer(lines)};
  }

  void ShowProblem(std::string_view message) override {
    if (current_ == nullptr && !firstMissing_.empty()) {
      // A stand-in refused: the missing answers told so far are the findings.
      failed_ = true;
      return;
    }
    Fail(current_ != nullptr ? current_->valuePos : SourcePos{scriptFile_, 0, 0},
         "the answer to " + Quoted(currentName_) + " is refused: " + std::string(message));
  }

  bool ExitWarning(ExitCause) override { return true; }

  bool Failed() const { return failed_ || !firstMissing_.empty(); }

 private:
  // A reused answer standing in the entry, accepted without a key typed: the
  // editor's lines are the stored answer's, each without the blank its line
  // end was stored with.
  Entry AcceptAsItStands(const QuestionPrompt& prompt) {
    // ShowProblem uses this name if the interview refuses the reused answer, since current_ is
    // null then.
    currentName_ = kind_.questions[static_cast<size_t>(prompt.number - 1)].name;
    current_ = nullptr;
    if (prompt.kind == QuestionKind::kYesNo) {
      if (asked_ != nullptr) asked_->back().typed = {prompt.startingValue};
      return {EntryEnd::kNext, prompt.startingValue};
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
      const size_t end = prompt.startingValue.find('\r', start);
      std::string line =
          prompt.startingValue.substr(start, end == std::string::npos ? end : end - start);
      // The stored text "ab \rcd" becomes the lines "ab" and "cd". The last line has no line end
      // after it, so a blank at its end belongs to the answer and stays.
      if (end != std::string::npos && !line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(std::move(line));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (asked_ != nullptr) asked_->back().typed = lines;
    return {EntryEnd::kNext, CollectAnswer(lines)};
  }

  // Reports the fault and sets the flag that makes later AskQuestion calls request the exit.
  void Fail(SourcePos pos, std::string message) {
    d_.Error(std::move(pos), std::move(message));
    failed_ = true;
  }

  const CompiledKind& kind_;
  std::map<std::string, ScriptedAnswer>& answers_;
  std::string scriptFile_;
  Diagnostics& d_;
  std::vector<AskedQuestion>* asked_;
  std::set<std::string> reused_;
  ScriptedAnswer* current_ = nullptr;
  std::string currentName_;
  bool failed_ = false;
  std::string firstMissing_;  // the first question asked without an answer
};

// The scratch C: drive of one run, removed with everything in it.
class ScratchDrive {
 public:
  ScratchDrive() : path_(MakeHostTempDirectory(error_)) {}
  ~ScratchDrive() {
    if (path_) RemoveHostTree(*path_);
  }
  // A copy would remove the folder when it is destroyed, while the original still uses it.
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;
  const std::optional<std::string>& Path() const { return path_; }
  int Error() const { return error_; }

 private:
  // Must stay declared before path_: members are initialized in this order, and the call that
  // makes path_ writes its error here. The other way round, the 0 would overwrite that error.
  int error_ = 0;
  std::optional<std::string> path_;
};

// Checks the script against the kind and indexes it by question name. A bad entry is reported and
// skipped so that the remaining ones are checked too, but a single fault makes the whole result
// nullopt.
std::optional<std::map<std::string, ScriptedAnswer>> ScriptAnswers(const CompiledKind& kind,
                                                                   const AnswerScriptSource& script,
                                                                   Diagnostics& d) {
  std::map<std::string, ScriptedAnswer> answers;
  bool ok = true;
  for (const AnswerScriptSource::Answer& a : script.answers) {
    const bool known =
        std::any_of(kind.questions.begin(), kind.questions.end(),
                    [&](const CompiledQuestion& q) { return q.name == a.name.value; });
    if (!known) {
      d.Error(a.name.pos, "no question is named " + Quoted(a.name.value));
      ok = false;
      continue;
    }
    ScriptedAnswer answer{{}, a.name.pos, a.value.pos, a.value};
    if (!SourceToCp437(a.value, "the answer", answer.value, d, true)) {
      ok = false;
      continue;
    }
    // emplace leaves the first answer in place when the name is already there, and the second one
    // is reported.
    if (!answers.emplace(a.name.value, std::move(answer)).second) {
      d.Error(a.name.pos, "a second answer to " + Quoted(a.name.value));
      ok = false;
    }
  }
  if (!ok) return std::nullopt;
  return answers;
}

// The compiled kind's data files on drive C: and the hand-over values naming them.
CommonVars ScratchVars(const CompiledDocument& doc) {
  CommonVars vars;
  vars.documentTitle = doc.title;
  PutDocumentFileNames(BuildDocumentFileNames(doc.kind.base, 1), "C:\\", "C:\\", vars);
  // The document takes its extension from the kind's file pattern: a pattern ending in ".LTR"
  // gives C:\SCRIPT.LTR, and one without a dot gives C:\SCRIPT.DOC.
  const size_t dot = doc.files.rfind('.');
  vars.documentFile = "C:\\SCRIPT" + (dot == std::string::npos ? ".DOC" : doc.files.substr(dot));
  vars.fileSpec = doc.files;
  vars.newInterviewFlag = 1;
  vars.installType = 1;
  return vars;
}

// A failure's own reason comes first; the error number's text is used only when there is none.
std::string FailureText(const InterviewFailure& f) {
  return f.reason.empty() ? ToolErrorText(f.error) : f.reason;
}

}  // namespace

// The stages depend on each other: check the script, write the kind's data files to the scratch
// drive, load them, run the questions, save the answers, then lay out the saved document. Nullopt
// always means that no text was made, whereas leaving without saving is a valid result with a text
// of its own.
std::optional<std::string> InterviewWithScript(
    const CompiledDocument& doc, const AnswerScriptSource& script, std::string_view passwordKey,
    Diagnostics& diagnostics, std::vector<AskedQuestion>* asked,
    const std::vector<ReusedAnswer>& reused, std::vector<std::string>* saved, PathTaken* taken) {
  const std::string& scriptFile = script.file;
  std::optional<std::map<std::string, ScriptedAnswer>> answers =
      ScriptAnswers(doc.kind, script, diagnostics);
  if (!answers) return std::nullopt;
  const SourcePos whole{scriptFile, 0, 0};
  ScratchDrive drive;
  if (!drive.Path()) {
    diagnostics.Error(whole, "no scratch folder can be made: " + ToolErrorText(drive.Error()));
    return std::nullopt;
  }
  for (const auto& [name, data] : KindDataFiles(doc.kind)) {
    int error = 0;
    if (!WriteHostFileAtomic(*drive.Path() + "/" + name, data, error, false)) {
      diagnostics.Error(whole, "the data file " + name +
                                   " cannot be written to the scratch "
                                   "folder: " +
                                   ToolErrorText(error));
      return std::nullopt;
    }
  }
  Dos dos(DriveMap::Default(*drive.Path()));
  Interview interview(dos, ScratchVars(doc), std::string(passwordKey));
  // ReusedFromScript passes the same password to ReusableAnswers when it takes over the answers
  // saved here, so the two uses must agree.
  interview.documentPassword = std::string(kScriptPassword);
  interview.currentYear = SystemClock().CurrentYear();
  if (std::optional<InterviewFailure> f =
          LoadQuestionFiles(dos, interview.vars, interview.data, {})) {
    diagnostics.Error(whole, "the interview cannot load the compiled files: " + FailureText(*f));
    return std::nullopt;
  }
  KindNames names;
  names.MakeCurrent(KindQuestionNames(doc.kind));
  interview.names = std::move(names);
  // Has to come before the loop: the screens accept a reused answer only when it already stands in
  // the prompt as the starting value.
  PutReusedAnswers(interview, reused);
  ScriptScreens screens(doc.kind, *answers, scriptFile, diagnostics, asked, reused);
  const InterviewEnd end = RunQuestionLoop(interview, screens);
  if (screens.Failed()) return std::nullopt;
  for (const auto& [name, answer] : *answers) {
    if (!answer.used) {
      diagnostics.Warning(answer.namePos, "the answer to " + Quoted(name) +
                                              " is not used: the question is not asked");
    }
  }
  if (taken != nullptr) {
    // One element more than there are questions, so that a question number is its own index;
    // element 0 stays 0.
    taken->state.assign(doc.kind.questions.size() + 1, 0);
    for (size_t q = 1; q < taken->state.size(); ++q) {
      taken->state[q] = interview.state.State(static_cast<int>(q));
    }
    taken->saved = end != InterviewEnd::kLeaveWithoutSaving;
  }
  // Returned as text and not as an error, so a script can expect this ending. `current` counts
  // from 1, hence the q - 1.
  if (end == InterviewEnd::kLeaveWithoutSaving) {
    const int q = interview.state.current;
    return "The interview leaves without saving at question " +
           Quoted(doc.kind.questions[static_cast<size_t>(q - 1)].name) + ".\r\n";
  }
  if (std::optional<InterviewFailure> f = SaveAnswerSet(interview)) {
    diagnostics.Error(whole, "the answers cannot be saved: " + FailureText(*f));
    return std::nullopt;
  }
  // Element 0 of the answers is passed over, so saved[0] is the answer to question 1.
  if (saved != nullptr) {
    saved->assign(interview.state.answers.begin() + 1,
                  interview.state.answers.begin() + 1 + interview.data.count);
  }
  // The layout reads through the same Dos object that the answers were saved with, and so finds
  // them on the scratch drive.
  DosFileAccess files(dos);
  StringSink text;
  std::string err;
  if (!RenderSavedDocument(files, interview.vars.documentFile, passwordKey, PreviewLayout(), text,
                           err)) {
    // RenderSavedDocument ends each message with a line end; the last one is dropped because the
    // text is put into a diagnostic.
    if (!err.empty() && err.back() == '\n') err.pop_back();
    diagnostics.Error(whole, "the document cannot be prepared: " + err);
    return std::nullopt;
  }
  return text.Text();
}

namespace {

// Splits at LF and drops one CR before it: "a\r\nb\n" gives "a" and "b", the same as "a\nb". Two
// different texts can therefore have equal lines. The views point into `text`, which has to
// outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Beyond this many line pairs the lines are compared by position.
constexpr size_t kMaxDiffCells = 4u << 20;

}  // namespace

// Builds a table of common lines and walks it from the top, so that an inserted line does not mark
// everything after it as changed. Texts too large for the table are compared position by position
// instead.
std::string LineDiff(std::string_view expected, std::string_view got) {
  const std::vector<std::string_view> a = Lines(expected), b = Lines(got);
  const size_t n = a.size(), m = b.size();
  std::string diff;
  const auto removed = [&](size_t i) {
    diff += "-" + std::to_string(i + 1) + ": " + std::string(a[i]) + "\n";
  };
  const auto added = [&](size_t j) {
    diff += "+" + std::to_string(j + 1) + ": " + std::string(b[j]) + "\n";
  };
  if ((n + 1) * (m + 1) > kMaxDiffCells) {
    for (size_t i = 0; i < std::max(n, m); ++i) {
      if (i < n && i < m && a[i] == b[i]) continue;
      if (i < n) removed(i);
      if (i < m) added(i);
    }
    return diff;
  }
  // lcs[i][j]: the longest common run of lines of a[i..] and b[j..].
  std::vector<uint32_t> lcs((n + 1) * (m + 1), 0);
  const auto at = [&](size_t i, size_t j) -> uint32_t& { return lcs[i * (m + 1) + j]; };
  // Filled from the end backwards, because a cell needs its neighbours below and to the right. The
  // extra last row and column stay 0 and stand for a text that has run out.
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  size_t i = 0, j = 0;
  // Equal lines are passed silently; otherwise the step that keeps the longer common rest is
  // taken, and a tie goes to the removal. Expected a, b, c against got a, x, c ties at b and x,
  // which gives "-2: b" and then "+2: x".
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      ++i;
      ++j;
    } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
      removed(i++);
    } else {
      added(j++);
    }
  }
  return diff;
}

namespace {

// The answers another document's script leaves that `doc` can take by name.
std::vector<ReusedAnswer> ReusedFromScript(DocumentFileAccess& files, const CompiledDocument& doc,
                                           const AnswerScriptSource& script,
                                           std::string_view passwordKey, Diagnostics& run) {
  // Errors point at the named source if there is one, otherwise at the script as a whole.
  const SourcePos at =
      script.reuseSource.given ? script.reuseSource.pos : SourcePos{script.file, 0, 0};
  if (!script.reuseSource.given || !script.reuseAnswers.given) {
    run.Error(at, "\"reuse\" names the \"source\" of a kind and the \"answers\" of a document");
    return {};
  }
  // Relative names are taken from the script's own folder: "k.src" named in "t/a.txt" means
  // "t/k.src". A name starting with a slash is used as it is.
  const size_t slash = script.file.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : script.file.substr(0, slash + 1);
  const auto path = [&](const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : folder + name;
  };
  const std::string source = path(script.reuseSource.value);
  const std::string answers = path(script.reuseAnswers.value);
  std::optional<std::string> sourceText, scriptText;
  for (auto [name, text] : {std::pair{&source, &sourceText}, {&answers, &scriptText}}) {
    int error = 0;
    *text = files.ReadFile(*name, error);
    if (!*text) {
      run.Error(at, "Unable to read " + *name + ". " + ToolErrorText(error));
      return {};
    }
  }
  std::optional<CompiledDocument> other;
  if (std::optional<DocumentSource> parsed = ParseDocumentSource(source, *sourceText, run)) {
    // The other kind is compiled without the path check, as only its answers are wanted here.
    other = CompileDocument(*parsed, run, false);
  }
  std::optional<AnswerScriptSource> otherScript = ParseAnswerScript(answers, *scriptText, run);
  if (!other || !otherScript || run.HasErrors()) return {};
  // Reuse goes one level deep, so two scripts naming each other cannot run in a circle.
  if (otherScript->reuseGiven) {
    run.Error(otherScript->reuseSource.pos, "a reused answer script reuses no other");
    return {};
  }
  std::vector<std::string> saved;
  // Errors of this inner interview land in `run`, and the caller tests that; the empty list alone
  // would look like a script with nothing to reuse.
  if (!InterviewWithScript(*other, *otherScript, passwordKey, run, nullptr, {}, &saved)) return {};
  KindNames from, to;
  from.MakeCurrent(KindQuestionNames(other->kind));
  to.MakeCurrent(KindQuestionNames(doc.kind));
  return ReusableAnswers(from.Current(), saved, to.Current(), kScriptPassword);
}

}  // namespace

namespace {

// "3 of 5 (never: a, b)".
std::string Coverage(size_t done, const std::vector<std::string>& never) {
  std::string text = std::to_string(done) + " of " + std::to_string(done + never.size());
  if (never.empty()) return text;
  text += " (never: ";
  for (size_t i = 0; i < never.size(); ++i) text += (i > 0 ? ", " : "") + never[i];
  return text + ")";
}

}  // namespace

// Failures go two ways: an unreadable source is told in `err`, while parse and compile findings go
// to `d`, which the caller has to print.
std::optional<CompiledDocument> CompileSourceFile(DocumentFileAccess& files,
                                                 const std::string& source, bool checkPaths,
                                                 Diagnostics& d, std::string& err) {
  int error = 0;
  const std::optional<std::string> text = files.ReadFile(source, error);
  if (!text) {
    err += "Unable to read " + source + ". " + ToolErrorText(error) + "\n";
    return std::nullopt;
  }
  const std::optional<DocumentSource> parsed = ParseDocumentSource(source, *text, d);
  if (!parsed) return std::nullopt;
  return CompileDocument(*parsed, d, checkPaths);
}

// Takes the scripts one by one and remembers failures without stopping, so a single run reports on
// all of them. The result is settled after the loop: failures first, then `strict`, and the
// coverage lines appear only for a passing comparison.
int RunScriptTest(DocumentFileAccess& files, const std::string& source,
                  const std::vector<std::pair<std::string, std::string>>& scripts,
                  const ScriptTestOptions& options, std::string_view passwordKey, std::string& out,
                  std::string& err) {
  Diagnostics d;
  const std::optional<CompiledDocument> doc =
      CompileSourceFile(files, source, options.checkPaths, d, err);
  err += d.Text();
  if (!doc || d.HasErrors()) return 1;
  int error = 0;
  // Errors have already returned by now, so any finding left from compiling counts as a warning
  // for `strict`.
  bool failed = false, warned = !d.List().empty();
  std::vector<bool> printed(doc->kind.segments.size(), false);
  std::vector<bool> shown(doc->kind.questions.size() + 1, false);
  for (const auto& [answers, expected] : scripts) {
    const std::optional<std::string> scriptText = files.ReadFile(answers, error);
    if (!scriptText) {
      err += "Unable to read " + answers + ". " + ToolErrorText(error) + "\n";
      failed = true;
      continue;
    }
    // New for each script: errors of an earlier one would otherwise make HasErrors() block this
    // one.
    Diagnostics run;
    std::optional<std::string> text;
    std::vector<AskedQuestion> asked;
    PathTaken taken;
    if (std::optional<AnswerScriptSource> script = ParseAnswerScript(answers, *scriptText, run)) {
      std::vector<ReusedAnswer> reused;
      if (!run.HasErrors() && script->reuseGiven) {
        reused = ReusedFromScript(files, *doc, *script, passwordKey, run);
      }
      if (!run.HasErrors()) {
        text =
            InterviewWithScript(*doc, *script, passwordKey, run, &asked, reused, nullptr, &taken);
      }
    }
    err += run.Text();
    warned = warned || !run.List().empty();
    if (!text) {
      failed = true;
      continue;
    }
    for (const AskedQuestion& a : asked) shown[static_cast<size_t>(a.number)] = true;
    // An interview that did not save prints no document, so it adds no segments, though its
    // questions still count as asked.
    for (size_t s = 0; s < printed.size() && taken.saved; ++s) {
      if (ConditionHolds(doc->kind.segments[s].when, taken.state)) printed[s] = true;
    }
    if (options.update) {
      // Close is checked as well as Write, since a write error may show up only then. Without a
      // sink the error number comes from CreateFile, otherwise from the sink.
      std::unique_ptr<OutputSink> sink = files.CreateFile(expected, error);
      if (!sink || !sink->Write(*text) || !sink->Close()) {
        err += "Unable to write " + expected + ". " + ToolErrorText(sink ? sink->Error() : error) +
               "\n";
        failed = true;
        continue;
      }
      out += "Wrote " + expected + "\n";
      continue;
    }
    const std::optional<std::string> want = files.ReadFile(expected, error);
    if (!want) {
      err += "Unable to read " + expected + ". " + ToolErrorText(error) + " (--update writes it)\n";
      failed = true;
      continue;
    }
    // The texts must match byte for byte. LineDiff ignores CR and a final line end, so it can come
    // back empty for texts that differ, and the note below stands in for the diff.
    if (*want == *text) continue;
    std::string diff = LineDiff(*want, *text);
    if (diff.empty()) diff = "(the same lines; the line ends or the final line end differ)\n";
    err += expected + ": the document differs\n--- " + expected + "\n+++ the document of " +
           answers + "\n" + diff;
    failed = true;
  }
  if (failed) return 1;
  // Reached only when no script failed. With `update` the expected texts are already written at
  // this point.
  if (options.strict && warned) {
    err += "warnings fail with --strict\n";
    return 1;
  }
  if (options.update) return 0;
  if (scripts.size() == 1) {
    out += "1 path, the document matches " + scripts[0].second + "\n";
  } else {
    out += std::to_string(scripts.size()) + " paths, all match\n";
  }
  // What no script has ever shown: segments by number, questions by name.
  std::vector<std::string> neverPrinted, neverAsked;
  size_t printedCount = 0, askedCount = 0;
  for (size_t s = 0; s < printed.size(); ++s) {
    if (printed[s]) {
      ++printedCount;
    } else {
      neverPrinted.push_back(std::to_string(s + 1));
    }
  }
  // Starts at 1 because `shown` is indexed by question number and element 0 is unused.
  for (size_t q = 1; q < shown.size(); ++q) {
    if (shown[q]) {
      ++askedCount;
    } else {
      neverAsked.push_back(doc->kind.questions[q - 1].name);
    }
  }
  out += "segments printed: " + Coverage(printedCount, neverPrinted) +
         "; questions asked: " + Coverage(askedCount, neverAsked) + "\n";
  return 0;
}

}  // namespace vd
