#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/answerset.h"
#include "common/reuse.h"
#include "interview/answerfile.h"
#include "tests/interview/engine_fixture.h"
#include "tests/support/faulty_host_fs.h"
#include "toolkit/encrypt.h"

namespace vd {
namespace {

using testing::EngineTest;
using testing::ReadHostFile;
using testing::ScriptedScreens;

std::string Scrambled(std::string text, std::string_view key) {
  Scramble(text, key);
  return text;
}

std::vector<std::string> HostNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class AnswerFileTest : public EngineTest {
 protected:
  // Married, no children: question 4 skipped.
  void Answer() {
    LoadFixture();
    ScriptedScreens screens;
    screens.Next("Y").Next("Ann \"Nan\" Lee").Next("N").Next();
    ASSERT_EQ(RunQuestionLoop(*interview, screens), InterviewEnd::kSaveAndContinue);
    interview->state.answers[2] = "Ann 'Nan'\rLee";
  }
};

TEST_F(AnswerFileTest, ExactFileForms) {
  Answer();
  ASSERT_FALSE(SaveAnswerSet(*interview));
  // 6 rows, M 1, N 5, 1, header value 2 of 5 in zones of 14; the names of
  // DataFile4 and DataFile5; states 1, 1, 2, 0, 1 as one word, no line end.
  EXPECT_EQ(ReadHostFile(temp / "SMITH.WI$"),
            " 6 " + std::string(11, ' ') + " 1 " + std::string(11, ' ') + " 5 " +
                std::string(11, ' ') + " 1 " + std::string(11, ' ') + " 5 \r\n" +
                "\"C:\\DATA\\WILL.4\",\"C:\\DATA\\WILL.5\"\r\n"
                " 293 ");
  EXPECT_EQ(ReadHostFile(temp / "SMITH.WIL"),
            "\"" + Scrambled("secret", "KTR") + "\"\r\n\"" + Scrambled("Y", "secret") + "\"\r\n\"" +
                Scrambled("Ann 'Nan'\rLee", "secret") + "\"\r\n\"" + Scrambled("N", "secret") +
                "\"\r\n\"\"\r\n\"\"\r\n");
  EXPECT_EQ(HostNames(temp.path()), (std::vector<std::string>{"DATA", "SMITH.WI$", "SMITH.WIL"}));
}

TEST(AnswerSetForm, NegativeStateWordAndPrintZonesOfTwentyQuestions) {
  Dos dos(DriveMap::Default("/nonexistent"));
  CommonVars vars = testing::FixtureVars();
  Interview interview(dos, vars, "KTR");
  interview.documentPassword = "pw";
  interview.data.count = 20;
  interview.data.wordCount = 3;
  interview.data.headerValue2 = 5;
  interview.state.SetState(8, 2);   // bit 15 of word 1
  interview.state.SetState(17, 1);  // word 3
  InterviewFailure failure{InterviewStep::kWriteDocumentFile, 0, {}};
  const std::optional<AnswerSetFiles> files = FormatAnswerSet(interview, failure);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->questionStateFile.substr(0, 61),
            " 6 " + std::string(11, ' ') + " 3 " + std::string(11, ' ') + " 20 " +
                std::string(10, ' ') + " 1 " + std::string(11, ' ') + " 5 \r\n");
  EXPECT_TRUE(files->questionStateFile.ends_with("\r\n-32768  0  1 "));
  // The document program's reader gives the same bits back.
  QuestionStateReader reader(files->questionStateFile);
  QuestionStateHeader header;
  std::vector<uint16_t> words;
  ASSERT_TRUE(reader.ReadHeader(header));
  ASSERT_TRUE(reader.ReadStateWords(header.wordCount, words));
  EXPECT_EQ(words, (std::vector<uint16_t>{0x8000, 0, 1}));
  EXPECT_EQ(std::count(files->documentFile.begin(), files->documentFile.end(), '\n'), 21);

