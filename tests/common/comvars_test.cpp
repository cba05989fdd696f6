/*
 * Tests how CommonVars pass from one program to the next through COMVAR.$$$: the text format, the
 * scrambled password, the refusal of another run's file, and the document file names put into the
 * record. Sample supplies the record for the round trip and for both sides of the hand-over test.
 * That test also depends on the environment variable VERDANO_HANDOVER, which is shared by the
 * whole process, so it clears the variable before and after its work.
 */
#include "common/comvars.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/dos.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"
#include "toolkit/encrypt.h"

namespace vd {
namespace {

// All the strings differ from each other, and so do the three numbers, so a reader that swaps two
// fields fails the comparison.
CommonVars Sample() {
  CommonVars v;
  v.documentTitle = "Lease, \"Residential\" (short form)";
  v.dataFiles = {"C:\\D\\LEASE.1", "C:\\D\\LEASE.2", "C:\\D\\LEASE.3", "C:\\D\\LEASE.4",
                 "C:\\D\\LEASE.5"};
  v.helpFile = "LEASE.HLP";
  v.helpIndexFile = "LEASE.HLX";
  v.hintFile = "LEASE.HNT";
  v.hintIndexFile = "LEASE.HNX";
  v.documentFile = "C:\\DOCS\\SMITH.LSE";
  v.fileSpec = "*.LSE";
  v.documentPassword = "\"a(b,";  // a comma, a leading quote
  v.displayType = -1;
  v.newInterviewFlag = 0;
  v.installType = 2;
  return v;
}

TEST(CommonVars, RoundTripKeepsCommasAndQuotesOfEveryField) {
  const CommonVars written = Sample();
  const std::string text = FormatCommonVars(written);
  // Inside a quoted field each quote is doubled, while the comma stands as it is.
  EXPECT_TRUE(text.starts_with("\"Lease, \"\"Residential\"\" (short form)\"\r\n"));
  // Numbers are written unquoted with a blank after them, and a blank in place of the sign when
  // they are not negative.
  EXPECT_NE(text.find("\r\n-1 \r\n 0 \r\n 2 \r\n"), std::string::npos);
  CommonVars read;
  // Starts at a value other than 0, so the check below proves that the parser sets it on success.
  int error = -1;
  ASSERT_TRUE(ParseCommonVars(text, kCommonVarsFields, read, error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(read, written);
}

TEST(CommonVars, ReadersAcceptUnquotedFieldsAndTheDocumentProgramStopsAtFourteen) {
  // Fourteen lines: thirteen strings and displayType. The two numbers that end a full record,
  // newInterviewFlag and installType, are absent.
  const std::string unquoted =
      "Will\r\nW.1\r\nW.2\r\nW.3\r\nW.4\r\nW.5\r\nW.HLP\r\nW.HLX\r\nW.HNT\r\nW.HNX\r\n"
      "C:\\SMITH.WIL\r\n*.WIL\r\n_ii_\r\n 1 \r\n";
  CommonVars read;
  int error = 0;
  EXPECT_FALSE(ParseCommonVars(unquoted, kCommonVarsFields, read, error));
  EXPECT_EQ(error, 62);  // input past end
  // A failed parse leaves the caller's record untouched, although fourteen fields could be read.
  EXPECT_EQ(read, CommonVars{});
  ASSERT_TRUE(ParseCommonVars(unquoted, kDocumentCommonVarsFields, read, error));
  EXPECT_EQ(read.documentTitle, "Will");
  EXPECT_EQ(read.dataFiles[4], "W.5");
  EXPECT_EQ(read.documentPassword, "_ii_");
  EXPECT_EQ(read.displayType, 1);

  // An unquoted title with a comma (an older writer) loses only its own tail.
  ASSERT_TRUE(
      ParseCommonVars("Will, short" + unquoted.substr(4), kDocumentCommonVarsFields, read, error));
  // substr(4) cut off the old "Will" but kept its line end. The reader drops ", short" up to that
  // line end, so the following fields keep their places.
  EXPECT_EQ(read.documentTitle, "Will");
  EXPECT_EQ(read.dataFiles[0], "W.1");
  EXPECT_EQ(read.displayType, 1);
}

TEST(CommonVars, PasswordTravelsScrambledAndBlankOnesAsThePlaceholder) {
  struct Case {
    const char* plain;
    const char* travels;
  };
  // KTR shifts by (75 + 84 + 82) mod 3 + 3 = 4; codes up to 34 stay.
  const Case cases[] = {{"", "_\x82\x82jmxh~\x82\x82\x61"},
                        {"   ", "_\x82\x82jmxh~\x82\x82\x61"},
                        {"(pw)", ",t{-"},
                        {"a \"!b", "e \"!f"}};
  // With a shift of 4, "(pw)" goes from codes 40, 112, 119, 41 to 44, 116, 123, 45, which is
  // ",t{-". Blanks, '!' and '"' lie at or below 34 and stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    std::string scrambled;
    ASSERT_TRUE(ScramblePassword(c.plain, "KTR", scrambled));
    EXPECT_EQ(scrambled, c.travels);
    const std::string back = UnscramblePassword(scrambled, "KTR");
    // An empty password and one of blanks alone both come back as the placeholder, so the reader
    // cannot tell them apart.
    EXPECT_EQ(back, std::string(c.plain).find_first_not_of(' ') == std::string::npos
                        ? std::string(kNoPasswordPlaceholder)
                        : std::string(c.plain));
  }
  std::string unchanged = "keep";
  // Code 254 plus the shift of 4 is 258, which does not fit a byte. The call fails and leaves the
  // output string alone.
  EXPECT_FALSE(ScramblePassword("\xFE", "KTR", unchanged));
  EXPECT_EQ(unchanged, "keep");
}

// Two workstations on one office share its COMVAR.$$$: a program reads only the
// hand-over its own run wrote, not the one another workstation wrote since.
TEST(CommonVars, AHandOverWrittenSinceByAnotherWorkstationIsRefused) {
  unsetenv("VERDANO_HANDOVER");  // a test process starts as a run that wrote none
  testing::TempDir temp;
  Dos dos(DriveMap::Default(temp.path()));
  CommonVars ours = Sample();
  CommonVars theirs = Sample();
  theirs.documentFile = "C:\\DOCS\\JONES.LSE";
  const std::string theirText = FormatCommonVars(theirs);

  // Started by hand, without a hand-over of its own: any file is read.
  temp.Write("COMVAR.$$$", theirText);
  CommonVars read;
  int error = 0;
  // Starts as true, so that the false expected below must come from the call.
  bool replaced = true;
  ASSERT_EQ(ReadCommonVars(dos, kCommonVarsFields, read, error, nullptr, &replaced),
            LoadFailure::kNone);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(read.documentFile, "C:\\DOCS\\JONES.LSE");

  // Writing also sets this process's hand-over mark, and from then on a read accepts only a file
  // that belongs to it.
  ASSERT_TRUE(WriteCommonVars(dos, ours, "KTR", error));
  ASSERT_TRUE(HandOverMark());
  ASSERT_EQ(ReadCommonVars(dos, kCommonVarsFields, read, error, nullptr, &replaced),
            LoadFailure::kNone);
  EXPECT_EQ(read.documentFile, "C:\\DOCS\\SMITH.LSE");

  // The other workstation's main program writes its own.
  temp.Write("COMVAR.$$$", theirText);
  // The record still holds the fields of the previous read; without this reset the check for an
  // empty documentFile would fail.
  read = CommonVars{};
  EXPECT_EQ(ReadCommonVars(dos, kCommonVarsFields, read, error, nullptr, &replaced),
            LoadFailure::kRead);
  // Tells a file replaced by another run from other failures that also give kRead.
  EXPECT_TRUE(replaced);
  EXPECT_EQ(read.documentFile, "");  // nothing of theirs taken
  // Later tests in this process must again start without a mark.
  unsetenv("VERDANO_HANDOVER");
}

TEST(DocumentFileNames, DrivePrefixesAndPlainConcatenationOfPaths) {
  // Blanks around the name are dropped. With install type 2 the data files get the prefix B: and
  // the help files A:.
  const DocumentFileNames floppy = BuildDocumentFileNames("  LEASE. ", 2);
  EXPECT_EQ(floppy.dataFiles[2], "B:LEASE.3");
  EXPECT_EQ(floppy.helpIndexFile, "A:LEASE.HLX");
  CommonVars vars;
  // Empty paths leave the names with just their drive prefixes.
  PutDocumentFileNames(floppy, "", "", vars);
  EXPECT_EQ(vars.dataFiles[0], "B:LEASE.1");
  EXPECT_EQ(vars.hintIndexFile, "A:LEASE.HNX");

  const DocumentFileNames hard = BuildDocumentFileNames("LEASE.", 1);
  // The data path has no closing backslash and the help path has one, which shows that the two
  // parts are joined exactly as given.
  PutDocumentFileNames(hard, "C:\\VD\\DATA", "C:\\VD\\HELP\\", vars);
  EXPECT_EQ(vars.dataFiles[4], "C:\\VD\\DATALEASE.5");  // no separator is added
  EXPECT_EQ(vars.helpFile, "C:\\VD\\HELP\\LEASE.HLP");
  EXPECT_EQ(vars.helpIndexFile, "C:\\VD\\HELP\\LEASE.HLX");
  EXPECT_EQ(vars.hintFile, "C:\\VD\\HELP\\LEASE.HNT");
  // Type 3 adds no drive prefix either.
  EXPECT_EQ(BuildDocumentFileNames("LEASE.", 3).dataFiles[0], "LEASE.1");
}

}  // namespace
}  // namespace vd
