#include "common/errors.h"

#include <gtest/gtest.h>

#include "common/colors.h"

namespace vd {
namespace {

TEST(ErrorTables, EachProgramHasItsOwnTextsAndDefault) {
  struct Case {
    int code;
    const char* main;
    std::optional<std::string> interview;
    std::optional<std::string> document;
  };
  const Case cases[] = {
      {24, "Device timeout", "Device timeout", "Device timeout"},
      {27, "Invalid filename. Access denied.", "Printer not ready", "Printer not ready"},
      {53, "Invalid filename. Access denied.", "File not found", "File not found"},
      {57, "Device I/O error", "Device I/O error", "Device I/O error"},
      {61, "Disk full", "Disk full", "Disk full"},
      {63, "Bad record number", "Record not found", "Bad record number"},
      {64, "Invalid file name", "Invalid file name", "Invalid file name"},
      {71, "Disk not ready", "Disk not ready", "Disk not ready"},
      {75, "Path/File access error", "Path/File access error", "Path/File access error"},
      {76, "Path not found", "Path not found", "Path not found"},
      {62, "Invalid filename. Access denied.", std::nullopt, std::nullopt},
      {5, "Invalid filename. Access denied.", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(MainErrorText(c.code), c.main);
    EXPECT_EQ(InterviewErrorText(c.code, 1), c.interview);
    EXPECT_EQ(DocumentErrorText(c.code), c.document);
  }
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
  EXPECT_EQ(DocumentColorScheme(5).slots, documentMono.slots);
}

}  // namespace
}  // namespace vd
