// Two workstations on one office: two instances of the programs, each in its
// own terminal, on one folder. A document being revised is locked for its whole
// road, so the second is told who has it and writes nothing; two users
// creating the same new name never make one pair of files for two documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/answerset.h"
#include "platform/doclock.h"
#include "platform/input_event.h"
#include "tests/document/fixture.h"
#include "tests/e2e/interview_files.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

std::vector<std::string> Entry(const std::string& title, const std::vector<std::string>& tail) {
  std::vector<std::string> entry{title};
  for (int i = 1; i <= 14; ++i) entry.push_back(title + " " + std::to_string(i));
  entry.insert(entry.end(), tail.begin(), tail.end());
  return entry;
}

class WorkstationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteInstalledConfig(dir, "C:\\DATA\\");
    dir.Write("GROUP0.MNU", Lines(Entry("Real estate", {""})));
    dir.Write("GROUP1.MNU", Lines(Entry("Residential lease", {"  LEASE.  ", " *.LSE ", ""})));
    WriteOneQuestionInterview(dir, "DATA/LEASE.", "LEASE.");
    // The document program's files: the main program looks for them.
    testing::DocumentBuilder kind;
    kind.answers.resize(1);
    kind.segments = {{"A lease.\r", {}}};
    dir.Write("DATA/LEASE.4", kind.SegmentText());
    dir.Write("DATA/LEASE.5", kind.SegmentTable());
    QuestionStateFile states;
    states.header.wordCount = 1;
    states.header.answerCount = 1;
    states.header.segmentTextFile = "C:\\DATA\\LEASE.4";
    states.header.segmentTableFile = "C:\\DATA\\LEASE.5";
    states.stateWords = {1};
    dir.Write("SMITH.LS$", FormatQuestionStateFile(states));
    dir.Write("SMITH.LSE", FormatDocumentFile({"A", {"Y"}}, "KTR"));
  }

  // The lease, then the mode `downs` steps below "Create".
  void ChooseMode(PtySession& pty, int downs) {
    ASSERT_TRUE(pty.Start(VerdanoPath(), dir.path()));
    ASSERT_TRUE(pty.WaitForText(7, 4, "Real estate"));
    pty.SendKey(key::kEnter);
    ASSERT_TRUE(pty.WaitForText(8, 43, "Residential lease 1"));
    pty.SendKey(key::kEnter);
    ASSERT_TRUE(pty.WaitForText(9, 32, "Residential lease"));
    for (int i = 0; i < downs; ++i) pty.SendKey(key::kDown);
    ASSERT_TRUE(pty.WaitForTextCp437(11 + downs, 24, "(\x07)"));
    pty.SendKey(key::kEnter);
  }
  // The picker's first name, SMITH, opened up to the password.
  void OpenSmith(PtySession& pty) {
    ASSERT_TRUE(pty.WaitForText(5, 4, "SMITH"));
    pty.SendKey(key::kEnter);
  }
  // SMITH revised up to its question.
  void ReviseSmith(PtySession& pty) {
    ChooseMode(pty, 1);
    OpenSmith(pty);
    ASSERT_TRUE(pty.WaitForText(22, 30, "* Enter password *"));
    pty.SendText("a");
    pty.SendKey(key::kEnter);
    AtQuestion(pty);
  }
  void AtQuestion(PtySession& pty) {
    ASSERT_TRUE(pty.WaitFor(
        [&] {
          return pty.Text(4, 4, 25) == "Is the lease for a house?" &&
                 pty.Text(25, 73, 7) == "F1=Help";
        },
        "the question"));
  }
  static bool Shows(const PtySession& pty, const std::string& text) {
    return pty.ScreenDump().find(text) != std::string::npos;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir;
};

