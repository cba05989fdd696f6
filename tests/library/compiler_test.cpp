#include "library/compiler.h"

#include <gtest/gtest.h>

#include "common/answerset.h"
#include "library/condition.h"
#include "library/dump.h"
#include "library/libtool.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

struct Result {
  std::optional<CompiledDocument> doc;
  std::string messages;
};

Result Compile(const std::string& yaml) {
  Diagnostics d;
  Result r;
  if (std::optional<DocumentSource> source = ParseDocumentSource("doc.yaml", yaml, d)) {
    r.doc = CompileDocument(*source, d);
  }
  r.messages = d.Text();
  return r;
}

// Lines 1-3 head every document; questions start on line 5.
std::string Doc(const std::string& questions, const std::string& segments = "",
                const std::string& footer = "") {
  return "title: T\nbase: T\nfiles: \"*.TXX\"\nquestions:\n" + questions + "segments:\n" +
         segments + footer;
}

const char kTwoQuestions[] =
    "  - {name: a, type: yesno, text: A}\n"
    "  - {name: b, type: text, text: B}\n";

TEST(LibraryCompiler, SourceErrorsNameTheirLineAndColumn) {
  const struct {
    std::string yaml;
    const char* message;
  } cases[] = {
      {Doc(kTwoQuestions, "  - text: \"{x y\"\n"),
       "doc.yaml:8:12: a centred piece left open: its text would never print"},
      {Doc(kTwoQuestions, "  - text: \"a |half\"\n"), "doc.yaml:8:14: a half-line piece left open"},
      {Doc(kTwoQuestions, "  - text: \"word{x}\"\n"),
       "doc.yaml:8:16: \"{\" directly after a word: the word would join the centred piece"},
      {Doc(kTwoQuestions, "  - text: \"x|half|\"\n"), "doc.yaml:8:13: \"|\" directly after a word"},
      {Doc(kTwoQuestions, "  - text: \"{T}x\"\n"),
       "doc.yaml:8:15: \"x\" directly after a centred or half-line piece would never print"},
      {Doc(kTwoQuestions, "  - text: \"|half|x\"\n"), "doc.yaml:8:18: \"x\" directly after a"},
      {Doc(kTwoQuestions, "  - text: \"|half||\"\n"), "doc.yaml:8:18: \"|\" directly after a"},
      {Doc(kTwoQuestions, "  - text: \"{T}[b]\"\n"), "doc.yaml:8:15: \"[\" directly after a"},
      {Doc(kTwoQuestions, "  - text: \"{T}\\\\s\"\n"), "doc.yaml:8:15: \"\\\" directly after a"},
      {Doc(kTwoQuestions, "  - text: |\n      one\n      ~{x}\n"),
       "doc.yaml:10:7: \"~\" does not escape \"{\""},
      {Doc(kTwoQuestions, "  - text: \"x ~~ y\"\n"), "doc.yaml:8:14: \"~~\" would end"},
      {Doc(kTwoQuestions, "  - text: \"[a^]\"\n"), "doc.yaml:8:14: \"^\" inside a field"},
      {Doc(kTwoQuestions, "  - text: \"[c]\"\n"), "doc.yaml:8:12: no question is named \"c\""},
      {Doc(kTwoQuestions, "  - text: \"[a\"\n"), "doc.yaml:8:12: a field left open"},
      {Doc(kTwoQuestions, "  - text: \"caf\xC3\xA9\"\n"),
       "doc.yaml:8:15: segments hold plain ASCII"},
      {Doc(kTwoQuestions, "  - text: \"" + std::string(41, '^') + "\"\n"),
       "doc.yaml:8:52: more than 40 ordinal markers"},
      {Doc(kTwoQuestions, "  - {when: b and not a or c, text: x}\n"),
       "doc.yaml:8:27: no question is named \"c\""},
      {Doc(kTwoQuestions, "  - {when: not b, text: x}\n"),
       "doc.yaml:8:16: \"b\" never has the outcome no"},
      {Doc(kTwoQuestions, "  - {when: a and (b, text: x}\n"), "doc.yaml:8:20: \")\" expected"},
      {Doc("  - {name: a, type: yesno, text: A, when: b}\n" +
           std::string(kTwoQuestions).substr(36)),
       "doc.yaml:5:43: an asking condition may name only earlier questions, not \"b\""},
      {Doc(kTwoQuestions, "", "footer: \"of [zz]\"\n"),
       "doc.yaml:8:13: no question is named \"zz\""},
      {Doc("  - {name: a, type: yesno, text: \"Is [x] here?\"}\n"),
       "doc.yaml:5:38: no question is named \"x\""},
      {Doc("  - {name: a, type: maybe, text: A}\n"), "doc.yaml:5:21: the type is notice"},
      {Doc("  - {name: a, type: text, test: less, value: 3, text: A}\n"),
       "doc.yaml:5:33: only a number question has a test"},
      {Doc("  - {name: a, type: number, test: less, value: x3, text: A}\n"),
       "doc.yaml:5:48: the value must be a number"},
      {Doc("  - {name: and, type: text}\n"), "doc.yaml:5:12: \"and\" cannot name a question"},
      {Doc("  - {name: a, type: text}\n  - {name: a, type: text}\n"),
       "doc.yaml:6:12: a second question named \"a\""},
      {Doc("  - {name: a, type: text, hint: \"" + std::string(28, 'h') + "\"}\n"),
       "doc.yaml:5:34: the hint text: a line of 28 characters; at most 27 fit"},
      {Doc("  - {name: a, type: text, text: \"\xE2\x82\xAC\"}\n"),
       "doc.yaml:5:34: the question text: the character U+20AC has no place"},
      {"title: T\nbase: T\nfiles: \"*.TXT\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:13: an extension ending in T or $"},
      {"title: T\nbase: T\nfiles: \"*.TX$\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:13: an extension ending in T or $"},
      {"title: T\nbase: TOOLONGNAME\nfiles: \"*.ABC\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:2:7: the base name must be a DOS name"},
      {"title: T\nbase: T\nfiles: \"*.ABC\"\nquestion:\n",
       "doc.yaml:4:1: unknown key \"question\""},
      {"title: [T\n", "doc.yaml:2:1: end of sequence flow not found"},
  };
  for (const auto& c : cases) {
    const Result r = Compile(c.yaml);
    EXPECT_FALSE(r.doc.has_value()) << c.yaml;
    EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.yaml << "\n" << r.messages;
  }
}