  // An answer the password cannot scramble would not read back: refused.
  interview.state.answers[3] = "\xFF";
  EXPECT_FALSE(FormatAnswerSet(interview, failure));
  EXPECT_EQ(failure.step, InterviewStep::kWriteDocumentFile);
  EXPECT_EQ(failure.reason, "C:\\SMITH.WIL: an answer holds a character that cannot be stored");
}

TEST_F(AnswerFileTest, LoadAnswersReadsWhatWasSaved) {
  Answer();
  ASSERT_FALSE(SaveAnswerSet(*interview));
  Interview again(*dos, testing::FixtureVars(), "KTR");
  ASSERT_FALSE(LoadAnswers(again));
  EXPECT_EQ(again.documentPassword, "secret");
  EXPECT_EQ(again.state.answers[1], "Y");
  EXPECT_EQ(again.state.answers[2], "Ann 'Nan'\rLee");
  EXPECT_EQ(again.state.answers[3], "N");
  EXPECT_EQ(again.state.answers[6], "");

  // A new interview does not read the file; a missing file is a new document.
  Interview fresh(*dos, testing::FixtureVars(), "KTR");
  fresh.vars.newInterviewFlag = 1;
  ASSERT_FALSE(LoadAnswers(fresh));
  EXPECT_EQ(fresh.state.answers[1], "");
  fresh.vars.newInterviewFlag = 0;
  fresh.vars.documentFile = "C:\\NEW.WIL";
  ASSERT_FALSE(LoadAnswers(fresh));
  EXPECT_EQ(fresh.state.answers[1], "");

  // No password: no key for the answers, and none to save them with again;
  // refused whether or not answers follow.
  for (const char* broken : {"\"\"\r\n\"x\"\r\n", "\"\"\r\n", "\"\""}) {
    SCOPED_TRACE(broken);
    temp.Write("BROKEN.WIL", broken);
    fresh.vars.documentFile = "C:\\BROKEN.WIL";
    const std::optional<InterviewFailure> failure = LoadAnswers(fresh);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, InterviewStep::kReadDocumentFile);
    EXPECT_EQ(failure->error, kErrorEmptyPassword);
  }
}

// A failure while the pair is written keeps the old pair, both files matching,
// and leaves no temporary file.
TEST_F(AnswerFileTest, FailedSaveKeepsTheOldPair) {
  Answer();
  temp.Write("SMITH.WIL", "old document");
  temp.Write("SMITH.WI$", "old states");
  const std::vector<std::string> before = HostNames(temp.path());

  // The disk fills while the document file is written, after the state file:
  // the state file fits in 120 bytes, the document file does not.
  interview->state.answers[5] = std::string(200, 'x');
  const std::optional<InterviewFailure> full =
      testing::WithFileSizeLimit(120, [&] { return SaveAnswerSet(*interview); });
  ASSERT_TRUE(full);
  EXPECT_EQ(full->step, InterviewStep::kWriteDocumentFile);
  EXPECT_EQ(full->error, errnum::kDiskFull);
  EXPECT_EQ(ReadHostFile(temp / "SMITH.WIL"), "old document");
  EXPECT_EQ(ReadHostFile(temp / "SMITH.WI$"), "old states");
  EXPECT_EQ(HostNames(temp.path()), before);

  // A document file that may not be replaced: the state file is not replaced either.
  chmod((temp / "SMITH.WIL").c_str(), 0444);
  const std::optional<InterviewFailure> locked = SaveAnswerSet(*interview);
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->error, errnum::kPathFileAccessError);
  EXPECT_EQ(ReadHostFile(temp / "SMITH.WI$"), "old states");
  EXPECT_EQ(HostNames(temp.path()), before);
}

