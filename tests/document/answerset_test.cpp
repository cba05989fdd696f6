/*
 * Checks the two files that keep a document's answers: one packs a two-bit state for each question
 * into 16-bit words, the other holds the scrambled password and the encoded answers. Both are
 * formatted, compared with the expected text and read back in order. The last case derives
 * companion file names.
 */
#include "common/answerset.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

TEST(QuestionStateFile, LineOneUsesPrintZonesAndWordsKeepTheirBits) {
  QuestionStateFile file;
  file.header = {6, 3, 20, 1, 5, "B:WILL.4", "B:WILL.5"};
  file.stateWords = {0, 0, 0};
  // Eight questions share a word, two bits each from bit 0: question 8 uses bits 14 and 15, so
  // code 2 gives 32768, printed as -32768. Question 20 is the fourth of the third word, so code 2
  // there is 2 << 6 = 128.
  SetQuestionCode(file.stateWords, 8, 2);  // bit 15: a negative word
  SetQuestionCode(file.stateWords, 9, 1);
  SetQuestionCode(file.stateWords, 20, 2);
  const std::string text = FormatQuestionStateFile(file);
  // A print zone is 14 columns: " 6 " takes 3 and 11 blanks follow, " 20 " takes 4 and 10 follow.
  const std::string line1 = " 6 " + std::string(11, ' ') + " 3 " + std::string(11, ' ') + " 20 " +
                            std::string(10, ' ') + " 1 " + std::string(11, ' ') + " 5 \r\n";
  EXPECT_EQ(text, line1 + "\"B:WILL.4\",\"B:WILL.5\"\r\n-32768  1  128 ");

  QuestionStateReader reader(text);
  QuestionStateHeader header;
  ASSERT_TRUE(reader.ReadHeader(header));
  EXPECT_EQ(header.rowCount, 6);
  EXPECT_EQ(header.wordCount, 3);
  EXPECT_EQ(header.answerCount, 20);
  EXPECT_EQ(header.headerValue2, 5);
  EXPECT_EQ(header.segmentTableFile, "B:WILL.5");
  std::vector<uint16_t> words;
  ASSERT_TRUE(reader.ReadStateWords(3, words));
  EXPECT_EQ(words, file.stateWords);
  EXPECT_EQ(QuestionCode(words, 8), 2);
  EXPECT_EQ(QuestionCode(words, 9), 1);
  EXPECT_EQ(QuestionCode(words, 10), 0);
  EXPECT_EQ(QuestionCode(words, 25), 0);  // past the last word
  EXPECT_FALSE(reader.ReadStateWords(1, words));
}

TEST(QuestionStateFile, BitPositions) {
  std::vector<uint16_t> words(2, 0);
  SetQuestionCode(words, 5, 3);
  SetQuestionCode(words, 4, 1);
  SetQuestionCode(words, 9, 2);
  // Question 5 starts at bit (5 - 1) * 2 = 8 and question 4 at bit 6.
  EXPECT_EQ(words[0], (3u << 8) | (1u << 6));
  EXPECT_EQ(words[1], 2u);
}

TEST(DocumentFile, RoundTripKeepsEveryAnswerForm) {
  const DocumentFile file{"pass word",
                          {"", "Y", "Dear \rSir", "1,234.50", "DATE 77-18-84July 18, 1984"}};
  const std::string text = FormatDocumentFile(file, "KTR");
  // Line 1 scrambled with KTR (shift 4), an empty answer as two quotes.
  EXPECT_EQ(text.substr(0, 13), "\"teww {svh\"\r\n");
  EXPECT_NE(text.find("\r\n\"\"\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Sir"), std::string::npos);

  DocumentFile back;
  int error = -1;
  ASSERT_TRUE(ParseDocumentFile(text, "KTR", back, error));
  EXPECT_EQ(back.password, file.password);
  EXPECT_EQ(back.answers, file.answers);

  DocumentFileReader reader(text);
  std::string password, answer;
  // The password must be read first: it is the key for the answers.
  ASSERT_TRUE(reader.ReadPassword("KTR", password));
  for (const std::string& expected : file.answers) {
    ASSERT_TRUE(reader.ReadAnswer(answer));
    EXPECT_EQ(answer, expected);
  }
  EXPECT_FALSE(reader.ReadAnswer(answer));
  EXPECT_EQ(reader.Error(), errnum::kInputPastEnd);
}

TEST(DocumentFile, EmptyPasswordLineGivesNoKey) {
  DocumentFileReader reader("\"\"\r\n\"abc\"\r\n");
  std::string password, answer;
  ASSERT_TRUE(reader.ReadPassword("KTR", password));
  // The empty password itself reads well; the failure comes with the first answer that needs it as
  // key.
  EXPECT_FALSE(reader.ReadAnswer(answer));
  EXPECT_EQ(reader.Error(), kErrorEmptyPassword);
}

TEST(CompanionNames, LastCharacterReplaced) {
  EXPECT_EQ(QuestionStateFileName("C:\\DOCS\\SMITH.WIL"), "C:\\DOCS\\SMITH.WI$");
  EXPECT_EQ(PreparedTextFileName("C:\\DOCS\\SMITH.WIL"), "C:\\DOCS\\SMITH.WIT");
  EXPECT_EQ(PreparedTextFileName(""), "");
}

}  // namespace
}  // namespace vd