TEST(LibraryCompiler, PiecesEndAtABlankOrALineEnd) {
  // Accepted: the piece's delimiter is laid out. In lines layout braces and
  // bars delimit nothing.
  for (const std::string segments :
       {"  - text: \"{T} [b]\"\n", "  - text: \"{T}\\n|half|\"\n", "  - text: |\n      |x| y\n"}) {
    const Result r = Compile(Doc(kTwoQuestions, segments));
    EXPECT_TRUE(r.doc.has_value()) << segments << r.messages;
    EXPECT_EQ(r.messages, "") << segments;
  }
  const Result lines = Compile("layout: lines\n" + Doc(kTwoQuestions, "  - text: \"{T}x\"\n"));
  EXPECT_TRUE(lines.doc.has_value()) << lines.messages;
}

TEST(LibraryCompiler, WarnsOfAnswerNamesInHelpAndHint) {
  const Result r = Compile(Doc(
      "  - {name: a, type: yesno, text: A, help: \"Say [a] or [b].\", hint: \"[none] or [b]\"}\n"
      "  - {name: b, type: text, text: B}\n"));
  ASSERT_TRUE(r.doc.has_value()) << r.messages;
  EXPECT_EQ(r.messages,
            "doc.yaml:5:48: warning: the help text shows \"[a]\" as written: answers are filled "
            "in only in question texts, the footer and segments\n"
            "doc.yaml:5:55: warning: the help text shows \"[b]\" as written: answers are filled "
            "in only in question texts, the footer and segments\n"
            "doc.yaml:5:79: warning: the hint text shows \"[b]\" as written: answers are filled "
            "in only in question texts, the footer and segments\n");
}

