// The main program end to end, as a user runs it in an xterm: category and
// document menus, a new document or an existing one, and the hand-over to the
// interview program through COMVAR.$$$.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/comvars.h"
#include "platform/input_event.h"
#include "tests/e2e/interview_files.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

std::vector<std::string> Entry(const std::string& title, int size,
                               const std::vector<std::string>& tail) {
  std::vector<std::string> entry{title};
  for (int i = 1; i <= 14; ++i) entry.push_back(title + " description " + std::to_string(i));
  entry.insert(entry.end(), tail.begin(), tail.end());
  entry.resize(static_cast<size_t>(size));
  return entry;
}

class MainProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteInstalledConfig(dir, "C:\\DATA\\");
    std::vector<std::string> categories = Entry("Real estate", 16, {});
    const std::vector<std::string> business = Entry("Business", 16, {});
    categories.insert(categories.end(), business.begin(), business.end());
    dir.Write("GROUP0.MNU", Lines(categories));
    dir.Write("GROUP1.MNU", Lines(Entry("Residential lease", 18, {"  LEASE.  ", " *.LSE ", ""})));
    WriteOneQuestionInterview(dir, "DATA/LEASE.", "LEASE.");
  }

  // Category 1, its first document, then the mode `downs` steps below "Create".
  void ChooseMode(int downs) { ChooseMode(session, downs); }
  void ChooseMode(PtySession& pty, int downs) {
    ASSERT_TRUE(pty.Start(VerdanoPath(), dir.path()));
    ASSERT_TRUE(pty.WaitForText(7, 4, "Real estate"));
    ASSERT_TRUE(pty.WaitForText(7, 41, "Real estate description 1"));
    pty.SendKey(key::kEnter);
    ASSERT_TRUE(pty.WaitForText(8, 43, "Residential lease description 1"));
    pty.SendKey(key::kEnter);
    ASSERT_TRUE(pty.WaitForText(9, 32, "Residential lease"));
    for (int i = 0; i < downs; ++i) pty.SendKey(key::kDown);
    ASSERT_TRUE(pty.WaitForTextCp437(11 + downs, 24, "(\x07)"));
    pty.SendKey(key::kEnter);
  }

  // The interview program took over: it shows the document's title alone on row 1
  // above its first question.
  void ExpectInterviewStarted() {
    const std::string row1 = std::string(31, ' ') + "Residential lease" + std::string(32, ' ');
    ASSERT_TRUE(session.WaitFor([&] { return session.Text(1, 1, 80) == row1; },
                                "the interview program's first screen"));
  }

  CommonVars HandedOver() {
    CommonVars vars;
    int error = 0;
    const std::string text = dir.Read("COMVAR.$$$");
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
      ++lines;
    }
    EXPECT_EQ(lines, 16u) << text;
    EXPECT_TRUE(ParseCommonVars(text, kCommonVarsFields, vars, error)) << text;
    return vars;
  }

  ScratchDir dir;
  PtySession session;
};

TEST_F(MainProgramTest, ANewDocumentIsNamedProtectedAndHandedToTheInterview) {
  // A directory of the host under drive C: takes the document.
  dir.Write("CLIENTS/NOTES.TXT", "x\r\n");
  ChooseMode(0);
  ASSERT_TRUE(session.WaitForText(13, 11, "Enter the filename for the new document"));
  ASSERT_TRUE(session.WaitForText(9, 17, "C:\\ "));
  EnterNewDocument(session, "clients\\smith", "secret");
  ExpectInterviewStarted();

  const CommonVars vars = HandedOver();
  EXPECT_EQ(vars.documentTitle, "Residential lease");
  EXPECT_EQ(vars.dataFiles[0], "C:\\DATA\\LEASE.1");
  EXPECT_EQ(vars.dataFiles[4], "C:\\DATA\\LEASE.5");
  EXPECT_EQ(vars.helpFile, "LEASE.HLP");
  EXPECT_EQ(vars.helpIndexFile, "LEASE.HLX");
  EXPECT_EQ(vars.hintFile, "LEASE.HNT");
  EXPECT_EQ(vars.hintIndexFile, "LEASE.HNX");
  EXPECT_EQ(vars.documentFile, "C:\\CLIENTS\\SMITH.LSE");
  EXPECT_EQ(vars.fileSpec, "*.LSE");
  EXPECT_EQ(UnscramblePassword(vars.documentPassword, "KTR"), "SECRET");
  EXPECT_NE(vars.documentPassword, "SECRET");
  EXPECT_EQ(vars.displayType, 1);
  EXPECT_EQ(vars.newInterviewFlag, 1);
  EXPECT_EQ(vars.installType, 1);
}

