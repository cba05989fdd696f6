/*
 * Holds the message lookups of the three programs against one shared table, then their colour sets
 * against literal values. The main program has a default text for numbers it does not know, while
 * the other two give nothing. The installation type changes two interview messages, and the
 * display type picks colour or monochrome.
 */
#include "common/errors.h"

#include <gtest/gtest.h>

#include "common/colors.h"
#include "tests/common/error_cases.h"

namespace vd {
namespace {

TEST(ErrorTables, EachProgramHasItsOwnTextsAndDefault) {
  // Turns a null table entry into nullopt, the form in which the lookups report that they have no
  // text.
  const auto text = [](const char* t) { return t ? std::optional<std::string>(t) : std::nullopt; };
  for (const testing::ErrorCase& c : testing::ErrorCases()) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(MainErrorText(c.code), c.main);
    EXPECT_EQ(InterviewErrorText(c.code, 1), text(c.interview));
    EXPECT_EQ(DocumentErrorText(c.code), text(c.document));
    // 53 and 71 read differently on installation type 2 and have their own test below.
    if (c.code != 53 && c.code != 71) {
      EXPECT_EQ(InterviewErrorText(c.code, 2), text(c.interview));
    }
  }
  EXPECT_EQ(MainErrorText(-1), testing::kMainDefaultErrorText);
}

TEST(ErrorTables, TwoFloppyInstallationPointsTheInterviewToInstall) {
  EXPECT_EQ(InterviewErrorText(53, 2),
            "File not found. Check proper configuration by running INSTALL.");
  EXPECT_EQ(InterviewErrorText(71, 2), "Disk not ready. Check configuration by running INSTALL.");
  EXPECT_EQ(InterviewErrorText(61, 2), "Disk full");
  EXPECT_EQ(DocumentErrorText(53), "File not found");
}

TEST(ColorSchemes, SetsOfTheThreePrograms) {
  const std::array<int, 16> mono = {0, 112, 7, 7, 112, 112, 7, 7, 112, 112, 112, 7, 7, 112, 7, 0};
  const std::array<int, 16> colour = {0,  31, 112, 48, 15, 112, 15, 95,
                                      15, 30, 79,  15, 48, 15,  7,  0};
  EXPECT_EQ(MainColorScheme(-1).slots, mono);
  EXPECT_EQ(MainColorScheme(1).slots, colour);
  // Other values are not produced by installation; they read as monochrome.
  EXPECT_EQ(MainColorScheme(0).slots, mono);

  const ColorScheme interviewColour = InterviewColorScheme(1);
  EXPECT_EQ(interviewColour[1], 23);
  EXPECT_EQ(interviewColour[2], 15);
  EXPECT_EQ(interviewColour[3], 48);
  EXPECT_EQ(interviewColour.colorFlag, 1);
  // In monochrome the interview set equals the main one; in colour its slot 1 is 23 where the main
  // set has 31.
  EXPECT_EQ(InterviewColorScheme(-1).slots, mono);
  EXPECT_EQ(InterviewColorScheme(-1).colorFlag, 0);

  const ColorScheme documentColour = DocumentColorScheme(1);
  EXPECT_EQ(documentColour[0], 23);
  EXPECT_EQ(documentColour[1], 31);
  EXPECT_EQ(documentColour[2], 15);
  EXPECT_EQ(documentColour[15], 112);
  EXPECT_EQ(documentColour.colorFlag, 1);
  const ColorScheme documentMono = DocumentColorScheme(-1);
  EXPECT_EQ(documentMono[0], 7);
  EXPECT_EQ(documentMono[2], 7);
  EXPECT_EQ(documentMono[15], 112);
  EXPECT_EQ(documentMono.colorFlag, 0);
  // Display type 5 falls back to monochrome.
  EXPECT_EQ(DocumentColorScheme(5).slots, documentMono.slots);
}

}  // namespace
}  // namespace vd
