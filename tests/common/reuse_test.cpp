/*
 * Checks how answers of saved documents are offered to a new document that shares question names
 * with them. ReusableAnswers matches two lists, FindReuseCandidates picks documents in a folder,
 * LoadReusableAnswers opens one with its password, and WriteReuseFile with ReadReuseFile hands the
 * chosen answers over. The folder tests write real files into a temporary directory seen as C:,
 * where a document and its state file form a pair and LIBRARY\WILL.NAM supplies the question
 * names.
 */
#include "common/reuse.h"

#include <gtest/gtest.h>

#include "common/comvars.h"
#include "tests/support/faulty_host_fs.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using testing::TempDir;

QuestionList List(std::vector<NamedQuestion> questions) {
  // The fingerprint is taken before the vector is moved from; braces evaluate their parts from
  // left to right, which the arguments of a function call would not promise.
  return {QuestionListFingerprint(questions), std::move(questions)};
}

const QuestionList kWill = List({{"sample", 0},
                                 {"client", 2},
                                 {"address", 2},
                                 {"married", 1},
                                 {"children", 5},
                                 {"signdate", 12}});
const QuestionList kLease = List({{"sample", 0},
                                  {"client", 2},
                                  {"address", 2},
                                  {"rent", 13},
                                  {"married", 12},
                                  {"signdate", 12}});

TEST(ReusableAnswers, OnlyNamesOfTheSameEntryWithAnAnswerTheNewPasswordKeeps) {
  const std::vector<std::string> answers = {"", "Ann Lee", "", "Y", "2", "DATE 7July 1, 1984"};
  // "address" is empty, "married" a yes/no answer for a date, "children" not
  // asked, "sample" a notice.
  EXPECT_EQ(ReusableAnswers(kWill, answers, kLease, "pw"),
            (std::vector<ReusedAnswer>{{"client", "Ann Lee"}, {"signdate", "DATE 7July 1, 1984"}}));
  // A number answer goes to any number question, whatever its test.
  EXPECT_EQ(ReusableAnswers(List({{"rent", 5}}), {"850"}, kLease, "pw"),
            (std::vector<ReusedAnswer>{{"rent", "850"}}));
  // A character the new password cannot scramble would make the document unsavable.
  EXPECT_TRUE(ReusableAnswers(kWill, {"", "Ann\xFE"}, kLease, "zzzz").empty());
}

class ReuseFolderTest : public ::testing::Test {
 protected:
  ReuseFolderTest() : dos(DriveMap::Default(temp.path())) {
    temp.MakeDir("LIBRARY");
    KindNames names;
    // Only kWill's list enters WILL.NAM, so a document saved with another list's fingerprint finds
    // no names under this kind.
    names.MakeCurrent(kWill.questions);
    temp.Write("LIBRARY/WILL.NAM", FormatKindNames(names));
  }
  void Save(const std::string& name, const QuestionList& list, const std::string& password,
            std::vector<std::string> answers, std::string segments = "C:\\LIBRARY\\WILL.4") {
    const auto [stateText, documentText] = Pair(list, password, std::move(answers), segments);
    temp.Write(name, documentText);
    // The state file takes the document's name with its last character changed to $, so SMITH.WIL
    // goes with SMITH.WI$.
    temp.Write(name.substr(0, name.size() - 1) + "$", stateText);
  }
  static std::pair<std::string, std::string> Pair(const QuestionList& list,
                                                  const std::string& password,
                                                  std::vector<std::string> answers,
                                                  std::string segments) {
    QuestionStateFile states;
    const int n = static_cast<int>(list.questions.size());
    // The header has to agree with the list: n answers, StateWordCount(n) words and the list's
    // fingerprint, by which its names are found later.
    states.header.answerCount = n;
    states.header.wordCount = StateWordCount(n);
    states.header.fourth = list.fingerprint;
    states.header.segmentTextFile = std::move(segments);
    states.stateWords.assign(static_cast<size_t>(states.header.wordCount), 0);
    return {FormatQuestionStateFile(states),
            FormatDocumentFile({password, std::move(answers)}, "KTR")};
  }
  // Must stay above dos: the constructor gives temp.path() to the drive map, and members are built
  // in the order of their declaration.
  TempDir temp;
  Dos dos;
};