TEST_F(MainProgramTest, AnExistingDocumentOpensOnlyWithItsPassword) {
  std::string scrambled;
  ASSERT_TRUE(ScramblePassword("OPEN", "KTR", scrambled));
  dir.Write("JONES.LSE", "\"" + scrambled + "\"\r\n\"an answer\"\r\n");
  // The state file of a one-question interview, checked when the interview revises it.
  dir.Write("JONES.LS$", " 6  1  1  1  0 \r\n\"\",\"\"\r\n 1 ");
  ChooseMode(1);
  ASSERT_TRUE(session.WaitForText(5, 4, "JONES"));
  ASSERT_TRUE(session.WaitForText(19, 32, " 1 Files Found "));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(22, 30, "* Enter password *"));
  session.SendText("wrong");
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(22, 30, "* Invalid password *"));
  // After two seconds a new pass lists the directory again.
  ASSERT_TRUE(session.WaitForText(22, 30, "                    "));
  session.SendKey(key::kEnter);
  ASSERT_TRUE(session.WaitForText(22, 30, "* Enter password *"));
  session.SendText("open");
  session.SendKey(key::kEnter);
  ExpectInterviewStarted();

  const CommonVars vars = HandedOver();
  EXPECT_EQ(vars.documentFile, "C:\\JONES.LSE");
  EXPECT_EQ(UnscramblePassword(vars.documentPassword, "KTR"), "OPEN");
}

// The mouse reaches the program as xterm reports it, on the cells used: a press
// and a drag with the button held move the bar to the second category, and a
// click soon after the release is the double click that opens its menu.
TEST_F(MainProgramTest, PressDragAndDoubleClickOnTheCategoryMenu) {
  ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
  ASSERT_TRUE(session.WaitForText(7, 41, "Real estate description 1"));
  ASSERT_TRUE(session.WaitForText(8, 4, "Business"));
  const uint8_t item = session.CellColors(8, 4), bar = session.CellColors(7, 4);
  ASSERT_NE(item, bar);
  session.Press(7, 10);
  session.Drag(8, 12);
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.Text(7, 41, 25) == "Business description 1   " &&
               session.CellColors(8, 4) == bar && session.CellColors(7, 4) == item;
      },
      "the bar and the description of the second category"));
  session.Release(8, 12);
  session.Click(8, 12);
  EXPECT_TRUE(session.WaitForText(13, 25, "Menu file GROUP2.MNU not found."));
}

// The file-name field starts in overtype (an underline cursor); Ins toggles
// insert (a block).
TEST_F(MainProgramTest, TheNameFieldCursorShowsOvertypeAndInsert) {
  ChooseMode(0);
  ASSERT_TRUE(session.WaitForText(13, 11, "Enter the filename for the new document"));
  const CursorLook underline{CursorShape::kUnderline, true}, block{CursorShape::kBlock, true};
  ASSERT_TRUE(session.WaitFor([&] { return session.Cursor() == underline; }, "underline cursor"));
  EXPECT_TRUE(session.CursorVisible());
  session.SendKey(key::kIns);
  ASSERT_TRUE(session.WaitFor([&] { return session.Cursor() == block; }, "block cursor"));
  session.SendKey(key::kIns);
  ASSERT_TRUE(session.WaitFor([&] { return session.Cursor() == underline; }, "underline again"));
}

// Killed in the middle of a dialog, the program still leaves the terminal as
// the shell had it: normal screen, line mode, no mouse reports, a visible
// cursor and normal cursor keys.
TEST_F(MainProgramTest, EndingSignalsGiveTheTerminalBack) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    PtySession killed;
    ChooseMode(killed, 0);
    ASSERT_TRUE(killed.WaitForText(13, 11, "Enter the filename for the new document"));
    ASSERT_TRUE(killed.WaitFor([&] { return killed.Cursor().shape == CursorShape::kUnderline; },
                               "the field's cursor"));
    ASSERT_TRUE(killed.AltScreen());
    ASSERT_FALSE(killed.LineMode());
    killed.Signal(signalNumber);
    EXPECT_EQ(killed.WaitForExit(), 128 + signalNumber);
    EXPECT_FALSE(killed.AltScreen());
    EXPECT_TRUE(killed.LineMode());
    EXPECT_EQ(killed.MouseMode(), 0);
    EXPECT_TRUE(killed.CursorVisible());
    EXPECT_FALSE(killed.AppCursorKeys());
  }
}

TEST_F(MainProgramTest, EscapeAndTheExitConfirmationEndTheProgram) {
  ASSERT_TRUE(session.Start(VerdanoPath(), dir.path()));
  ASSERT_TRUE(session.WaitForText(7, 4, "Real estate"));
  session.SendKey(key::kEsc);
  ASSERT_TRUE(session.WaitForText(11, 24, "Exit program and return to DOS?"));
  session.SendKey(key::kEnter);
  EXPECT_EQ(session.WaitForExit(), 0) << session.Transcript();
}

}  // namespace
}  // namespace vd::e2e
