/*
 * Feeds YAML sources to the document and library compilers and compares what they report, down to
 * the line and column, with the expected messages. Most tests build a source with Doc, run it
 * through Compile and look at the returned messages, the compiled kind, or both. Errors leave no
 * document, while warnings leave one, so tests of warnings check that the document exists or
 * compare the complete message text. The library test calls CompileLibrary itself, with a reader
 * that serves files from a map. Because positions are spelled out in the expected text, a change
 * to the layout of a source built here shifts the numbers of the tests that use it.
 */
#include "library/compiler.h"

#include <gtest/gtest.h>

#include <charconv>

#include "common/answerset.h"
#include "interview/questions.h"
#include "library/condition.h"
#include "library/dump.h"
#include "library/libtool.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

// The outcome of one compilation: the document if there were no errors, and the errors and
// warnings together as text.
struct Result {
  std::optional<CompiledDocument> doc;
  std::string messages;
};

// Parsing and compiling report into the same Diagnostics, so the text holds the findings of both
// steps in one string. The name doc.yaml given here is the prefix of the expected messages.
Result Compile(const std::string& yaml) {
  Diagnostics d;
  Result r;
  // A source that cannot be parsed gives no value; the compile step is then skipped and doc stays
  // empty, with the parser's errors still in the messages.
  if (std::optional<DocumentSource> source = ParseDocumentSource("doc.yaml", yaml, d)) {
    r.doc = CompileDocument(*source, d);
  }
  // Must come after both steps: a document returned along with errors is dropped, so has_value()
  // tells a test that nothing worse than a warning was reported.
  if (d.HasErrors()) r.doc.reset();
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

// Zero or a negative count gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A block scalar of `lines` lines of `width` characters, for a key at indent 4.
std::string Block(int lines, int width) {
  return "|\n" + Repeat("      " + std::string(static_cast<size_t>(width), 'x') + "\n", lines);
}

// The messages without the lines that hold `part`: the findings a test is not about.
std::string Without(const std::string& messages, const std::string& part) {
  // Works on whole lines and keeps their line ends, so the result can be compared directly with
  // expected messages joined together. It relies on each finding being one line of text.
  std::string kept;
  size_t start = 0;
  while (start < messages.size()) {
    const size_t end = messages.find('\n', start);
    // Takes the line with its line end. If the text ends without one, end is npos and substr takes
    // all that remains.
    const std::string line =
        messages.substr(start, end == std::string::npos ? end : end - start + 1);
    if (line.find(part) == std::string::npos) kept += line;
    // The last line had no line end; going on would compute npos + 1, which wraps to 0 and would
    // start over at the top.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return kept;
}
// Part of the warning for an answer that no condition tests and no text shows. Many small sources
// here leave a or b unused on purpose, so their tests filter it out with Without.
constexpr const char* kUnused = "is used nowhere";

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping hits count too. For whole
  // messages that makes no difference, but it keeps the count from missing a repeat.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(LibraryCompiler, SourceErrorsNameTheirLineAndColumn) {
  // Columns count from 1 in the source text. In a line starting with two blanks and "- text: ",
  // the opening quote is at column 11 and the first character of the value at 12, so the bar in "a
  // |half" is at 14. Inside "- {when: " the condition starts at column 12: with 20000 parentheses
  // the 201st is at 12 + 200 = 212, and with "not " repeated the 201st is at 12 + 200 * 4 = 812.
  const struct {
    std::string yaml;
    // A leading part of the message is enough, as it is searched for and not compared whole. It
    // starts with the position, so the same complaint at another place does not count as a match.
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
      // A caret as a character: "10 m^2" would print "10 mFIRST:2".
      {Doc(kTwoQuestions, "  - text: \"10 m^2\"\n"),
       "doc.yaml:8:16: \"^\" directly after a word prints the next ordinal word and a colon "
       "joined to it: a segment has no caret; write a blank before \"^\" for an ordinal"},
      {Doc(kTwoQuestions, "  - text: \"2^10\"\n", "layout: lines\n"),
       "doc.yaml:8:13: \"^\" directly"},
      {Doc(kTwoQuestions, "  - text: \"[c]\"\n"), "doc.yaml:8:12: no question is named \"c\""},
      {Doc(kTwoQuestions, "  - text: \"[a\"\n"), "doc.yaml:8:12: a field left open"},
      {Doc(kTwoQuestions, "  - text: \"caf\xC3\xA9\"\n"),
       "doc.yaml:8:15: the character U+00E9 cannot be in a segment: segments hold plain ASCII"},
      {Doc(kTwoQuestions, "  - text: \"" + std::string(41, '^') + "\"\n"),
       "doc.yaml:8:52: more than 40 ordinal markers"},
      {Doc(kTwoQuestions, "  - {when: b and not a or c, text: x}\n"),
       "doc.yaml:8:27: no question is named \"c\""},
      {Doc(kTwoQuestions, "  - {when: not b, text: x}\n"),
       "doc.yaml:8:16: \"b\" never has the outcome no"},
      {Doc(kTwoQuestions, "  - {when: a and (b, text: x}\n"), "doc.yaml:8:20: \")\" expected"},
      // Deep nesting would overflow the parser's stack.
      {Doc(kTwoQuestions, "  - {when: " + std::string(20000, '(') + "a" + std::string(20000, ')') +
                              ", text: x}\n"),
       "doc.yaml:8:212: nested more than 200 deep"},
      {Doc(kTwoQuestions, "  - {when: " + Repeat("not ", 50000) + "a, text: x}\n"),
       "doc.yaml:8:812: nested more than 200 deep"},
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
      {Doc("  - {name: a, type: yesno, max: 3, text: A}\n"),
       "doc.yaml:5:33: only a text question takes \"max\""},
      {Doc("  - {name: a, type: text, max: 0, text: A}\n"),
       "doc.yaml:5:32: \"max\" is a whole number of characters from 1 to 236"},
      {Doc("  - {name: a, type: text, max: 4.5, text: A}\n"),
       "doc.yaml:5:32: \"max\" is a whole number of characters from 1 to 236"},
      // The interview would read 1e4 as 1, 0x10 as 0, 1.5.2 as 1.5.
      {Doc("  - {name: a, type: number, test: less, value: 1e4, text: A}\n"),
       "doc.yaml:5:48: the value must be a number of digits with an optional sign and decimal "
       "point, as the interview reads it"},
      {Doc("  - {name: a, type: number, test: less, value: 0x10}\n"), "doc.yaml:5:48: the value"},
      {Doc("  - {name: a, type: number, test: less, value: 1.5.2}\n"), "doc.yaml:5:48: the value"},
      {Doc("  - {name: a, type: number, test: less, value: \"-\"}\n"), "doc.yaml:5:49: the value"},
      {Doc("  - {name: a, type: number, test: less, value: \" 5\"}\n"), "doc.yaml:5:49: the value"},
      {Doc("  - {name: a, type: number, test: less, value: inf}\n"), "doc.yaml:5:48: the value"},
      {Doc("  - {name: and, type: text}\n"), "doc.yaml:5:12: \"and\" cannot name a question"},
      {Doc("  - {name: a, type: text}\n  - {name: a, type: text}\n"),
       "doc.yaml:6:12: a second question named \"a\""},
      {Doc("  - {name: a, type: text, hint: \"" + std::string(28, 'h') + "\"}\n"),
       "doc.yaml:5:34: the hint text: a line of 28 characters; at most 27 fit"},
      {Doc("  - {name: a, type: text, text: \"\xE2\x82\xAC\"}\n"),
       "doc.yaml:5:34: the question text: the character U+20AC has no place"},
      {"title: T\nbase: T\nfiles: \"*.TXT\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:13: an extension ending in T, $ or #"},
      {"title: T\nbase: T\nfiles: \"*.TX$\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:13: an extension ending in T, $ or #"},
      {"title: T\nbase: T\nfiles: \"*.TX#\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:13: an extension ending in T, $ or #"},
      {"title: T\nbase: T\nfiles: \"*.CFG\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:11: the extension .CFG is that of the system's own files"},
      {"title: T\nbase: T\nfiles: \"*.mnu\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:11: the extension .MNU is that of the system's own files"},
      {"title: T\nbase: T\nfiles: \"*.INI\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:11: the extension .INI is that of the system's own files"},
      {"title: T\nbase: T\nfiles: \"*.NAM\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:11: the extension .NAM is that of the system's own files"},
      {"title: T\nbase: T\nfiles: \"* .ABC\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:10: a file specification holds no blank"},
      {"title: T\nbase: T\nfiles: \"*.A C\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:12: a file specification holds no blank"},
      // The picker lists what it matches; new documents take any name.
      {"title: T\nbase: T\nfiles: SMITH.ABC\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:8: the file specification is \"*\" and the extension: \"SMITH\" would hide"},
      {"title: T\nbase: T\nfiles: \"A*.ABC\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:3:9: the file specification is \"*\" and the extension"},
      // Keys missing: reported where the document starts, and named.
      {"base: T\nfiles: \"*.ABC\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:1:1: missing key \"title\": a document needs a title"},
      {"# A comment first.\ntitle: T\nfiles: \"*.ABC\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:2:1: missing key \"base\""},
      {"title: T\nbase: T\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:1:1: missing key \"files\""},
      {"title: T\nbase: T\nfiles: \"*.ABC\"\n", "doc.yaml:1:1: missing key \"questions\""},
      {"title: T\nbase: T\nfiles: \"*.ABC\"\nquestions:\n",
       "doc.yaml:4:1: a document has 1 to 110 questions, not 0"},
      {Doc("  - {type: text}\n"), "doc.yaml:5:5: missing key \"name\": a question needs a name"},
      {Doc("  - {name: a}\n"), "doc.yaml:5:5: missing key \"type\": the type is notice"},
      // A repeated key: the parser would keep one condition, or join two lists.
      {Doc(kTwoQuestions, "  - {when: a, when: not a, text: x}\n"),
       "doc.yaml:8:15: the key \"when\" is given twice in a segment (first on line 8)"},
      {Doc("  - name: a\n    type: text\n    text: A\n    text: B\n"),
       "doc.yaml:8:5: the key \"text\" is given twice in a question (first on line 7)"},
      {Doc(kTwoQuestions, "  - text: x\n") + "segments:\n  - text: y\n",
       "doc.yaml:9:1: the key \"segments\" is given twice in a document source (first on line "
       "7)"},
      // One message per character, naming it where it stands.
      {Doc(kTwoQuestions, "  - text: \"it\xE2\x80\x99s \xE2\x80\x9Cso\xE2\x80\x9D\"\n"),
       "doc.yaml:8:14: the character U+2019 cannot be in a segment"},
      {Doc(kTwoQuestions, "  - text: \"it\xE2\x80\x99s \xE2\x80\x9Cso\xE2\x80\x9D\"\n"),
       "doc.yaml:8:20: the character U+201D cannot be in a segment"},
      {Doc(kTwoQuestions, "", "footer: \"of [b] \xE2\x80\x99 ~\"\n"),
       "doc.yaml:8:17: the footer holds plain ASCII only, and no \"~\": not U+2019"},
      {Doc(kTwoQuestions, "", "footer: \"of [b] \xE2\x80\x99 ~\"\n"),
       "doc.yaml:8:19: the footer holds plain ASCII only, and no \"~\": not \"~\""},
      // The limits of the tables and windows.
      {Doc(Repeat("  - {type: yesno}\n", 111)),
       "doc.yaml:115:5: a document has 1 to 110 "
       "questions, not 111"},
      {Doc(kTwoQuestions, Repeat("  - text: x\n", 111)),
       "doc.yaml:118:5: a document has at most 110 segments"},
      {"title: \"" + std::string(34, 'x') + "\"\n" + Doc(kTwoQuestions).substr(9),
       "doc.yaml:1:9: the title: a line of 34 characters; at most 33 fit"},
      {"description: " + Block(15, 33) + Doc(kTwoQuestions),
       "doc.yaml:2:7: the description has 15 lines; at most 14 fit"},
      {"description: " + Block(2, 34) + Doc(kTwoQuestions),
       "doc.yaml:3:7: the description: a line of 34 characters; at most 33 fit"},
      {Doc("  - name: a\n    type: text\n    help: " + Block(1, 69)),
       "doc.yaml:8:7: the help text: a line of 69 characters; at most 68 fit"},
      {Doc("  - name: a\n    type: text\n    help: " + Block(16, 68)),
       "doc.yaml:8:7: the help text has 16 lines; at most 15 fit"},
      {Doc("  - name: a\n    type: text\n    hint: " + Block(16, 27)),
       "doc.yaml:8:7: the hint text has 16 lines; at most 15 fit"},
      {"title: T\nbase: TOOLONGNAME\nfiles: \"*.ABC\"\nquestions:\n  - {name: a, type: text}\n",
       "doc.yaml:2:7: the base name must be a DOS name"},
      {"title: T\nbase: T\nfiles: \"*.ABC\"\nquestion:\n",
       "doc.yaml:4:1: unknown key \"question\""},
      {"title: [T\n", "doc.yaml:2:1: end of sequence flow not found"},
  };
  for (const auto& c : cases) {
    const Result r = Compile(c.yaml);
    EXPECT_FALSE(r.doc.has_value()) << c.yaml;
    // Exactly one hit: zero means a wrong text or place, two means the same finding was reported
    // twice. Other errors may stand beside it, as in the source with three curly quotation marks,
    // where two cases each look for a different one of them.
    EXPECT_EQ(Occurrences(r.messages, c.message), 1u) << c.yaml << "\n" << r.messages;
  }
}

TEST(LibraryCompiler, AComparisonValueIsReadAsTheInterviewReadsIt) {
  // Forms that must be accepted, against the refused ones in the test above: a sign, leading
  // zeros, and a point with digits on one side only. They are quoted in the source, so YAML hands
  // them over as written.
  for (const char* value : {"0", "10000", "-3", "+7", "2.5", "-0.25", ".5", "5.", "0032767"}) {
    const Result r = Compile(
        Doc(std::string("  - {name: a, type: number, test: greater, value: \"") + value + "\"}\n"));
    ASSERT_TRUE(r.doc.has_value()) << value << r.messages;
    // The stored value is text, and it is read back below with TextValue, so the check covers what
    // a comparison would work with and not the spelling kept.
    const std::string stored = r.doc->kind.questions[0].compareValue;
    double written = 0;
    // std::from_chars does not accept a leading plus, so it is stepped over: for "+7" the range
    // read is just "7". The end is still counted from the start of value, not from first.
    const char* first = value[0] == '+' ? value + 1 : value;
    std::from_chars(first, value + std::string_view(value).size(), written);
    // Exact comparison of doubles is fine for these values, since each, such as 2.5 or -0.25, has
    // an exact binary form. A value like 0.1 would make the result depend on how each reader
    // rounds.
    EXPECT_EQ(TextValue(stored), written) << value;
  }
}

// A text question's most characters travel in data file 3 where a number
// test's value does, and come back from dump as they were given.
TEST(LibraryCompiler, ATextAnswerLimitIsTheQuestionsCompareValue) {
  const Result r = Compile(Doc("  - {name: a, type: text, max: 42, text: A}\n"));
  ASSERT_TRUE(r.doc.has_value()) << r.messages;
  EXPECT_EQ(r.doc->kind.questions[0].compareValue, "42");
  // A text question without a max stores "0", which cannot be mistaken for a limit because max
  // must be at least 1.
  const Result none = Compile(Doc("  - {name: a, type: text, text: A}\n"));
  ASSERT_TRUE(none.doc.has_value()) << none.messages;
  EXPECT_EQ(none.doc->kind.questions[0].compareValue, "0");
}

// Without questions their count is the one error: references would all repeat it.
TEST(LibraryCompiler, NoQuestionsIsOneErrorNotOnePerReference) {
  // The key is misspelled as "question", so it counts as unknown and "questions" as missing. The
  // condition, the segment text and the footer name a and b, yet none of them adds a "no question
  // is named" error.
  const Result r = Compile(
      "title: T\nbase: T\nfiles: \"*.ABC\"\nquestion:\n  - {name: a, type: yesno}\n"
      "segments:\n  - {when: a and not b, text: \"[a] and [b]\"}\nfooter: \"of [a]\"\n");
  EXPECT_FALSE(r.doc.has_value());
  EXPECT_EQ(r.messages,
            "doc.yaml:1:1: missing key \"questions\": a document has 1 to 110 questions\n"
            "doc.yaml:4:1: unknown key \"question\" in a document source (known: title, "
            "description, base, files, layout, pacing, header, footer, questions, segments)\n");
}

// The window shows 8 lines of 42; the interview cuts what does not fit.
TEST(LibraryCompiler, WarnsOfAQuestionTextTheWindowCuts) {
  // Eight words of "word " a line: 64 fit, a 65th and an empty answer do not.
  const Result r = Compile(Doc("  - {name: a, type: yesno, text: \"" + Repeat("word ", 64) +
                               "\"}\n  - {name: b, type: text, text: \"" + Repeat("word ", 65) +
                               "[a]\"}\n  - {name: c, type: text, text: \"" +
                               std::string(8 * 42 + 1, 'x') + "\"}\n"));
  ASSERT_TRUE(r.doc.has_value()) << r.messages;
  // Question a fills exactly 8 lines and gets no warning. In b the ninth line comes from the 65th
  // word, and its [a] is counted as empty, which the message says. Question c has no blanks to
  // break at: 8 * 42 = 336 characters fill the window and the 337th starts a ninth line; having no
  // answer in it, its message leaves out the remark about empty answers.
  EXPECT_EQ(Without(r.messages, kUnused),
            "doc.yaml:6:33: warning: the question text takes 9 lines of 42 with its answers "
            "empty; the question window shows 8 and cuts the rest\n"
            "doc.yaml:7:33: warning: the question text takes 9 lines of 42; the question window "
            "shows 8 and cuts the rest\n");
}

TEST(LibraryCompiler, PiecesEndAtABlankOrALineEnd) {
  // Accepted: the piece's delimiter is laid out. In lines layout braces and
  // bars delimit nothing.
  for (const std::string segments :
       {"  - text: \"{T} [b]\"\n", "  - text: \"{T}\\n|half|\"\n", "  - text: |\n      |x| y\n"}) {
    // The three segments end a piece with a blank, with a line end written as \n, and with a blank
    // after a bar in a block scalar. Compare the first test, where a letter, a bar, "[" or a
    // backslash right after the piece is an error.
    const Result r = Compile(Doc(kTwoQuestions, segments));
    EXPECT_TRUE(r.doc.has_value()) << segments << r.messages;
    // Empty apart from the unused answers: a piece ended properly must not even cause a warning.
    EXPECT_EQ(Without(r.messages, kUnused), "") << segments;
  }
  // Lines layout drops braces and a segment's first two bars unprinted.
  const Result lines =
      Compile("layout: lines\n" + Doc("  - {name: a, type: yesno, text: A}\n"
                                      "  - {name: b, type: text, max: 42, text: B}\n",
                                      "  - text: \"{T}x\"\n  - text: \"a |b| c | d\"\n"
                                      "  - text: \"[b] {x} |y|\"\n  - text: \"plain ^ [PAGE]\"\n"));
  EXPECT_TRUE(lines.doc.has_value()) << lines.messages;
  // Each segment gets at most one warning about braces and one about bars, at the first such
  // character: the bars of "a |b| c | d" are reported once, at column 14. The fourth segment shows
  // that an ordinal mark and [PAGE] are accepted here without a warning.
  EXPECT_EQ(Without(lines.messages, kUnused),
            "doc.yaml:9:12: warning: in lines layout \"{\" and \"}\" centre nothing and do not "
            "print\n"
            "doc.yaml:10:14: warning: in lines layout the first two \"|\" of a segment make no "
            "half-line piece and do not print\n"
            "doc.yaml:11:16: warning: in lines layout \"{\" and \"}\" centre nothing and do not "
            "print\n"
            "doc.yaml:11:20: warning: in lines layout the first two \"|\" of a segment make no "
            "half-line piece and do not print\n");
}

// Checks of the library as a whole: menus and what kinds must not share.
TEST(LibraryCompiler, LibraryErrorsNameTheirLineAndColumn) {
  const auto doc = [](const std::string& base, const std::string& files) {
    return "title: T\nbase: " + base + "\nfiles: \"" + files +
           "\"\nquestions:\n  - {name: a, type: text}\n";
  };
  const auto library = [](const std::string& title, const std::string& documents) {
    return "categories:\n  - title: \"" + title + "\"\n    documents: [" + documents + "]\n";
  };
  const struct {
    std::string library;
    // Source text by path. The cases vary upper and lower case on purpose: "SAME" and "same", or
    // "*.WIL" and "*.wil", must clash.
    std::map<std::string, std::string> documents;
    // Clashes between two documents are expected in the document listed later, with the earlier
    // one named in the text.
    const char* message;
  } cases[] = {
      {library("C", "a.yaml, b.yaml"),
       {{"a.yaml", doc("SAME", "*.AAA")}, {"b.yaml", doc("same", "*.BBB")}},
       "b.yaml:2:7: the base name SAME. is already that of a.yaml (line 2)"},
      {library("C", "a.yaml, a.yaml"),
       {{"a.yaml", doc("A", "*.AAA")}},
       "lib.yaml:3:25: a.yaml is listed a second time"},
      {"categories: []\n", {}, "lib.yaml:1:1: a library has 1 to 4 categories"},
      {library("C", "a.yaml, b.yaml"),
       {{"a.yaml", doc("A", "*.WIL")}, {"b.yaml", doc("B", "*.wil")}},
       "b.yaml:3:8: the extension .WIL is already that of a.yaml"},
      {"categories:\n  - title: A\n    documents: [a.yaml]\n  - title: B\n    documents: "
       "[b.yaml]\n",
       {{"a.yaml", doc("A", "*.WIL")}, {"b.yaml", doc("B", "*.WIL")}},
       "b.yaml:3:8: the extension .WIL is already that of a.yaml"},
      {library("C", "a.yaml, b.yaml"),
       {{"a.yaml", doc("A", "*.WIL")}, {"b.yaml", doc("B", "*.wix")}},
       "b.yaml:3:8: the extension .WIX begins as .WIL of a.yaml does: their documents' state "
       "and prepared text files would have the same names"},
      {library("C", Repeat("\"-\", ", 16) + "a.yaml"),
       {{"a.yaml", doc("A", "*.WIL")}},
       "lib.yaml:3:97: a document menu holds at most 16 entries"},
      {library(std::string(32, 'x'), "a.yaml"),
       {{"a.yaml", doc("A", "*.WIL")}},
       "lib.yaml:2:13: the category title: a line of 32 characters; at most 31 fit"},
      {library("C\x01", "a.yaml"),
       {{"a.yaml", doc("A", "*.WIL")}},
       "lib.yaml:2:14: the category title: a character with no place"},
      {"categories:\n  - description: D\n    documents: []\n",
       {},
       "lib.yaml:2:5: missing key \"title\": a category needs a title"},
      // A document's own keys are reported in the document, not where it is listed.
      {library("C", "a.yaml"),
       {{"a.yaml", "base: A\nfiles: \"*.WIL\"\nquestions: [{type: text}]\n"}},
       "a.yaml:1:1: missing key \"title\""},
      {"categories:\n  - title: C\n    title: D\n    documents: []\n",
       {},
       "lib.yaml:3:5: the key \"title\" is given twice in a category (first on line 2)"},
  };
  for (const auto& c : cases) {
    // A copy, because the library source is added to it and the case table is const.
    std::map<std::string, std::string> files = c.documents;
    files["lib.yaml"] = c.library;
    // Serves the library and its documents from the map, so no test file is needed on disk. It
    // holds a reference to files, which outlives it because both are local to this pass of the
    // loop.
    const SourceFileReader read = [&](const std::string& path,
                                      std::string& reason) -> std::optional<std::string> {
      const auto it = files.find(path);
      // A path must equal a key of the map exactly. For any other path the reason is set and no
      // text is returned.
      if (it == files.end()) {
        reason = "File not found";
        return std::nullopt;
      }
      return it->second;
    };
    Diagnostics d;
    EXPECT_FALSE(CompileLibrary("lib.yaml", read, d).has_value()) << c.library;
    // As with single documents, the expected message must occur once, and further errors beside it
    // are allowed.
    EXPECT_EQ(Occurrences(d.Text(), c.message), 1u) << c.library << "\n" << d.Text();
  }
}

// What a kind does with its answers: shown before they are given, always
// empty, or used nowhere; and an empty question text.
TEST(LibraryCompiler, WarnsOfAnswersShownTooEarlyAlwaysEmptyOrNeverUsed) {
  const Result r =
      Compile(Doc("  - {name: a, type: text, text: \"Name [a]?\"}\n"
                  "  - {name: b, type: notice, text: Read this.}\n"
                  "  - {name: c, type: yesno, text: \" \"}\n"
                  "  - {name: d, type: date, text: Date}\n",
                  "  - text: \"[a] read [b].\"\n"));
  ASSERT_TRUE(r.doc.has_value()) << r.messages;
  // Compared without a filter, since the unused answers are part of what is tested. Question a
  // escapes that warning because the segment shows it, and b is a notice, so it is reported where
  // the segment shows it and not as unused. The text of c is a single blank, which counts as
  // empty. The findings come in the order of their lines.
  EXPECT_EQ(r.messages,
            "doc.yaml:5:39: warning: the question text of \"a\" shows its own answer, which is "
            "not given yet when it is asked\n"
            "doc.yaml:7:12: warning: the answer to \"c\" is used nowhere: no condition tests it "
            "and no text shows it\n"
            "doc.yaml:7:34: warning: the question text of \"c\" is empty\n"
            "doc.yaml:8:12: warning: the answer to \"d\" is used nowhere: no condition tests it "
            "and no text shows it\n"
            "doc.yaml:10:21: warning: [b] is always empty: \"b\" is a notice or statement, which "
            "takes no answer\n");
}

// A soft line end in flowed text joins what stands on both sides.
TEST(LibraryCompiler, WarnsWhereASoftLineEndJoinsTwoWords) {
  const Result r = Compile(Doc(kTwoQuestions,
                               "  - text: |\n      [a] travelling\\s\n      for\n"
                               "      [b] and \\s\n      on\\s\n      \n"));
  // Only the first \s is reported: the backslash after "travelling" is at column 21, with "g"
  // before it and "f" opening the next line. "and \s" has a blank in front, and after "on\s"
  // nothing follows but an empty line, so no two words meet.
  EXPECT_EQ(Without(r.messages, kUnused),
            "doc.yaml:9:21: warning: \"\\s\" joins \"g\" and \"f\" with no blank: in flowed "
            "layout the text goes on directly; put a blank before \"\\s\", or write the "
            "paragraph as a \">\" block\n");
  const Result lines =
      Compile("layout: lines\n" + Doc("  - {name: a, type: yesno, text: A}\n"
                                      "  - {name: b, type: text, max: 42, text: B}\n",
                                      "  - text: 'a\\sb [a] [b]'\n"));
  // In lines layout the same kind of join, "a\sb", gives no warning. Both questions appear in the
  // segment, so nothing needs to be filtered and the messages must be empty.
  EXPECT_EQ(lines.messages, "");
}

// A line of the lines layout or a footer that the longest answers allowed make
// wider than the page wraps: the check names it and its long fields. Lines
// layout wraps at 78 columns, a flowed footer at the preview's 58 between the
// margins; a footer line starts "Page 99 ".
TEST(LibraryCompiler, WarnsOfLinesAndFootersTheLongestAnswersWiden) {
  // The longest answers counted here are 40 characters for a, from its max, 236 for b, which has
  // none, 18 for a date and 15 for a number.
  const std::string questions =
      "  - {name: a, type: text, max: 40, text: A}\n"
      "  - {name: b, type: text, text: B}\n"
      "  - {name: d, type: date, text: D}\n"
      "  - {name: n, type: number, text: N}\n";
  // The widths stand on both sides of the limit: 38 + 40 = 78 just fits, 39 + 40 = 79 is one too
  // many. The \s in the fourth line ends a line of output, so its two parts are measured apart:
  // 298 characters are reported, and the remaining 41 fit.
  const std::string segments =
      "  - text: |\n"
      "      Name: [a] born [d]\n"  // 6 + 40 + 6 + 18 = 70
      "      " +
      std::string(38, 'x') +
      "[a]\n"  // 78: fits
      "      " +
      std::string(39, 'x') +
      "[a]\n"                            // 79
      "      [a] owes [b] [n]\\s [a]\n"  // 40 + 6 + 236 + 1 + 15, then 1 + 40
      "      " +
      std::string(79, 'y') + "\n";
  const std::string footer = "footer: \"Of [a], [n]\"\n";  // 8 + 3 + 40 + 2 + 15 = 68
  const Result lines = Compile("layout: lines\n" + Doc(questions, segments, footer));
  ASSERT_TRUE(lines.doc.has_value()) << lines.messages;
  // Ends the messages whose width depends on a text answer. The line of 79 fixed characters lacks
  // it and says "takes" instead of "can take", as no limit on an answer would shorten it.
  const std::string hint = "; a \"max\" on a text question limits its answers\n";
  EXPECT_EQ(
      Without(lines.messages, "used nowhere"),
      "doc.yaml:14:7: warning: this line can take 79 characters with the longest answers "
      "its fields allow ([a] up to 40): the document wraps it at 78 columns under its "
      "indent" +
          hint +
          "doc.yaml:15:7: warning: this line can take 298 characters with the longest "
          "answers its fields allow ([a] up to 40, [b] up to 236, [n] up to 15): the "
          "document wraps it at 78 columns under its indent" +
          hint +
          "doc.yaml:16:7: warning: this line takes 79 characters: the document wraps it at 78 "
          "columns under its indent\n");
  const Result flowed = Compile(Doc(questions, segments, footer));
  EXPECT_EQ(Without(flowed.messages, "used nowhere"),
            "doc.yaml:16:9: warning: the footer line \"Page n Of [a], [n]\" can take 68 "
            "characters with the longest answers its fields allow ([a] up to 40, [n] up to "
            "15): the document goes on below it past 58 columns" +
                hint);
}

// A number test that no accepted answer passes: its outcome is fixed, and what
// needs the other one never happens.
TEST(LibraryCompiler, ANumberTestNoAcceptedAnswerPassesIsReported) {
  // The last values that still leave both outcomes possible: 999999999 is greater than 999999998,
  // and -999999999 is less than -999999998. No warning may appear.
  const Result r =
      Compile(Doc("  - {name: n, type: number, test: greater, value: 999999998, text: N}\n"
                  "  - {name: m, type: number, test: less, value: -999999998, text: M}\n",
                  "  - {when: n, text: big}\n  - {when: not n and m, text: small}\n"));
  EXPECT_EQ(r.messages, "");
  // One step further nothing passes: no accepted number is greater than 999999999 or less than
  // -999999999.5. Both outcomes are then fixed at no, so segment 1, which needs n, can never
  // print, while segment 2, which needs both to be no, draws no warning.
  const Result fixed =
      Compile(Doc("  - {name: n, type: number, test: greater, value: 999999999, text: N}\n"
                  "  - {name: m, type: number, test: less, value: -999999999.5, text: M}\n",
                  "  - {when: n, text: big}\n  - {when: not n and not m, text: small}\n"));
  EXPECT_EQ(fixed.messages,
            "doc.yaml:5:51: warning: \"n\" can never have the outcome yes: the interview "
            "accepts numbers from -999999999 to 999999999 only\n"
            "doc.yaml:6:48: warning: \"m\" can never have the outcome yes: the interview "
            "accepts numbers from -999999999 to 999999999 only\n"
            "doc.yaml:8:12: warning: segment 1 can never print\n");
}

// Values that would be taken silently as something else.
TEST(LibraryCompiler, RefusesAHeaderOfTwoValuesAndAnEmptyFooter) {
  const struct {
    std::string head;
    const char* message;
  } cases[] = {
      {"header: [1, 2]\n",
       "doc.yaml:1:9: header holds three values, not 2: a missing one would be taken as 0\n"},
      {"footer: null\n", "doc.yaml:1:1: the footer is empty: give its text, or \"`\" for none\n"},
      {"footer:\n", "doc.yaml:1:1: the footer is empty: give its text, or \"`\" for none\n"},
  };
  for (const auto& c : cases) {
    const Result r = Compile(c.head + Doc(kTwoQuestions, "  - text: \"[a] [b]\"\n"));
    // Compares the whole text, so the refused value must give this one error and nothing that
    // follows from it.
    EXPECT_EQ(r.messages, c.message) << c.head;
  }
}

TEST(LibraryCompiler, WarnsOfAnswerNamesInHelpAndHint) {
  const Result r = Compile(Doc(
      "  - {name: a, type: yesno, text: A, help: \"Say [a] or [b].\", hint: \"[none] or [b]\"}\n"
      "  - {name: b, type: text, text: B}\n"));
  ASSERT_TRUE(r.doc.has_value()) << r.messages;
  // Only names of questions are reported: "[none]" in the hint matches no question and is left
  // alone, as ordinary text in brackets. Each place gets its own warning, so [b] is reported in
  // the help and again in the hint.
  EXPECT_EQ(Without(r.messages, kUnused),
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
  // Conditions are brought to alternatives joined by "or", each a row of tests joined by "and". In
  // "(a or b) and (c or d) and (a or not c)" the eight products shrink to three: those with c and
  // not c cannot hold, and "a and b and c" is already covered by "a and c".
  const struct {
    const char* when;
    // The last case holds for any answers, yet it needs 8 rows: rows that differ only in the sign
    // of one test are not merged, so 2 * 2 * 2 products remain and exceed the limit of six.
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
    // A condition that needs too many rows gives no document; rows is then looked for in the
    // messages, and there is no kind to format.
    if (!r.doc) {
      EXPECT_NE(r.messages.find(c.rows), std::string::npos) << c.when << "\n" << r.messages;
      continue;
    }
    const CompiledKind& kind = r.doc->kind;
    // The condition holds question numbers that count from 1, while the vector counts from 0,
    // hence q - 1. Formatting it back to names compares the stored rows without depending on how
    // they are laid out in memory.
    EXPECT_EQ(
        FormatCondition(kind.segments[0].when,
                        [&](int q) { return kind.questions[static_cast<size_t>(q - 1)].name; }),
        c.rows)
        << c.when;
  }
}

// The place of a mistake inside a value, in every style the value can be
// written in: the line and column of the "[" of [zz] in the source.
TEST(LibraryCompiler, PlacesInsideAValueAreExactInEveryStyle) {
  const struct {
    const char* text;  // the value of a question text on line 9, at column 11
    const char* place;
  } cases[] = {
      {"a [zz] b\n", "9:13"},
      {"a\n      b [zz]\n", "10:9"},
      {"\"a\\\\b [zz]\"\n", "9:17"},
      {"\"a\\nb [zz]\"\n", "9:17"},
      {"\"\\x41\\u00e9\\U0001F600\\t [zz]\"\n", "9:35"},
      {"\"\xC3\xA9 [zz]\"\n", "9:14"},
      {"\"a\n      b [zz]\"\n", "10:9"},
      {"\"a\n\n      b [zz]\"\n", "11:9"},
      {"\"a \\\n      b [zz]\"\n", "10:9"},
      {"'it''s [zz]'\n", "9:18"},
      {"'a\n      b [zz]'\n", "10:9"},
      {"|\n      a\n      b [zz]\n", "11:9"},
      {"|2\n       a\n       b [zz]\n", "11:10"},
      {"|-\n      a\n\n      b [zz]\n", "12:9"},
      {">\n      a\n      b\n      c [zz]\n", "12:9"},
      {">\n      a\n\n        b\n      c [zz]\n", "13:9"},
      {">2\n       a\n       b [zz]\n", "11:10"},
  };
  for (const auto& c : cases) {
    const std::string questions =
        std::string(kTwoQuestions) + "  - name: c\n    type: text\n    text: " + c.text;
    const Result r = Compile(Doc(questions));
    // The whole text is compared: the three questions are used nowhere, yet no warning about that
    // stands beside the error.
    EXPECT_EQ(r.messages, std::string("doc.yaml:") + c.place + ": no question is named \"zz\"\n")
        << c.text;
  }
}

TEST(LibraryCompiler, PathCheckReportsWithExamplePaths) {
  // The conditions build on each other. The closing question stop is asked when kids is no and
  // ends the interview, so late, which also needs kids to be no, is never reached. Spouse is asked
  // only if married is yes, so orphan, which needs an answer to spouse and married to be no, is
  // never asked either, and the segment that tests orphan can never print.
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
  // An example path lists the questions asked on the way with their outcomes. A text question such
  // as spouse has no yes or no, so it stands there by name alone. The [late] in segment 1 is
  // reported because that segment needs kids to be yes, and late is not asked then.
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
  // The complete text in order of position, so an extra finding fails the test as well as a
  // missing one.
  EXPECT_EQ(r.messages, all);
}

// A path check over the most questions, where only a few tests link them.
TEST(LibraryCompiler, PathCheckCopesWithAHundredAndTenQuestions) {
  std::string questions;
  // Each question from the third on depends on the two before it: q3 is asked when "q2 or not q1".
  // Trying all yes and no answers one by one would mean up to 2 to the power of 110 paths, so the
  // check has to finish without listing them.
  for (int q = 1; q <= 110; ++q) {
    questions += "  - {name: q" + std::to_string(q) + ", type: yesno, text: Q";
    // The first two questions have no condition, because one may name only earlier questions and
    // this one needs two of them.
    if (q > 2)
      questions += ", when: q" + std::to_string(q - 1) + " or not q" + std::to_string(q - 2);
    questions += "}\n";
  }
  // The segment tests q110, which no later question can do; without it the answer would be
  // reported as unused and the messages would not be empty.
  const Result r = Compile(Doc(questions, "  - {when: q110 and q109, text: x}\n"));
  ASSERT_TRUE(r.doc.has_value()) << r.messages;
  EXPECT_EQ(r.messages, "");
}

}  // namespace
}  // namespace vd
