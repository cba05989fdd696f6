/*
 * Runs small documents through loading, segment selection and character output, and compares the
 * resulting lines. DocumentBuilder describes a document, EngineRun loads it on construction, and
 * Generate then lays it out, after which the lines or failures are read. Render wraps these steps
 * and keeps just the body of page 1; the cases about page breaks and copies look at all lines of
 * short pages instead.
 */
#include "document/assembly.h"

#include <gtest/gtest.h>

#include "document/layout.h"
#include "tests/document/fixture.h"

namespace vd {
namespace {

using testing::DocumentBuilder;
using testing::EngineRun;
using testing::PrintTo;

std::string RTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The text lines of page 1 of the preview without the margin, trailing blanks
// dropped, up to the last non-empty one.
std::vector<std::string> Body(EngineRun& run, size_t margin = 8) {
  std::vector<std::string> body;
  const auto lines = run.Lines();
  // Skips the first three lines and takes at most 57 more; a line no longer than the left margin
  // counts as empty, which also keeps substr from throwing.
  for (size_t i = 3; i < 60 && i < lines.size(); ++i) {
    body.push_back(RTrim(lines[i].size() > margin ? lines[i].substr(margin) : ""));
  }
  while (!body.empty() && body.back().empty()) body.pop_back();
  return body;
}

std::vector<std::string> Render(const DocumentBuilder& doc) {
  EngineRun run(doc);
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used here.
  EXPECT_EQ(run.loadResult, RunResult::kDone);
  EXPECT_EQ(run.Generate(PreviewLayout()), RunResult::kDone);
  return Body(run);
}

DocumentBuilder OneSegment(std::string text, int layoutMode = 1) {
  DocumentBuilder doc;
  // Answers are numbered from 1, so [1] stands for "John Smith" and [3] for the date, of which
  // only "July 18, 1984" is printed.
  doc.answers = {"John Smith", "Dear \rSir", "DATE 77-18-84July 18, 1984", "DATE OF BIRTH",
                 "see [5] {x} |y| ^"};
  doc.layoutMode = layoutMode;
  doc.segments = {{std::move(text), {}}};
  return doc;
}

TEST(SelectSegment, RowsAreAlternativesAndCodeZeroEndsTheSearch) {
  DocumentData d;
  d.rowCount = 3;
  d.wordCount = 1;
  d.answerCount = 2;
  d.segmentCount = 1;
  // Two bits a question: 1 is yes and 2 is no, so this word is 1 + 8 = 9. In a table row 3 accepts
  // any state, and 0 ends the search.
  d.stateWords = {1 | (2 << 2)};  // question 1 yes, question 2 no
  const auto row = [](int q1, int q2) { return static_cast<uint16_t>(q1 | (q2 << 2)); };
  const struct {
    const char* name;
    std::vector<uint16_t> rows;
    bool included;
  } cases[] = {
      {"all any", {row(3, 3), 0, 0}, true},
      {"first row unused", {row(0, 3), row(3, 3), row(3, 3)}, false},
      {"exact states", {row(1, 2), 0, 0}, true},
      {"second row holds", {row(2, 3), row(1, 2), 0}, true},
      {"not asked is not yes", {row(1, 1), row(3, 0), row(3, 3)}, false},
      {"no row holds", {row(2, 3), row(3, 1), row(1, 1)}, false},
      {"question 2 code 0 after a pass", {row(1, 0), row(3, 3), 0}, false},
  };
  for (const auto& c : cases) {
    // In "second row holds", row (2, 3) fails because question 1 is yes, and row (1, 2) then
    // matches both. In "question 2 code 0 after a pass", question 1 matches but the 0 ends the
    // whole search, so row (3, 3) is not tried.
    d.conditionTable = c.rows;
    EXPECT_EQ(SelectSegment(d, 1), c.included) << c.name;
  }
  // With no questions every row passes; with no rows nothing does.
  d.answerCount = 0;
  d.conditionTable = {0, 0, 0};
  EXPECT_TRUE(SelectSegment(d, 1));
  d.rowCount = 0;
  EXPECT_FALSE(SelectSegment(d, 1));
}

TEST(AssembleSegments, OnlyIncludedSegmentsAreWrittenEachEndingItsLine) {
  DocumentBuilder doc;
  doc.answers = {"Y", "N"};
  doc.states = {1, 2};
  // A segment given no rows is included whatever the answers; {2, 3} asks for no to question 1,
  // which is yes, so that row fails.
  doc.segments = {{"Used", {}},
                  {"Left out", {{2, 3}}},
                  {"Second row", {{2, 3}, {1, 2}}},
                  {"Never", {{0, 3}, {3, 3}}},
                  {"Text outside ~~is ignored", {}}};
  // The inner "~~" of the last segment closes its block early.
  EXPECT_EQ(Render(doc), (std::vector<std::string>{"Used", "Second row", "Text outside"}));
}

TEST(EmitChar, MarkupInFlowedText) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"Hello [1], you.", {"Hello John Smith, you."}},
      {"[2]!", {"Dear Sir!"}},  // the CR of a two-line answer is dropped
      {"On [3] and [3].", {"On July 18, 1984 and July 18, 1984."}},
      {"Born [4].", {"Born DATE OF BIRTH."}},
      {"Note: [5]", {"Note: see [5] {x} |y| ^"}},  // answers are not markup
      {"a[0]b[111]c[-1]d[ 1 ]", {"abcdJohn Smith"}},
      {"a]b", {"a]b"}},
      {"x~ay~~", {"x~ay"}},
      {"^ and ^", {"FIRST: and SECOND:"}},
      {"one\ntwo", {"onetwo"}},
      {"one \x8D\ntwo", {"one two"}},
      {"one \x8D\r\ntwo", {"one two"}},
      {"one\rtwo", {"one", "two"}},
      {"[PAGE]", {"1"}},
      {"   Indented\r", {"   Indented"}},
      {"[^]x", {"x"}},  // a caret inside a field is field text
  };
  for (const auto& c : cases) {
    // Numbers that match none of the five answers, such as 0, 111 and -1, print nothing, while
    // blanks round a number are ignored. A single tilde is text and two end the segment.
    EXPECT_EQ(Render(OneSegment(c.text)), c.lines) << c.text;
  }
}

