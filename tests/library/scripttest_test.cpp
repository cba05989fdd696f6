// verdano-lib test on a small kind: the interview run with scripted answers,
// its faults named in the answer script, and the comparison with the expected text.
#include "library/scripttest.h"
#include "interview/answers.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ranges>
#include <tuple>
#include <vector>

#include "tests/library/tool_run.h"

namespace vd {
namespace {

using testing::TempDir;
using testing::Tool;
using testing::ToolRun;

// A minor ends the interview without saving; otherwise amount and day are asked.
const char kGift[] =
    "title: Gift\n"
    "base: GIFT\n"
    "files: \"*.GIF\"\n"
    "layout: lines\n"
    "questions:\n"
    "  - {name: giver, type: text, max: 30, text: \"Who gives?\"}\n"
    "  - {name: minor, type: yesno, text: \"Is [giver] under age?\"}\n"
    "  - {name: stop, type: closing-leave, text: No gift., when: minor}\n"
    "  - {name: amount, type: number, text: \"How much?\"}\n"
    "  - {name: day, type: date, text: \"When?\"}\n"
    "segments:\n"
    "  - text: \"[giver] gives [amount] on [day].\"\n";

// The text line by line with the preview's padding and CR LF taken off.
std::string Trimmed(const std::string& text) {
  // Blank lines are dropped altogether and the last line gets a line feed even if it had none.
  // "Ann  \r\n\r\nPage 1" becomes "Ann\nPage 1\n".
  std::string lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    const std::string_view line = std::string_view(text).substr(start, stop - start);
    const size_t end = line.find_last_not_of(" \r");
    if (end != std::string_view::npos) lines += std::string(line.substr(0, end + 1)) + "\n";
    start = stop + 1;
  }
  return lines;
}

TEST(ScriptTest, AnswersRunTheInterviewAndFaultsAreNamed) {
  TempDir dir;
  const std::string source = dir.Write("gift.yaml", kGift);
  const std::string full = "  giver: |\n    Ann\n    Lee\n  minor: no\n";
  const struct {
    std::string answers;  // after "answers:\n"
    int status;
    std::string text;  // the document's lines, trimmed
    std::string err;
  } cases[] = {
      // Editor lines are joined as the interview joins them; the date in words.
      {full + "  amount: 1200\n  day: 7-18-84\n", 0,
       "Ann Lee gives 1200 on July 18, 1984.\nPage 1\n", ""},
      {"  giver: Ann\n  minor: yes\n", 0,
       "The interview leaves without saving at question \"stop\".\n", ""},
      {"  giver: Ann\n  minor: Yes\n  amount: 5\n", 0,
       "The interview leaves without saving at question \"stop\".\n",
       ":5:3: warning: the answer to \"amount\" is not used: the question is not asked\n"},
      {full + "  day: 1-1-84\n", 1, "",
       ": question \"amount\" is asked and has no answer: How much?\n"},
      {full + "  amount: 12a\n", 1, "",
       ":7:11: the answer to \"amount\" is refused: You must enter numbers only\n"},
      {full + "  amount: \"-.\"\n", 1, "",
       ":7:11: the answer to \"amount\" is refused: You must enter numbers only\n"},
      {full + "  amount: 1\n  day: 13-45-84\n", 1, "",
       ":8:8: the answer to \"day\" is refused: " + InvalidDateText(SystemClock().CurrentYear()) +
           "\n"},
      {"  giver: Ann\n  minor: maybe\n", 1, "", ":4:10: the answer to \"minor\" is yes or no\n"},
      {"  colour: red\n", 1, "", ":3:3: no question is named \"colour\"\n"},
      // What the answer area cannot hold, with the line that does not fit.
      {"  giver: |\n    1\n    2\n    3\n    4\n    5\n    6\n    7\n", 1, "",
       ":10:5: the answer to \"giver\" has 7 lines: the answer area holds 6\n"},
      {"  giver: |\n    1\n    2\n    3\n    4\n    5\n    " + std::string(22, 'x') + "\n", 1, "",
       ":9:5: the answer to \"giver\": its sixth line has 22 characters, and the answer area "
       "keeps 21 of the sixth\n"},
  };
  for (const auto& c : cases) {
    const std::string answers = dir.Write("a.yaml", "about: a case\nanswers:\n" + c.answers);
    // Without this, the file of an earlier case could pass for the result of this one, and the
    // check that a refused script writes nothing would fail.
    std::filesystem::remove(dir / "want.txt");
    const ToolRun run = Tool(dir, {"test", "--update", source, answers, dir / "want.txt"});
    EXPECT_EQ(run.status, c.status) << c.answers << run.err;
    // The table holds what follows the script's path; an empty entry means that err must be empty,
    // not that it is unchecked.
    EXPECT_EQ(run.err, c.err.empty() ? "" : answers + c.err) << c.answers;
    if (c.status == 0) {
      EXPECT_EQ(Trimmed(testing::ReadHostFile(dir / "want.txt")), c.text) << c.answers;
    } else {
      EXPECT_FALSE(dir.Exists("want.txt")) << c.answers;
    }
  }
  // Every answer the path lacks, the interview going on with stand-ins.
  const std::string lacking = dir.Write("l.yaml", "answers:\n" + full);
  // One run reports both missing answers. The second message names "amount" because "day" was
  // reached only by going on past it.
  EXPECT_EQ(Tool(dir, {"test", source, lacking, dir / "want.txt"}).err,
            lacking + ": question \"amount\" is asked and has no answer: How much?\n" + lacking +
                ": question \"day\" is asked and has no answer (after a stand-in answer to "
                "\"amount\"): When?\n");
  // A script without the "answers:" entry is refused as a whole, so the message has no line or
  // column.
  const std::string noAnswers = dir.Write("none.yaml", "about: nothing\n");
  EXPECT_EQ(Tool(dir, {"test", source, noAnswers, dir / "want.txt"}).err,
            noAnswers + ": an answer script needs \"answers:\"\n");
}

// A script can start from another document's answers: those of the same name
// and entry stand ready, taken as they stand unless the script answers them.
TEST(ScriptTest, AReuseEntryStartsFromAnotherDocumentsAnswers) {
  TempDir dir;
  const std::string source = dir.Write("gift.yaml", kGift);
  // The other kind has "giver" and "day" with the same types as the gift, but "amount" as a date.
  // It has no "minor", so each script below answers that itself.
  dir.Write("deed.yaml",
            "title: Deed\nbase: DEED\nfiles: \"*.DEE\"\nquestions:\n"
            "  - {name: giver, type: text, text: \"Who?\"}\n"
            "  - {name: amount, type: date, text: \"When?\"}\n"
            "  - {name: day, type: date, text: \"When?\"}\n"
            "segments:\n  - text: x\n");
  dir.Write("deed.answers.yaml",
            "answers:\n  giver: |\n    Ann\n    Lee\n  amount: 1-2-84\n  day: 7-18-84\n");
  // Both files are named without a folder and lie in the same folder as the script.
  const std::string reuse = "reuse:\n  source: deed.yaml\n  answers: deed.answers.yaml\n";
  const struct {
    std::string script;
    int status;
    std::string text;
    std::string err;
  } cases[] = {
      // "amount" is a date there and a number here: not offered.
      {reuse + "answers:\n  minor: no\n  amount: 5\n", 0, "Ann Lee gives 5 on July 18, 1984.\n",
       ""},
      {reuse + "answers:\n  minor: no\n  amount: 5\n  day: 1-1-85\n", 0,
       "Ann Lee gives 5 on January 1, 1985.\n", ""},
      {reuse + "answers:\n  minor: no\n", 1, "",
       ": question \"amount\" is asked and has no answer: How much?\n"},
      {"reuse:\n  source: deed.yaml\nanswers:\n  minor: no\n", 1, "",
       ":2:11: \"reuse\" names the \"source\" of a kind and the \"answers\" of a document\n"},
  };
  for (const auto& c : cases) {
    const std::string answers = dir.Write("a.yaml", c.script);
    std::filesystem::remove(dir / "want.txt");
    const ToolRun run = Tool(dir, {"test", "--update", source, answers, dir / "want.txt"});
    EXPECT_EQ(run.status, c.status) << c.script << run.err;
    EXPECT_EQ(run.err, c.err.empty() ? "" : answers + c.err) << c.script;
    if (c.status == 0) {
      // The page line is the same in each successful case, so the table leaves it out.
      EXPECT_EQ(Trimmed(testing::ReadHostFile(dir / "want.txt")), c.text + "Page 1\n") << c.script;
    }
  }
}

// What was asked, as shown and as typed: a skipped question is missing, a
// reference shows its answer, editor answers keep their lines.
TEST(ScriptTest, TheQuestionsAskedAreRecordedWithTheirAnswersAsTyped) {
  // This test calls the library directly, because the list of asked questions comes back through a
  // pointer and not in the tool's output. The order is parse, compile, parse the script, run; each
  // step uses the optional of the one before, so a failure has to stop the test.
  Diagnostics d;
  const std::optional<DocumentSource> source = ParseDocumentSource("gift.yaml", kGift, d);
  ASSERT_TRUE(source) << d.Text();
  const std::optional<CompiledDocument> doc = CompileDocument(*source, d);
  ASSERT_TRUE(doc) << d.Text();
  const std::optional<AnswerScriptSource> script =
      ParseAnswerScript("a.yaml",
                        "about: a case\nanswers:\n  giver: |\n    Ann\n    Lee\n  minor: no\n"
                        "  amount: 1200\n  day: 7-18-84\n",
                        d);
  ASSERT_TRUE(script) << d.Text();
  std::vector<AskedQuestion> asked;
  ASSERT_TRUE(InterviewWithScript(*doc, *script, "KTR", d, &asked)) << d.Text();
  // Number 3 is missing because "minor" is answered no and "stop" is therefore not asked. The
  // numbers are places in the kind, not a count of what was asked. The yes/no answer is recorded
  // as "N" though the script says "no", and "giver" keeps two lines while the reference in
  // question 2 joins them.
  const std::vector<std::tuple<int, QuestionKind, std::string, std::vector<std::string>>> want = {
      {1, QuestionKind::kText, "Who gives?", {"Ann", "Lee"}},
      {2, QuestionKind::kYesNo, "Is Ann Lee under age?", {"N"}},
      {4, QuestionKind::kNumber, "How much?", {"1200"}},
      {5, QuestionKind::kDate, "When?", {"7-18-84"}},
  };
  // Has to stop on a difference, since the loop indexes asked by the length of want.
  ASSERT_EQ(asked.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(std::tie(asked[k].number, asked[k].kind, asked[k].text, asked[k].typed), want[k])
        << k;
  }
}

// The steps build on each other: no expected text, then one written by --update, a match with it,
// and at last a changed copy that must be reported but not overwritten.
TEST(ScriptTest, TheDocumentIsComparedWithTheExpectedText) {
  TempDir dir;
  const std::string source = dir.Write("gift.yaml", kGift);
  const std::string answers =
      dir.Write("a.yaml", "answers: {giver: Ann, minor: no, amount: 7, day: 1-2-84}\n");
  const std::string want = dir / "want.txt";
  // Without --update a missing expected text is an error, so a mistyped path cannot pass as a
  // match.
  EXPECT_EQ(Tool(dir, {"test", source, answers, want}).err,
            "Unable to read " + want + ". File not found (--update writes it)\n");
  const ToolRun update = Tool(dir, {"test", "--update", source, answers, want});
  ASSERT_EQ(update.status, 0) << update.err;
  EXPECT_EQ(update.out, "Wrote " + want + "\n");
  const std::string text = testing::ReadHostFile(want);
  const ToolRun same = Tool(dir, {"test", source, answers, want});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.err, "");
  // With "minor" answered no, "stop" is not asked, which gives 4 of 5. The summary names it, and
  // the status is still 0.
  EXPECT_EQ(same.out, "1 path, the document matches " + want +
                          "\nsegments printed: 1 of 1; questions asked: 4 of 5 (never: stop)\n");
  // Options stand anywhere; --strict fails on a warning (an answer never used).
  EXPECT_EQ(Tool(dir, {"test", source, answers, want, "--no-path-check"}).status, 0);
  const std::string unused =
      dir.Write("u.yaml", "answers: {giver: Ann, minor: no, amount: 7, day: 1-2-84, stop: x}\n");
  // An answer that is not used is a warning, and the run succeeds. The same call with --strict
  // gives status 1, and its last line tells why.
  EXPECT_EQ(Tool(dir, {"test", source, unused, want}).status, 0);
  const ToolRun strict = Tool(dir, {"test", source, unused, want, "--strict"});
  EXPECT_EQ(strict.status, 1);
  // The position is that of the name "stop" in the one-line script: 57 characters stand before it.
  EXPECT_EQ(strict.err,
            unused +
                ":1:58: warning: the answer to \"stop\" is not used: the question is not "
                "asked\nwarnings fail with --strict\n");