TEST_F(ReuseFolderTest, DocumentsSharingNamesAreOfferedAndOpenOnlyWithTheirPassword) {
  Save("SMITH.WIL", kWill, "SECRET", {"", "Ann Lee", "1 Oak Road", "Y", "2", ""});
  Save("OLD.WIL", List({{"other", 2}}), "SECRET", {"x"});  // a list its kind never had
  // Its segment file points to the kind DEED, for which the library has no names file, so it is no
  // candidate.
  Save("DEED.DEE", kWill, "SECRET", {"", "a", "b", "Y", "2", ""}, "C:\\LIBRARY\\DEED.4");
  Save("NEW.LSE", kLease, "SECRET", {"", "", "", "", "", ""});  // the document being made
  temp.Write("NOTES.TXT", "no document");
  const std::vector<ReuseCandidate> found = FindReuseCandidates(dos, "C:\\", kLease, "C:\\NEW.LSE");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].documentFile, "C:\\SMITH.WIL");
  EXPECT_EQ(found[0].name, "SMITH.WIL");

  EXPECT_FALSE(LoadReusableAnswers(dos, "C:\\SMITH.WIL", "WRONG", "KTR", kLease, "pw"));
  EXPECT_FALSE(LoadReusableAnswers(dos, "C:\\SMITH.WIL", "", "KTR", kLease, "pw"));
  const auto answers = LoadReusableAnswers(dos, "C:\\SMITH.WIL", "SECRET", "KTR", kLease, "pw");
  ASSERT_TRUE(answers);
  EXPECT_EQ(*answers,
            (std::vector<ReusedAnswer>{{"client", "Ann Lee"}, {"address", "1 Oak Road"}}));
  // A document without a password opens with an empty entry.
  Save("OPEN.WIL", kWill, std::string(kNoPasswordPlaceholder), {"", "Bo", "", "N", "0", ""});
  EXPECT_TRUE(LoadReusableAnswers(dos, "C:\\OPEN.WIL", "", "KTR", kLease, "pw"));
}

TEST_F(ReuseFolderTest, AnInterruptedSaveIsFinishedBeforeItsAnswersAreOffered) {
  const std::vector<std::string> before = {"", "Old Name", "", "Y", "2", ""};
  const std::vector<std::string> after = {"", "New Name", "", "Y", "2", ""};
  const auto [stateText, documentText] = Pair(kWill, "SECRET", after, "C:\\LIBRARY\\WILL.4");
  const Dos::FileWrite pair[] = {{"SMITH.WI$", stateText}, {"SMITH.WIL", documentText}};
  bool interrupted = false;
  // Each round repeats the save from the old pair and lets the file system die one step later,
  // until the wanted moment is hit: journal written, document still old. The bound ends the loop
  // if that moment does not come.
  for (int step = 0; !interrupted; ++step) {
    ASSERT_LT(step, 100);
    // LIBRARY stays, since its names file is needed; the rest goes, so that a journal or
    // half-written file of the last round cannot affect this one.
    for (const auto& e : std::filesystem::directory_iterator(temp.path()))
      if (e.path().filename() != "LIBRARY") std::filesystem::remove(e.path());
    Save("SMITH.WIL", kWill, "SECRET", before);
    testing::FaultyHostFileSystem dying;
    dying.KillAfter(step);
    Dos(DriveMap::Default(temp.path()), dying).WriteFilesAtomic(pair);
    // Killed once committed, before the document took its place.
    interrupted =
        temp.Exists(".SMITH.WIL.VDJ") && testing::ReadHostFile(temp / "SMITH.WIL") != documentText;
  }
  // This goes through the working file system. Loading has to complete the save from the journal
  // first, so the new name comes back and the document on disk is the new one too.
  const auto answers = LoadReusableAnswers(dos, "C:\\SMITH.WIL", "SECRET", "KTR", kLease, "pw");
  ASSERT_TRUE(answers);
  EXPECT_EQ(*answers, (std::vector<ReusedAnswer>{{"client", "New Name"}}));
  EXPECT_EQ(testing::ReadHostFile(temp / "SMITH.WIL"), documentText);
}

TEST_F(ReuseFolderTest, TheHandOverReachesOnlyItsDocumentUnderItsPassword) {
  const std::vector<ReusedAnswer> answers = {{"client", "Ann \"Nan\" Lee"}, {"signdate", ""}};
  int error = 0;
  ASSERT_TRUE(WriteReuseFile(dos, "c:\\new.lse", "PW", answers, "KTR", error));
  EXPECT_EQ(temp.Exists("REUSE.$$$"), true);
  // The name was written in lower case and is asked for in upper case, which counts as the same
  // document. The inner quotes and the empty answer must survive as well.
  EXPECT_EQ(ReadReuseFile(dos, "C:\\NEW.LSE", "PW", "KTR"), answers);
  EXPECT_TRUE(ReadReuseFile(dos, "C:\\OTHER.LSE", "PW", "KTR").empty());
  EXPECT_TRUE(ReadReuseFile(dos, "C:\\NEW.LSE", "XX", "KTR").empty());
  // The answers are not there to be read in the file.
  EXPECT_EQ(testing::ReadHostFile(temp / "REUSE.$$$").find("Ann"), std::string::npos);
}

}  // namespace
}  // namespace vd