TEST(LibraryCompiler, ConditionsBecomeAtMostSixRows) {
  const std::string questions =
      "  - {name: a, type: yesno}\n  - {name: b, type: yesno}\n  - {name: c, type: yesno}\n"
      "  - {name: d, type: yesno}\n";
  const struct {
    const char* when;
    const char* rows;  // as formatted again, or the error
  } cases[] = {
      {"a and not b", "a and not b"},
      {"not (a and b)", "not a or not b"},
      {"(a or b) and (c or not d)", "a and c or a and not d or b and c or b and not d"},
      {"a or a and b", "a"},
      {"a and not a", "never"},
      {"always", "always"},
      {"not never", "always"},
      {"(a or b) and (c or d) and (a or not c)", "a and c or a and d or b and not c and d"},
      {"(a or b) and (c or d) and (not a or not b) and (not c or not d)",
       "a and not b and c and not d or a and not b and not c and d or not a and b and c and not d "
       "or not a and b and not c and d"},
      {"(a or not a) and (b or not b) and (c or not c)", "needs 8 alternative rows; at most six"},
  };
  for (const auto& c : cases) {
    const Result r = Compile(Doc(questions, std::string("  - {when: ") + c.when + ", text: x}\n"));
    if (!r.doc) {
      EXPECT_NE(r.messages.find(c.rows), std::string::npos) << c.when << "\n" << r.messages;
      continue;
    }
    const CompiledKind& kind = r.doc->kind;
    EXPECT_EQ(
        FormatCondition(kind.segments[0].when,
                        [&](int q) { return kind.questions[static_cast<size_t>(q - 1)].name; }),
        c.rows)
        << c.when;
  }
}

TEST(LibraryCompiler, PathCheckReportsWithExamplePaths) {
  const Result r = Compile(
      Doc("  - {name: married, type: yesno, text: Married}\n"
          "  - {name: spouse, type: text, text: Name, when: married}\n"
          "  - {name: kids, type: number, test: greater, value: 0, text: \"[spouse], kids?\"}\n"
          "  - {name: stop, type: closing-save, text: Done., when: not kids}\n"
          "  - {name: late, type: text, text: Late, when: not kids and married}\n"
          "  - {name: orphan, type: yesno, text: x, when: spouse and not married}\n",
          "  - {when: kids, text: \"To [spouse] and [late].\"}\n"
          "  - {when: orphan, text: x}\n"));
  ASSERT_TRUE(r.doc.has_value()) << r.messages;
  const char* expected[] = {
      "doc.yaml:7:64: warning: [spouse] may show an answer that was not given: \"spouse\" is not "
      "asked on the path married=no, kids=yes\n",
      "doc.yaml:9:48: warning: \"late\" can never be asked\n",
      "doc.yaml:10:48: warning: \"orphan\" can never be asked\n",
      "doc.yaml:12:28: warning: [spouse] may show an answer that was not given: \"spouse\" is not "
      "asked on the path married=no, kids=yes\n",
      "doc.yaml:12:41: warning: [late] may show an answer that was not given: \"late\" is not "
      "asked on the path married=yes, spouse, kids=yes\n",
      "doc.yaml:13:12: warning: segment 2 can never print\n",
  };
  std::string all;
  for (const char* e : expected) all += e;
  EXPECT_EQ(r.messages, all);
}

// A path check over the most questions, where only a few tests link them.
TEST(LibraryCompiler, PathCheckCopesWithAHundredAndTenQuestions) {
  std::string questions;
  for (int q = 1; q <= 110; ++q) {
    questions += "  - {name: q" + std::to_string(q) + ", type: yesno";
    if (q > 2)
      questions += ", when: q" + std::to_string(q - 1) + " or not q" + std::to_string(q - 2);
    questions += "}\n";
  }
  const Result r = Compile(Doc(questions, "  - {when: q110 and q109, text: x}\n"));
  ASSERT_TRUE(r.doc.has_value()) << r.messages;
  EXPECT_EQ(r.messages, "");
}

}  // namespace
}  // namespace vd