  std::string changed = text;
  // Just one digit changes and the length stays the same, so a single line differs. Lines with a
  // minus come from the expected text and those with a plus from the new document, so the 8 stands
  // under minus and the 7 under plus.
  changed.replace(changed.find("gives 7"), 7, "gives 8");
  dir.Write("want.txt", changed);
  const ToolRun differs = Tool(dir, {"test", source, answers, want});
  EXPECT_EQ(differs.status, 1);
  EXPECT_NE(differs.err.find(want + ": the document differs\n--- " + want +
                             "\n+++ the document of " + answers + "\n-4: Ann gives 8 on"),
            std::string::npos)
      << differs.err;
  EXPECT_NE(differs.err.find("\n+4: Ann gives 7 on January 2, 1984."), std::string::npos);
  EXPECT_EQ(testing::ReadHostFile(want), changed);  // the expected text stays as it was

  // A call with a file missing from its arguments gives status 2, while faults in the files and
  // documents that differ give 1.
  const ToolRun usage = Tool(dir, {"test", source, answers});
  EXPECT_EQ(usage.status, 2);
  const ToolRun broken = Tool(dir, {"test", dir.Write("bad.yaml", "title: [x\n"), answers, want});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("bad.yaml:2:1:"), std::string::npos) << broken.err;
}