// A save cut short between the two renames (the state file new, the document
// file old): the next interview finishes it before it reads, and sees the new
// answers with their own state file.
TEST_F(AnswerFileTest, AnInterruptedSaveIsFinishedBeforeTheAnswersAreRead) {
  Answer();
  ASSERT_FALSE(SaveAnswerSet(*interview));
  const std::string oldStates = ReadHostFile(temp / "SMITH.WI$");
  testing::FaultyHostFileSystem dying;
  dying.Inject({testing::HostCall::kRename, 3, EIO, false, 10});  // the document's, and its retry
  Dos dyingDos(DriveMap::Default(temp.path()), dying);
  Interview revised(dyingDos, testing::FixtureVars(), "KTR");
  revised.data = interview->data;
  revised.state = interview->state;
  revised.documentPassword = "secret";
  revised.state.answers[1] = "N";
  revised.state.answers[2] = "Bo";
  revised.state.stateWords[0] = 2;  // question 1 answered No
  ASSERT_TRUE(SaveAnswerSet(revised));
  EXPECT_NE(ReadHostFile(temp / "SMITH.WI$"), oldStates);  // the mix a reader would take

  Interview again(*dos, testing::FixtureVars(), "KTR");
  ASSERT_FALSE(LoadAnswers(again));
  EXPECT_EQ(again.state.answers[1], "N");
  EXPECT_EQ(again.state.answers[2], "Bo");
  EXPECT_TRUE(ReadHostFile(temp / "SMITH.WI$").ends_with("\r\n 2 "));
  EXPECT_EQ(HostNames(temp.path()), (std::vector<std::string>{"DATA", "SMITH.WI$", "SMITH.WIL"}));
}

// A link to nothing as the document would run the interview and lose every
// answer at the save: refused before the first question, naming the file.
TEST_F(AnswerFileTest, ADanglingLinkAsTheDocumentIsRefusedAtOnce) {
  std::filesystem::create_symlink(temp / "GONE.WIL", temp / "SMITH.WIL");
  const std::optional<InterviewFailure> failure = LoadAnswers(*interview);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, InterviewStep::kOpenDocumentFile);
  EXPECT_EQ(failure->error, errnum::kPathFileAccessError);
  EXPECT_EQ(failure->reason, "C:\\SMITH.WIL: a link to a file that does not exist");
}

TEST_F(AnswerFileTest, WriteProtectedDirectoryKeepsTheOldPair) {
  if (testing::RunningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
  Answer();
  temp.Write("SMITH.WIL", "old document");
  temp.Write("SMITH.WI$", "old states");
  chmod(temp.path().c_str(), 0555);
  const std::optional<InterviewFailure> failure = SaveAnswerSet(*interview);
  chmod(temp.path().c_str(), 0755);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, InterviewStep::kWriteQuestionStateFile);
  EXPECT_EQ(ReadHostFile(temp / "SMITH.WIL"), "old document");
  EXPECT_EQ(ReadHostFile(temp / "SMITH.WI$"), "old states");
  EXPECT_EQ(HostNames(temp.path()), (std::vector<std::string>{"DATA", "SMITH.WI$", "SMITH.WIL"}));
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

std::vector<NamedQuestion> FiveQuestions(std::string_view second) {
  return {{"married", 1}, {std::string(second), 2}, {"kids", 1}, {"count", 5}, {"end", 11}};
}

void WriteNames(testing::TempDir& temp, const std::vector<NamedQuestion>& questions) {
  KindNames names;
  names.MakeCurrent(questions);
  temp.Write("DATA/WILL.NAM", FormatKindNames(names));
}

// A revised document is read only when it fits the kind: its answer and state
// counts, and where the kind has names, the fingerprint it was saved with.
TEST_F(AnswerFileTest, RevisedDocumentMustFitItsKind) {
  WriteNames(temp, FiveQuestions("spouse"));
  Answer();
  ASSERT_FALSE(LoadKindNames(*interview));
  ASSERT_FALSE(SaveAnswerSet(*interview));
  const int saved = QuestionListFingerprint(FiveQuestions("spouse"));
  const std::string states = ReadHostFile(temp / "SMITH.WI$");
  QuestionStateReader reader(states);
  QuestionStateHeader header;
  ASSERT_TRUE(reader.ReadHeader(header));
  EXPECT_EQ(header.fourth, saved);

  const auto check = [&]() -> std::optional<InterviewFailure> {
    Interview again(*dos, testing::FixtureVars(), "KTR");
    EXPECT_FALSE(LoadAnswers(again));
    EXPECT_FALSE(LoadQuestionFiles(*dos, again.vars, again.data, {}));
    if (auto failure = LoadKindNames(again)) return failure;
    return CheckStoredDocument(again);
  };
  EXPECT_FALSE(check());

  // The same count of questions under another list: the fingerprint tells.
  WriteNames(temp, FiveQuestions("partner"));
  std::optional<InterviewFailure> failure = check();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, InterviewStep::kReadQuestionStateFile);
  EXPECT_EQ(failure->reason,
            "C:\\SMITH.WIL does not fit its kind's questions. Bring it up to date with: "
            "verdano-lib migrate SMITH.WIL");

  // Without names only the counts are checked; a document of four answers fails them.
  std::filesystem::remove(temp / "DATA/WILL.NAM");
  EXPECT_FALSE(check());
  const std::string document = ReadHostFile(temp / "SMITH.WIL");
  temp.Write("SMITH.WIL", document.substr(0, document.rfind("\"\"\r\n")));
  failure = check();
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->reason.starts_with("C:\\SMITH.WIL does not fit")) << failure->reason;

  // A names file of other questions than the data files is refused by name.
  WriteNames(temp, {{"only", 1}});
  failure = check();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, InterviewStep::kReadKindNames);
  EXPECT_EQ(failure->reason, "C:\\DATA\\WILL.NAM: its questions are not those of C:\\DATA\\WILL.2");
}