TEST_F(WorkstationsTest, ADocumentBeingRevisedIsRefusedToTheSecondWithWhoHasItSinceWhen) {
  PtySession first, second;
  ReviseSmith(first);
  const std::string lock = dir.Read(".SMITH.LSE.VDL");
  const std::optional<DocumentLockOwner> holder = ParseDocumentLock(lock);
  ASSERT_TRUE(holder) << lock;
  EXPECT_EQ(holder->pid, first.Pid());  // the interview runs in the picker's process

  const std::string pair = dir.Read("SMITH.LS$") + dir.Read("SMITH.LSE");
  const std::vector<std::string> files = Files();
  ChooseMode(second, 2);  // print
  OpenSmith(second);
  const std::string told =
      "C:\\SMITH.LSE is in use by " + holder->user + " at " + holder->host + " since ";
  ASSERT_TRUE(second.WaitFor([&] { return Shows(second, told); }, told));
  EXPECT_FALSE(Shows(second, "* Enter password *"));
  second.SendKey(key::kEnter);  // the box; a new pass
  ASSERT_TRUE(second.WaitFor([&] { return !Shows(second, told); }, "the box closed"));
  EXPECT_EQ(dir.Read("SMITH.LS$") + dir.Read("SMITH.LSE"), pair);
  EXPECT_EQ(Files(), files);

  // The first saves and leaves through the document program to the main
  // program: the lock goes with the last of them.
  first.SendKey(key::kEnter);  // YES
  ASSERT_TRUE(first.WaitForText(11, 32, "Preview document"));
  first.SendKey(key::kEsc);
  ASSERT_TRUE(first.WaitFor([&] { return Shows(first, "Exit and return to main menu?"); },
                            "the exit confirmation"));
  first.SendKey(key::kEnter);
  ASSERT_TRUE(first.WaitForText(7, 4, "Real estate"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/.SMITH.LSE.VDL"));

  // Now the second opens it.
  OpenSmith(second);
  ASSERT_TRUE(second.WaitForText(22, 30, "* Enter password *"));
  EXPECT_EQ(ParseDocumentLock(dir.Read(".SMITH.LSE.VDL"))->pid, second.Pid());
}

// The office's COMVAR.$$$ is shared: the first's document program must not take
// the hand-over that the second wrote while the first was in its interview.
TEST_F(WorkstationsTest, AHandOverRewrittenByTheSecondIsRefusedToTheFirstsDocumentProgram) {
  PtySession first, second;
  ReviseSmith(first);

  ChooseMode(second, 0);  // create JONES: its main program writes COMVAR.$$$
  EnterNewDocument(second, "jones", "k");
  AtQuestion(second);
  ASSERT_NE(dir.Read("COMVAR.$$$").find("JONES.LSE"), std::string::npos);

  first.SendKey(key::kEnter);  // YES: the answers are saved, the document program starts
  ASSERT_TRUE(first.WaitFor([&] { return Shows(first, "Unable to read COMVAR data file."); },
                            "the refusal"));
  first.SendKey(key::kEnter);
  ASSERT_TRUE(first.WaitFor([&] { return Shows(first, "another workstation"); }, "its reason"));
  EXPECT_FALSE(Shows(first, "Preview document"));
  first.SendKey(key::kEnter);
  ASSERT_TRUE(first.WaitForText(7, 4, "Real estate"));
  // The second's document was neither opened nor locked by the first.
  EXPECT_EQ(ParseDocumentLock(dir.Read(".JONES.LSE.VDL"))->pid, second.Pid());
  // The first's road ended: its own document is free again.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/.SMITH.LSE.VDL"));
}

TEST_F(WorkstationsTest, TwoCreatingTheSameNameAtOnceGiveOneOfThemFileAlreadyExists) {
  PtySession first, second;
  ChooseMode(first, 0);
  ASSERT_TRUE(first.WaitForText(13, 11, "Enter the filename for the new document"));
  ChooseMode(second, 0);
  EnterNewDocumentName(first, "jones");
  ASSERT_TRUE(first.WaitForText(13, 15, "Enter a password that will protect this new document."));
  EnterNewDocumentName(second, "jones");
  ASSERT_TRUE(
      second.WaitFor([&] { return Shows(second, "File already exists"); }, "File already exists"));
  second.SendKey(key::kEnter);
  ASSERT_TRUE(second.WaitFor([&] { return Shows(second, "C:\\JONES.LSE is in use by "); },
                             "who creates it"));
  second.SendKey(key::kEnter);
  // The second is asked for a name again; the first goes on to its interview.
  ASSERT_TRUE(second.WaitForText(13, 11, "Enter the filename for the new document"));
  TypeNewDocumentPassword(first, "k");
  first.SendKey(key::kEnter);
  AtQuestion(first);
  EXPECT_EQ(ParseDocumentLock(dir.Read(".JONES.LSE.VDL"))->pid, first.Pid());
}

}  // namespace
}  // namespace vd::e2e
