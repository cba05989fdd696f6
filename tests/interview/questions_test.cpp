/*
 * Checks how an interview's question files are loaded and how its help and hint entries are found
 * and cut into lines. The EngineTest cases go through the fixture's DOS layer to files under its
 * temp directory, while the plain tests hand file contents to the parsing functions as strings, so
 * a broken file is just a literal. Failures come back as values: the loader returns an empty
 * optional on success, and a help entry carries an ok flag with the file and error text. Question
 * numbers, index records and byte positions count from 1, but the texts and types vectors count
 * from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "interview/questions.h"
#include "tests/interview/engine_fixture.h"

namespace vd {
namespace {

using testing::EngineTest;

// Builds one 16-byte index record with the start in bytes 1 to 4 and the length in bytes 9 to 12;
// the rest stays zero. Joining the results with + gives an index for several questions.
std::string IndexRecord(float start, float length) {
  std::string record(16, '\0');
  std::memcpy(record.data(), &start, 4);  // the build host is little-endian, as the file is
  std::memcpy(record.data() + 8, &length, 4);
  return record;
}

TEST_F(EngineTest, LoadsTheThreeQuestionFilesWithProgress) {
  std::vector<int> progress;
  QuestionData& data = interview->data;
  // An empty optional means success, hence ASSERT_FALSE. It has to be an ASSERT because the lines
  // below index into data that a failed load leaves unfilled.
  ASSERT_FALSE(LoadQuestionFiles(*dos, interview->vars, data,
                                 [&progress](int percent) { progress.push_back(percent); }));
  EXPECT_EQ(data.count, 5);
  EXPECT_EQ(data.wordCount, 1);
  EXPECT_EQ(data.headerValue2, 5);
  // Index 3 is question 4, the same question that CompareValue(4) and ConditionRow(4, 1) ask for
  // by number.
  EXPECT_EQ(data.texts[3], "How many children are there ([3] said so)?");
  EXPECT_EQ(data.types, (std::vector<int>{1, 2, 1, 5, 11}));
  EXPECT_EQ(data.CompareValue(4), 2.0);
  EXPECT_EQ(*data.ConditionRow(4, 1), 31);
  EXPECT_EQ(*data.ConditionRow(5, 2), 254);
  EXPECT_EQ(*data.ConditionRow(5, 3), 0);
  // Five questions give steps of 20, and 100 is then reported a second time, so a callback must
  // bear a repeated value.
  EXPECT_EQ(progress, (std::vector<int>{20, 40, 60, 80, 100, 100}));
}

// The percentage is cut down to a multiple of five, not rounded up: 39 of 40 is 97.5 and gives 95.
// 1 of 40 is 2.5, which would be cut to 0 and is raised to 1.
TEST(LoadingPercent, StepsOfFiveAndNeverZero) {
  const struct {
    int i, n, percent;
  } cases[] = {{1, 40, 1}, {10, 40, 25}, {39, 40, 95}, {40, 40, 100}, {9, 20, 45}, {1, 110, 1}};
  for (const auto& c : cases) EXPECT_EQ(LoadingPercent(c.i, c.n), c.percent) << c.i << "/" << c.n;
}

TEST_F(EngineTest, MissingQuestionFileFailsAtItsOpenStep) {
  std::filesystem::remove(temp / "DATA/WILL.3");
  const std::optional<InterviewFailure> failure =
      LoadQuestionFiles(*dos, interview->vars, interview->data, {});
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, InterviewStep::kOpenQuestionTypes);
  EXPECT_EQ(failure->error, 53);
  // The first two files were there to read, yet a failure at the third must leave no questions
  // behind.
  EXPECT_EQ(interview->data.count, 0);
}

// Files beyond the design limits or cut short are refused with a reason naming
// the file, and nothing is taken from them.
TEST(QuestionFiles, RefusedContents) {
  CommonVars vars = testing::FixtureVars();
  // One row of six zeros, enough for one question as long as each of its six groups is a single
  // word.
  const std::string nineRows = " 0, 0, 0, 0, 0, 0\r\n";
  std::string manyTexts;
  for (int k = 0; k < 111; ++k) manyTexts += "Q\r\n";
  // The first two cases have a bad count and no rows after it. They expect the count error, so the
  // count must be checked before the rows are read, or they would end as too few values.
  const struct {
    const char* what;
    std::string texts, conditions, types;
    InterviewStep step;
    // The number follows the kind of fault: 9 for a count beyond the limits, 62 for too few
    // values, 13 for a value that is not a number, 6 for one out of range.
    int error;
    std::string reason;
  } cases[] = {
      {"111 questions", "Q\r\n", "1,2,3,111\r\n", "", InterviewStep::kReadConditionTable, 9,
       "C:\\DATA\\WILL.2: number of questions outside 1 to 110"},
      {"no questions", "Q\r\n", "1,2,3,0\r\n", "", InterviewStep::kReadConditionTable, 9,
       "C:\\DATA\\WILL.2: number of questions outside 1 to 110"},
      {"111 text lines", manyTexts, "1,2,3,1\r\n" + nineRows, "1,0\r\n",
       InterviewStep::kReadQuestionTexts, 9, "C:\\DATA\\WILL.1: more than 110 question texts"},
      {"condition table short", "Q\r\nQ\r\n", "1,2,3,2\r\n" + nineRows + " 0, 0\r\n",
       "1,0\r\n1,0\r\n", InterviewStep::kReadConditionTable, 62,
       "C:\\DATA\\WILL.2: too few values"},
      {"condition word not a number", "Q\r\n", "1,2,3,1\r\n 0, x, 0, 0, 0, 0\r\n", "1,0\r\n",
       InterviewStep::kReadConditionTable, 13, "C:\\DATA\\WILL.2: a value is not a number"},
      {"condition word too large", "Q\r\n", "1,2,3,1\r\n 0, 65536, 0, 0, 0, 0\r\n", "1,0\r\n",
       InterviewStep::kReadConditionTable, 6, "C:\\DATA\\WILL.2: a value is out of range"},
      {"type file short", "Q\r\nQ\r\n", "1,2,3,2\r\n" + nineRows + nineRows, "1,0\r\n1\r\n",
       InterviewStep::kReadQuestionTypes, 62, "C:\\DATA\\WILL.3: too few values"},
  };
  for (const auto& c : cases) {
    QuestionData data;
    const std::optional<InterviewFailure> failure =
        ParseQuestionFiles(c.texts, c.conditions, c.types, vars, data, {});
    // The failure is dereferenced below, so this must be an ASSERT; it ends the whole test, and
    // later cases do not run.
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->step, c.step) << c.what;
    EXPECT_EQ(failure->error, c.error) << c.what;
    EXPECT_EQ(failure->reason, c.reason) << c.what;
    EXPECT_EQ(data.count, 0) << c.what;
  }
}

TEST(QuestionFiles, WordsSignedOrNotAndTypesByValue) {
  // Nine questions: two words a row, question 9 in the low bits of word 2.
  std::string conditions = "0,7,0,9\r\n";
  for (int q = 1; q <= 9; ++q) conditions += "-1,3,0,0,0,0,0,0,0,0,0,0\r\n";
  // The type column is more lenient than the condition table: WILL gives the same kind as 0, where
  // a condition word x is refused. Quotes and blanks around the 3 are dropped, and 99 counts as a
  // yes/no question.
  const std::string types =
      "12,0\r\nWILL,0\r\n\" 3 \",\"-1.5\"\r\n14,0\r\n4,0\r\n99,0\r\n0,0\r\n"
      "10,0\r\n13,0\r\n";
  QuestionData data;
  ASSERT_FALSE(
      ParseQuestionFiles("A\r\nB\r\n", conditions, types, testing::FixtureVars(), data, {}));
  // The header 0,7,0,9 holds no 2, so the word count has to come from the nine questions.
  EXPECT_EQ(data.wordCount, 2);
  EXPECT_EQ(data.headerValue2, 7);
  // -1 and 65535 are the same 16 bits, so the file may write a word either way.
  EXPECT_EQ(data.ConditionRow(9, 1)[0], 0xFFFF);
  EXPECT_EQ(data.ConditionRow(9, 1)[1], 3);
  // Two texts for nine questions are accepted and the rest stay empty, whereas a short condition
  // or type file is refused.
  EXPECT_EQ(data.texts, (std::vector<std::string>{"A", "B", "", "", "", "", "", "", ""}));
  const QuestionKind kinds[] = {
      QuestionKind::kDate,         QuestionKind::kNotice,    QuestionKind::kNumber,
      QuestionKind::kClosingLeave, QuestionKind::kText,      QuestionKind::kYesNo,
      QuestionKind::kNotice,       QuestionKind::kStatement, QuestionKind::kNumber};
  for (int q = 1; q <= 9; ++q) EXPECT_EQ(data.Kind(q), kinds[q - 1]) << q;
  EXPECT_EQ(data.CompareValue(3), -1.5);
}

TEST_F(EngineTest, HelpAndHintEntriesFromTheirIndexRecords) {
  HelpEntry help = ReadHelpEntry(*dos, interview->vars, HelpKind::kHelp, 1);
  ASSERT_TRUE(help.ok);
  // The run takes in the CR after the last line, and splitting there leaves the empty string at
  // the end.
  EXPECT_EQ(help.lines, (std::vector<std::string>{"Married means a marriage in force today.",
                                                  "A separated spouse counts.", ""}));
  help = ReadHelpEntry(*dos, interview->vars, HelpKind::kHelp, 2);
  EXPECT_EQ(help.lines,
            (std::vector<std::string>{"The full name, as on the marriage certificate.", ""}));
  const HelpEntry hint = ReadHelpEntry(*dos, interview->vars, HelpKind::kHint, 4);
  EXPECT_EQ(hint.lines, (std::vector<std::string>{"A whole number.", ""}));
}

TEST_F(EngineTest, HelpFailuresNameTheFileAtFault) {
  // The hint index holds records for questions 1 to 4 only: the index is at fault.
  HelpEntry entry = ReadHelpEntry(*dos, interview->vars, HelpKind::kHint, 5);
  EXPECT_FALSE(entry.ok);
  EXPECT_EQ(entry.file, "C:\\DATA\\WILL.HNX");
  EXPECT_EQ(entry.errorText, "Record not found");

  std::filesystem::remove(temp / "DATA/WILL.HLP");
  entry = ReadHelpEntry(*dos, interview->vars, HelpKind::kHelp, 1);
  EXPECT_FALSE(entry.ok);
  EXPECT_EQ(entry.file, "C:\\DATA\\WILL.HLP");
  EXPECT_EQ(entry.errorText, "File not found");
  EXPECT_EQ(entry.error, 53);

  // Both files are gone now, and the text file is still the one named.
  std::filesystem::remove(temp / "DATA/WILL.HLX");
  entry = ReadHelpEntry(*dos, interview->vars, HelpKind::kHelp, 1);
  EXPECT_EQ(entry.file, "C:\\DATA\\WILL.HLP");
  EXPECT_EQ(entry.errorText, "File not found");
}

TEST(HelpEntries, RunOfTheIndexRecord) {
  std::string text(100, 'x');
  text += "first\r\nsecond\r\nthird\r\nZ";  // bytes 101 to 121 are the entry and its CR
  // The stored length is one less than the bytes taken: 101 with 20 runs through byte 121, the CR
  // after "third".
  const std::string index = IndexRecord(1, 2) + IndexRecord(101, 20);
  HelpEntry entry = ParseHelpEntry(index, text, "H", 2, "HX");
  ASSERT_TRUE(entry.ok);
  EXPECT_EQ(entry.lines, (std::vector<std::string>{"first", "second", "third", ""}));

  std::string tall;
  for (int k = 0; k < 20; ++k) tall += "line\r\n";
  // The length is size - 2 so that the run stops at the last CR. The 20 lines and the empty one
  // after them would make 21 entries, but the list must end at kMaxHelpLines.
  entry = ParseHelpEntry(IndexRecord(1, static_cast<float>(tall.size() - 2)), tall, "H", 1, "HX");
  EXPECT_EQ(entry.lines.size(), kMaxHelpLines);

  // A bad record is the index's fault; a run the text does not hold, the text's.
  const struct {
    const char* what;
    std::string index;
    // Record n ends at byte 16 * n, so 31 bytes of index hold record 1 but not record 2.
    int n;
    const char* file;
  } refused[] = {
      {"record missing", IndexRecord(1, 2), 2, "HX"},
      {"record cut short", IndexRecord(1, 2) + std::string(15, '\0'), 2, "HX"},
      {"start 0", IndexRecord(0, 2), 1, "HX"},
      {"start below 0", IndexRecord(-4, 2), 1, "HX"},
      {"negative length", IndexRecord(1, -3), 1, "HX"},
      {"not a number", IndexRecord(std::nanf(""), 2), 1, "HX"},
      {"question 0", IndexRecord(1, 2), 0, "HX"},
      {"run past the end", IndexRecord(110, 20), 1, "H"},
  };
  // NaN compares false with everything, so a range check written as start < 1 would let it
  // through. The last case asks for bytes 110 to 130 of a 123-byte text, so there the record is
  // sound and the text is blamed.
  for (const auto& c : refused) {
    entry = ParseHelpEntry(c.index, text, "H", c.n, "HX");
    EXPECT_FALSE(entry.ok) << c.what;
    EXPECT_EQ(entry.errorText, "Record not found") << c.what;
    EXPECT_EQ(entry.file, c.file) << c.what;
  }
  // The record is read before the text file is looked at: a bad record is
  // told first, a good one leads to the missing text file.
  entry = ParseHelpEntry(IndexRecord(0, 2), std::nullopt, "H", 1, "HX");
  EXPECT_EQ(entry.file, "HX");
  entry = ParseHelpEntry(IndexRecord(1, 2), std::nullopt, "H", 1, "HX");
  EXPECT_EQ(entry.file, "H");
  EXPECT_EQ(entry.errorText, "File not found");
}

}  // namespace
}  // namespace vd
