/*
 * Builds a small set of answer scripts that covers a kind. WritePathScripts compiles the source,
 * asks a PathExplorer for a path to each segment and question not yet covered, and turns every
 * path into a script with answers from AnswerFor. Each script is then run through the interview to
 * get its expected document. Files are created only after all scripts have run and none of the
 * target names was found to exist.
 */
#include "library/pathscripts.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/errors.h"
#include "interview/answers.h"
#include "library/compiler.h"
#include "library/pathcheck.h"
#include "library/preview.h"
#include "library/scripttest.h"

namespace vd {
namespace {

// Prints a whole number without decimals or exponent, so that it reads like a typed answer.
std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

// A number the interview accepts that gives the outcome of the question's test.
std::string NumberFor(const CompiledQuestion& q, int outcome) {
  const double v = std::strtod(q.compareValue.c_str(), nullptr);
  const bool yes = outcome == kOutcomeYes;
  switch (q.type) {
    case qtype::kNumberGreater:
      // For "greater than 2.5" yes gives 3 and no gives 2. For a whole 3 they are 4 and 3, since
      // an equal number is not greater.
      return Number(yes ? std::floor(v) + 1 : std::floor(v));
    case qtype::kNumberLess:
      // For "less than 2.5" yes gives 2 and no gives 3; for a whole 3 they are 2 and 3.
      return Number(yes ? std::ceil(v) - 1 : std::ceil(v));
    case qtype::kNumberEqual:
      if (yes) return q.compareValue;
      // Any other number gives no: the next whole number up, or one below when that would pass the
      // largest number accepted.
      return Number(std::floor(v) + 1 <= kLargestNumber ? std::floor(v) + 1 : std::floor(v) - 1);
    default:
      return "1";
  }
}

// The answer as typed that takes the question to its outcome on the path.
std::optional<std::string> AnswerFor(const CompiledQuestion& q, int outcome) {
  switch (q.type) {
    case qtype::kYesNo:
      return std::string(outcome == kOutcomeYes ? "yes" : "no");
    case qtype::kDate:
      return std::string("1-2-84");
    case qtype::kNumber:
    case qtype::kNumberEqual:
    case qtype::kNumberGreater:
    case qtype::kNumberLess:
      return NumberFor(q, outcome);
    default:
      break;
  }
  // These take no typed answer, and nullopt keeps them out of the script.
  if (TypeOutcomes(q.type) == 0 || q.type == qtype::kNotice || q.type == qtype::kStatement ||
      q.type == qtype::kClosingSave) {
    return std::nullopt;
  }
  // Text: the question's name, within the length its question allows.
  std::string text = "The " + q.name;
  // For a text question the compare value is read as the longest length allowed; empty or below 1
  // sets no limit. A question TENANT with a limit of 6 gets "The TE".
  const double most = std::strtod(q.compareValue.c_str(), nullptr);
  if (most >= 1 && most < static_cast<double>(text.size())) text.resize(static_cast<size_t>(most));
  return text;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Quotes and backslashes would otherwise end or alter the quoted string in the script.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

int WritePathScripts(DocumentFileAccess& files, const std::string& source,
                     const std::string& outDir, std::string_view passwordKey, std::string& out,
                     std::string& err) {
  Diagnostics d;
  const std::optional<CompiledDocument> doc = CompileSourceFile(files, source, false, d, err);
  if (!doc || d.HasErrors()) {
    err += d.Text();
    return 1;
  }
  const CompiledKind& kind = doc->kind;
  const size_t n = kind.questions.size();
  PathExplorer explorer(kind);
  std::vector<AnswerPath> paths;
  // Segments are indexed from 0 but questions from 1, so `asked` has an unused first element like
  // the vectors in AnswerPath.
  std::vector<bool> printed(kind.segments.size(), false), asked(n + 1, false);
  // Records all that a path covers, not just what it was searched for, which is what lets later
  // segments and questions be skipped. A path that shows a closing-leave statement does not save,
  // so it marks no segment as printed.
  const auto take = [&](const AnswerPath& path) {
    for (size_t q = 1; q <= n; ++q) asked[q] = asked[q] || path.asked[q];
    bool saves = true;
    for (size_t q = 1; q <= n; ++q) {
      saves = saves && !(path.asked[q] && kind.questions[q - 1].type == qtype::kClosingLeave);
    }
    for (size_t s = 0; s < printed.size() && saves; ++s) {
      printed[s] = printed[s] || ConditionHolds(kind.segments[s].when, path.outcome);
    }
    paths.push_back(path);
  };
  // Greedy: a path for each segment or question no earlier path covers.
  bool gaveUp = false;
  std::vector<std::string> neverPrinted, neverAsked;
  for (size_t s = 0; s < printed.size(); ++s) {
    if (printed[s]) continue;
    // The terms are alternatives, so the first one that some saving path meets is enough.
    for (const ConditionTerm& term : kind.segments[s].when) {
      if (std::optional<AnswerPath> path = explorer.FindPath({0, true, term, {}}, gaveUp)) {
        take(*path);
        break;
      }
    }
    if (!printed[s]) neverPrinted.push_back(std::to_string(s + 1));
  }
  for (size_t q = 1; q <= n; ++q) {
    if (asked[q]) continue;
    std::optional<AnswerPath> path = explorer.FindPath({static_cast<int>(q), true, {}, {}}, gaveUp);
    // A saving path is preferred because it also prints the document. A closing-leave statement
    // can be reached only by this second search, as showing it excludes saving.
    if (!path) path = explorer.FindPath({static_cast<int>(q), false, {}, {}}, gaveUp);
    if (path) {
      take(*path);
    } else {
      neverAsked.push_back(kind.questions[q - 1].name);
    }
  }
  std::string base = kind.base;
  // A trailing dot is dropped so that names come out as BASE-1.answers.yaml.
  if (!base.empty() && base.back() == '.') base.pop_back();
  const std::string folder = outDir.empty() || outDir.back() == '/' ? outDir : outDir + "/";
  bool failed = false;
  std::vector<std::pair<std::string, std::string>> written;  // file and contents
  for (size_t p = 0; p < paths.size(); ++p) {
    const AnswerPath& path = paths[p];
    const std::string name = folder + base + "-" + std::to_string(p + 1);
    std::string script =
        "about: " + Quoted("A path of verdano-lib paths: " + explorer.Describe(path)) +
        "\nanswers:\n";
    for (size_t q = 1; q <= n; ++q) {
      if (!path.asked[q]) continue;
      const CompiledQuestion& question = kind.questions[q - 1];
      if (const std::optional<std::string> answer = AnswerFor(question, path.outcome[q])) {
        script += "  " + question.name + ": " + Quoted(*answer) + "\n";
      }
    }
    // The interview itself takes the answers, so each script is a real path.
    Diagnostics run;
    std::optional<std::string> document;
    if (std::optional<AnswerScriptSource> parsed =
            ParseAnswerScript(name + ".answers.yaml", script, run)) {
      document = InterviewWithScript(*doc, *parsed, passwordKey, run);
    }
    if (!document || run.HasErrors()) {
      // Goes on to the next path so that the messages of all failing scripts are gathered; the
      // return after the loop then keeps anything from being written.
      err += run.Text();
      failed = true;
      continue;
    }
    // Script and document are added in turn, so even positions hold scripts and odd ones their
    // documents; the reporting loop below relies on this.
    written.emplace_back(name + ".answers.yaml", std::move(script));
    written.emplace_back(name + ".expected.txt", std::move(*document));
  }
  if (failed) return 1;
  // Scripts written before are the author's, with realistic answers and
  // reviewed documents: never replaced.
  int error = 0;
  std::string existing;
  // All names are checked before the first file is created, so a clash does not leave half a set
  // behind.
  for (const auto& [file, data] : written) {
    if (files.ReadFile(file, error)) existing += "  " + file + "\n";
  }
  if (!existing.empty()) {
    err +=
        "These files exist already; nothing was written (paths writes new scripts only: give "
        "another folder, or remove them):\n" +
        existing;
    return 1;
  }
  for (size_t w = 0; w < written.size(); ++w) {
    const auto& [file, data] = written[w];
    std::unique_ptr<OutputSink> sink = files.CreateFile(file, error);
    // Close is checked as well as Write. The error comes from the sink when there is one, else
    // from the attempt to create it; files finished earlier in the loop stay.
    if (!sink || !sink->Write(data) || !sink->Close()) {
      err += "Unable to write " + file + ". " + ToolErrorText(sink ? sink->Error() : error) + "\n";
      return 1;
    }
    // Reports a pair only when its second file is complete.
    if (w % 2 == 1) out += "Wrote " + written[w - 1].first + " and " + file + "\n";
  }
  std::string summary = std::to_string(paths.size()) + (paths.size() == 1 ? " path" : " paths") +
                        " print every segment that can print and ask every question that can be "
                        "asked";
  const auto list = [](const std::vector<std::string>& names) {
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) joined += (i > 0 ? ", " : "") + names[i];
    return joined;
  };
  if (!neverPrinted.empty()) summary += "; segments that never print: " + list(neverPrinted);
  if (!neverAsked.empty()) summary += "; questions never asked: " + list(neverAsked);
  if (gaveUp) summary += "; the path check gave up on some: the list may be short";
  out += summary + "\n";
  return 0;
}

}  // namespace vd