// A new document starts from the answers handed over for it, each in the
// entry of its question's name; the hand-over is used once.
TEST_F(AnswerFileTest, ReusedAnswersStandReadyByName) {
  WriteNames(temp, FiveQuestions("spouse"));
  LoadFixture();
  ASSERT_FALSE(LoadKindNames(*interview));
  int error = 0;
  ASSERT_TRUE(WriteReuseFile(*dos, "C:\\SMITH.WIL", "secret",
                             {{"spouse", "Bob Lee"}, {"married", "Y"}, {"unknown", "x"}}, "KTR",
                             error));
  TakeReusedAnswers(*interview);
  EXPECT_EQ(interview->state.answers[1], "Y");
  EXPECT_EQ(interview->state.answers[2], "Bob Lee");
  EXPECT_EQ(interview->state.answers[3], "");
  EXPECT_FALSE(temp.Exists("REUSE.$$$"));

  // A text longer than its question takes is not offered.
  interview->data.compareValues[1] = "5";
  interview->state.answers[2].clear();
  ASSERT_TRUE(
      WriteReuseFile(*dos, "C:\\SMITH.WIL", "secret", {{"spouse", "Bob Lee"}}, "KTR", error));
  TakeReusedAnswers(*interview);
  EXPECT_EQ(interview->state.answers[2], "");
  interview->data.compareValues[1] = "0";
  interview->state.answers[2] = "Bob Lee";

  // Written for another document (by another workstation sharing the office):
  // not taken, and left for that document's interview; one nobody can read goes.
  ASSERT_TRUE(WriteReuseFile(*dos, "C:\\JONES.WIL", "secret", {{"spouse", "Al"}}, "KTR", error));
  TakeReusedAnswers(*interview);
  EXPECT_EQ(interview->state.answers[2], "Bob Lee");
  EXPECT_TRUE(temp.Exists("REUSE.$$$"));
  temp.Write("REUSE.$$$", "cut short");
  TakeReusedAnswers(*interview);
  EXPECT_FALSE(temp.Exists("REUSE.$$$"));
}

}  // namespace
}  // namespace vd