// paths writes scripts that together reach everything; test of them all says
// so, and of one of them names what it leaves out.
TEST(ScriptTest, PathsWritesScriptsThatReachEverySegmentAndQuestion) {
  TempDir dir;
  const std::string source = dir.Write("gift.yaml", kGift);
  // The folder "out" does not exist yet; paths creates it. The files are named after the kind's
  // base and numbered from 1.
  const ToolRun paths = Tool(dir, {"paths", source, dir / "out"});
  ASSERT_EQ(paths.status, 0) << paths.err;
  EXPECT_EQ(paths.out,
            "Wrote " + dir / "out/GIFT-1.answers.yaml and " + dir / "out/GIFT-1.expected.txt\n" +
                "Wrote " + dir / "out/GIFT-2.answers.yaml and " +
                dir / "out/GIFT-2.expected.txt\n" +
                "2 paths print every segment that can print and ask every question that can be "
                "asked\n");
  // The answers are made up by type: the text is built from the question's name, the number is 1
  // and the date is 1-2-84. The first line lists the questions on the path, with the outcome of
  // the yes/no one.
  EXPECT_EQ(testing::ReadHostFile(dir / "out/GIFT-1.answers.yaml"),
            "about: \"A path of verdano-lib paths: giver, minor=no, amount, day\"\nanswers:\n"
            "  giver: \"The giver\"\n  minor: \"no\"\n  amount: \"1\"\n  day: \"1-2-84\"\n");
  // A script and its expected text go as a pair, and test takes any number of pairs after the
  // source.
  const std::vector<std::string> one = {"test", source, dir / "out/GIFT-1.answers.yaml",
                                        dir / "out/GIFT-1.expected.txt"};
  const ToolRun first = Tool(dir, one);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "1 path, the document matches " + dir / "out/GIFT-1.expected.txt" +
                           "\nsegments printed: 1 of 1; questions asked: 4 of 5 (never: stop)\n");
  // Coverage is counted over all pairs together. The first path asks 4 of the 5 questions and the
  // second adds "stop", so nothing is left to name.
  std::vector<std::string> both = one;
  both.push_back(dir / "out/GIFT-2.answers.yaml");
  both.push_back(dir / "out/GIFT-2.expected.txt");
  const ToolRun all = Tool(dir, both);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, "2 paths, all match\nsegments printed: 1 of 1; questions asked: 5 of 5\n");
  // Now the second script has no expected text, so the arguments no longer make pairs and the call
  // is refused with status 2.
  both.pop_back();
  EXPECT_EQ(Tool(dir, both).status, 2);

  // The scripts are the author's once written: paths again writes nothing
  // over them, and names them.
  dir.Write("out/GIFT-1.answers.yaml", "answers:\n  giver: Ann\n");
  // Kept to compare later, so that the check does not depend on what the text says.
  const std::string reviewed = testing::ReadHostFile(dir / "out/GIFT-2.expected.txt");
  // One file that exists is enough reason to write none: the status is 1, out stays empty and the
  // message lists each file in the way.
  const ToolRun again = Tool(dir, {"paths", source, dir / "out"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err,
            "These files exist already; nothing was written (paths writes new "
            "scripts only: give another folder, or remove them):\n  " +
                dir / "out/GIFT-1.answers.yaml\n  " + dir / "out/GIFT-1.expected.txt\n  " +
                dir / "out/GIFT-2.answers.yaml\n  " + dir / "out/GIFT-2.expected.txt\n");
  // The script edited by hand must keep its edit, and the text beside it must not have been
  // written again.
  EXPECT_EQ(testing::ReadHostFile(dir / "out/GIFT-1.answers.yaml"), "answers:\n  giver: Ann\n");
  EXPECT_EQ(testing::ReadHostFile(dir / "out/GIFT-2.expected.txt"), reviewed);
}

TEST(ScriptTest, LineDiffShowsOnlyTheLinesThatDiffer) {
  const struct {
    const char* expected;
    const char* got;
    const char* diff;
  } cases[] = {
      {"a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n", ""},
      {"a\nb\nc\n", "a\nx\nb\nc\n", "+2: x\n"},
      {"a\nb\nc\n", "a\nc\n", "-2: b\n"},
      {"a\nb\nc\n", "a\nB\nc\n", "-2: b\n+2: B\n"},
      {"", "a\n", "+1: a\n"},
  };
  // Equal texts give an empty string, and an empty expected text has no lines, so "a" is reported
  // as an addition alone.
  for (const auto& c : cases) EXPECT_EQ(LineDiff(c.expected, c.got), c.diff) << c.got;
}

}  // namespace
}  // namespace vd