TEST(EmitChar, MarkupInLinesAsWritten) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"{Title}", {"Title"}},
      {"|a|b|c", {"ab|c"}},  // the first two bars of a segment are taken
      {"one \x8D\ntwo", {"one", "two"}},
      {"  keeps   blanks", {"  keeps   blanks"}},
  };
  for (const auto& c : cases) {
    // Mode 0 keeps the line break after 0x8D that flowed text drops.
    DocumentBuilder doc = OneSegment(c.text, 0);
    EngineRun run(doc);
    ASSERT_EQ(run.Generate(PreviewLayout()), RunResult::kDone);
    EXPECT_EQ(Body(run, 0), c.lines) << c.text;  // lines as written have no left margin
  }
}

TEST(EmitChar, FieldContinuesIntoTheNextIncludedSegment) {
  DocumentBuilder doc = OneSegment("x [1");
  doc.segments.push_back({"]y", {}});
  // The end of the first segment ends its line, but the open field carries over and is closed by
  // the "]" of the second.
  EXPECT_EQ(Render(doc), (std::vector<std::string>{"x", "John Smithy"}));
}

TEST(EmitChar, PageFieldAndBreakFields) {
  // Eleven forced breaks put the page field on page 12.
  std::string text;
  // 999 lines cannot fit on a page, so each field starts a new one.
  for (int i = 0; i < 11; ++i) text += "x\r[BREAK 999]";
  text += "[PAGE]";
  DocumentBuilder doc = OneSegment(text);
  EngineRun run(doc);
  ASSERT_EQ(run.Generate(PrintTo(1, 70, 0, 0, 20)), RunResult::kDone);
  const auto lines = run.Lines();
  ASSERT_EQ(lines.size(), 12u * 20u);
  EXPECT_EQ(lines[11 * 20], "12");

  // BREAK 5 with 20-line pages: LastTextLine 17, so a break from line 13 on.
  const auto render = [](int filler) {
    std::string t;
    for (int i = 0; i < filler; ++i) t += "f\r";
    DocumentBuilder d = OneSegment(t + "[BREAK 5]after");
    EngineRun r(d);
    EXPECT_EQ(r.Generate(PrintTo(1, 70, 0, 0, 20)), RunResult::kDone);
    return r.Lines();
  };
  const auto roomy = render(11);  // field on line 12
  EXPECT_EQ(roomy.size(), 20u);
  EXPECT_EQ(roomy[11], "after");
  const auto tight = render(12);  // field on line 13
  ASSERT_EQ(tight.size(), 40u);
  EXPECT_EQ(tight[12], "");
  EXPECT_EQ(tight[20], "after");
}

TEST(EmitChar, OrdinalsRestartEveryCopyAndStopAfterForty) {
  DocumentBuilder doc = OneSegment("^");
  EngineRun run(doc);
  LayoutSettings two = PrintTo(1, 70, 0, 2, 10);
  two.copies = 2;
  ASSERT_EQ(run.Generate(two), RunResult::kDone);
  const auto lines = run.Lines();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "FIRST:");
  EXPECT_EQ(lines[10], "FIRST:");

  std::string many;
  for (int i = 0; i < 40; ++i) many += "^\r";
  EngineRun forty(OneSegment(many));
  EXPECT_EQ(forty.Generate(PrintTo(1, 70, 0, 0, 60)), RunResult::kDone);
  EXPECT_NE(forty.Text().find("FORTIETH:"), std::string::npos);
  EngineRun more(OneSegment(many + "^"));
  // The forty-first ordinal has no word, so the run fails with an error instead of printing
  // something else.
  EXPECT_EQ(more.Generate(PrintTo(1, 70, 0, 0, 60)), RunResult::kFailed);
  ASSERT_EQ(more.failures.size(), 1u);
  EXPECT_EQ(more.failures[0].error, errnum::kSubscriptOutOfRange);
}

TEST(AssembleSegments, MoreSegmentsCountedThanStoredIsAReadPastTheEnd) {
  DocumentBuilder doc = OneSegment("only one");
  doc.segmentCountOverride = 2;
  doc.segments.push_back({"", {}});  // its table rows; the text block is cut below
  EngineRun run(doc);
  run.files.Put("C:\\DATA\\WILL.4", EncodeSegmentText("~~h\r\n~~\r\n~~only one~~\r\n"));
  run.Load(doc.documentFile);
  // Loading succeeds although the second segment's text is missing; the shortage shows when
  // Generate reaches it.
  ASSERT_EQ(run.loadResult, RunResult::kDone);
  EXPECT_EQ(run.Generate(PreviewLayout()), RunResult::kFailed);
  ASSERT_EQ(run.failures.size(), 1u);
  EXPECT_EQ(run.failures[0].text, "Problem reading segments file. ");
  EXPECT_EQ(run.failures[0].error, errnum::kInputPastEnd);
}

}  // namespace
}  // namespace vd
