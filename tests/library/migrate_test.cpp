// Saved documents brought to their kind's current questions by name: what
// moves, what is kept aside, and what is left as it was with its reason.
#include "library/migrate.h"

#include <gtest/gtest.h>

#include <ctime>

#include <filesystem>
#include <functional>

#include "platform/doclock.h"
#include "tests/library/tool_run.h"
#include "tests/support/faulty_host_fs.h"

namespace vd {
namespace {

using testing::ReadHostFile;
using testing::TempDir;

QuestionList List(std::vector<NamedQuestion> questions) {
  // The fingerprint is computed before the vector is moved away. A braced list evaluates its parts
  // from left to right, which the arguments of an ordinary call would not promise.
  return {QuestionListFingerprint(questions), std::move(questions)};
}

// Each pair is a question's name and its type number, the number TypeConflict compares.
const QuestionList kOld = List({{"client", 2}, {"married", 1}, {"spouse", 2}, {"town", 2}});
// "spouse" removed, "witness" added, "town" moved before "married".
const QuestionList kNew = List({{"client", 2}, {"town", 2}, {"married", 1}, {"witness", 2}});

// Builds the state file of a document saved for the list. codes[0] belongs to question 1, and a
// question beyond the end of codes keeps code 0. The segment file names tie the document to its
// kind, whose names file WILL.NAM is looked for in the same folder.
QuestionStateFile States(const QuestionList& list, std::vector<int> codes) {
  QuestionStateFile states;
  const int n = static_cast<int>(list.questions.size());
  states.header.answerCount = n;
  states.header.wordCount = StateWordCount(n);
  states.header.fourth = list.fingerprint;
  states.header.headerValue2 = 5;
  states.header.segmentTextFile = "C:\\LIBRARY\\WILL.4";
  states.header.segmentTableFile = "C:\\LIBRARY\\WILL.5";
  states.stateWords.assign(static_cast<size_t>(states.header.wordCount), 0);
  // SetQuestionCode counts questions from 1 and writes into words that must already have their
  // size, hence the assign before this loop.
  for (size_t q = 0; q < codes.size(); ++q) {
    SetQuestionCode(states.stateWords, static_cast<int>(q) + 1, codes[q]);
  }
  return states;
}

// Places from kOld to kNew: "client" 1 to 1, "town" 4 to 2, "married" 2 to 3. Two of them changed
// place, so moved is 2; "witness" gets an empty answer and "spouse" leaves with its own.
TEST(MoveAnswers, AnswersAndStatesFollowTheirNames) {
  const DocumentFile document{"pw", {"Ann Lee", "Y", "Bob Lee", "Riverside"}};
  const MovedAnswers moved = MoveAnswers(kOld, kNew, document, States(kOld, {1, 1, 1, 1}));
  EXPECT_EQ(moved.document.answers, (std::vector<std::string>{"Ann Lee", "Riverside", "Y", ""}));
  EXPECT_EQ(moved.document.password, "pw");
  EXPECT_EQ(moved.added, std::vector<std::string>{"witness"});
  ASSERT_EQ(moved.removed.size(), 1u);
  EXPECT_EQ(moved.removed[0], (std::pair<std::string, std::string>{"spouse", "Bob Lee"}));
  EXPECT_EQ(moved.moved, 2);
  const QuestionStateHeader& h = moved.states.header;
  EXPECT_EQ(h.answerCount, 4);
  EXPECT_EQ(h.fourth, kNew.fingerprint);
  EXPECT_EQ(h.segmentTextFile, "C:\\LIBRARY\\WILL.4");
  // The new question starts unasked.
  EXPECT_EQ(moved.states.stateWords, std::vector<uint16_t>{1 | (1 << 2) | (1 << 4)});

  // The names both lists share have the same numbers, so a different order, an added name or a
  // removed one is no conflict. "married" as 1 here and 2 there is one, and its name comes back.
  EXPECT_FALSE(TypeConflict(kOld, kNew));
  EXPECT_EQ(TypeConflict(kOld, List({{"married", 2}})), "married");
}

class MigrateTest : public ::testing::Test {
 protected:
  MigrateTest() {
    temp.MakeDir("LIBRARY");
    KindNames names;
    // The order matters: the list made current last is the one documents are brought to. kOld
    // stays in the names file, so a document carrying its fingerprint can still be matched to its
    // names.
    names.MakeCurrent(kOld.questions);
    names.MakeCurrent(kNew.questions);
    temp.Write("LIBRARY/WILL.NAM", FormatKindNames(names));
  }
  void Save(const std::string& name, const QuestionList& list, const DocumentFile& document,
            QuestionStateFile states) {
    // The list's fingerprint overrides whatever the states carried. A test that needs another one
    // has to write the state file again after Save.
    states.header.fourth = list.fingerprint;
    temp.Write(name, FormatDocumentFile(document, "KTR"));
    // The state file has the document's name with the last character replaced: SMITH.WIL has
    // SMITH.WI$.
    temp.Write(name.substr(0, name.size() - 1) + "$", FormatQuestionStateFile(states));
  }
  // Runs the migration on the real disk with the temporary folder as its drive. Both texts are
  // cleared first, so out and err hold just the latest run. The result is 0 when no document had
  // to be left for a reason, else 1.
  int Migrate(std::vector<std::string> paths) {
    out.clear();
    err.clear();
    return MigrateHostPaths(DriveMap::Default(temp.path()), paths, "KTR", out, err);
  }
  DocumentFile Read(const std::string& name) {
    DocumentFile file;
    int error = 0;
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failure the
    // caller goes on with whatever was parsed.
    EXPECT_TRUE(ParseDocumentFile(ReadHostFile(temp / name), "KTR", file, error)) << name;
    return file;
  }

  TempDir temp;
  std::string out, err;
};

TEST_F(MigrateTest, AFolderIsBroughtUpToDateOnceWithRemovedAnswersKept) {
  const DocumentFile smith{"pw", {"Ann Lee", "Y", "Bob Lee", "Riverside"}};
  Save("SMITH.WIL", kOld, smith, States(kOld, {1, 1, 1, 1}));
  // Up to date already: not touched, not named.
  Save("JONES.WIL", kNew, {"pw", {"Jo", "Town", "N", ""}}, States(kNew, {1, 1, 2, 0}));
  // The bytes are taken before the run, so even a rewrite with equal answers but other bytes would
  // show.
  const std::string jones = ReadHostFile(temp / "JONES.WIL");
  temp.Write("NOTES.TXT", "not a document");

  ASSERT_EQ(Migrate({temp.path()}), 0) << err;
  // The whole output is compared, which also proves that JONES.WIL and NOTES.TXT are not
  // mentioned.
  EXPECT_EQ(out,
            "SMITH.WIL: brought to its kind's questions: added witness; removed spouse "
            "(answers kept in SMITH.WI#); 2 answers moved\n"
            "1 document brought up to date\n");
  EXPECT_EQ(Read("SMITH.WIL").answers, (std::vector<std::string>{"Ann Lee", "Riverside", "Y", ""}));
  EXPECT_EQ(ReadHostFile(temp / "JONES.WIL"), jones);
  // The side file: the password line, then each removed question's name and answer.
  EXPECT_EQ(Read("SMITH.WI#").answers, (std::vector<std::string>{"spouse", "Bob Lee"}));
  const std::string stateFile = ReadHostFile(temp / "SMITH.WI$");
  QuestionStateReader reader(stateFile);
  QuestionStateHeader header;
  ASSERT_TRUE(reader.ReadHeader(header));
  // The new fingerprint in the state file marks the document as current, and this is what the
  // second run goes by.
  EXPECT_EQ(header.fourth, kNew.fingerprint);

  // A second run finds nothing to do.
  ASSERT_EQ(Migrate({temp.path()}), 0);
  EXPECT_EQ(out, "");
}

// An office's folder of many years holds more names than a listing for a menu
// shows: every document in it is brought along, the last one by name too.
TEST_F(MigrateTest, EveryDocumentOfALargeFolderIsBroughtAlong) {
  // The fillers sort before ZZ.WIL, so a listing cut short in name order would lose the one
  // document.
  for (int i = 0; i < 10'000; ++i) temp.Write("A" + std::to_string(i) + ".TXT", "");
  Save("ZZ.WIL", kOld, {"pw", {"Ann Lee", "Y", "Bob Lee", "Riverside"}},
       States(kOld, {1, 1, 1, 1}));
  ASSERT_EQ(Migrate({temp.path()}), 0) << err;
  EXPECT_NE(out.find("ZZ.WIL: brought to its kind's questions"), std::string::npos) << out;
  EXPECT_EQ(Read("ZZ.WIL").answers, (std::vector<std::string>{"Ann Lee", "Riverside", "Y", ""}));
}

// A migration that fails on the disk leaves the document and the file of its
// removed answers as they were: run again, it keeps each answer once.
TEST_F(MigrateTest, AFailingWriteLeavesTheDocumentAndItsRemovedAnswersAsTheyWere) {
  const DocumentFile smith{"pw", {"Ann Lee", "Y", "Bob Lee", "Riverside"}};
  int failures = 0;
  // Each round makes another rename fail, from the first to the sixth, to stop the migration at
  // different steps. A round whose rename is not reached may succeed, so the checks of the
  // untouched files depend on report.failed.
  for (int nth = 1; nth <= 6; ++nth) {
    SCOPED_TRACE(nth);
    Save("SMITH.WIL", kOld, smith, States(kOld, {1, 1, 1, 1}));
    // The side file of the round before has to go, or the check that none exists after a failure
    // would mean nothing.
    std::filesystem::remove(temp / "SMITH.WI#");
    const std::string before = ReadHostFile(temp / "SMITH.WIL");
    testing::FaultyHostFileSystem fs;
    fs.Inject({testing::HostCall::kRename, nth, EIO});
    Dos dos(DriveMap::Default(temp.path()), fs);
    MigrationReport report;
    MigrateDocuments(dos, "C:\\", "KTR", report);
    if (report.failed == 1) {
      ++failures;
      EXPECT_EQ(ReadHostFile(temp / "SMITH.WIL"), before);
      EXPECT_FALSE(temp.Exists("SMITH.WI#"));
    }
    // The run without the fault finishes the work, or finds it done, and in both cases "spouse"
    // must stand in the side file once.
    ASSERT_EQ(Migrate({temp.path()}), 0) << err;
    EXPECT_EQ(Read("SMITH.WI#").answers, (std::vector<std::string>{"spouse", "Bob Lee"}));
  }
  // Guards against a test that passes because no fault ever struck.
  EXPECT_GT(failures, 0);
}

// A document someone is revising on another workstation is left and named;
// the others are migrated and keep no lock of the migration.
TEST_F(MigrateTest, ADocumentInUseIsLeftAndNamed) {
  const DocumentFile smith{"pw", {"Ann Lee", "Y", "Bob Lee", "Riverside"}};
  Save("SMITH.WIL", kOld, smith, States(kOld, {1, 1, 1, 1}));
  Save("JONES.WIL", kOld, smith, States(kOld, {1, 1, 1, 1}));
  const int64_t now = static_cast<int64_t>(time(nullptr));
  // The lock file is the document's name between a dot and .VDL. This one is a minute old by the
  // real clock, so the time in the message varies and the check stops at "since".
  temp.Write(".SMITH.WIL.VDL", FormatDocumentLock({"WS2", "ann", 77, 1, now - 60}));
  const std::string before = ReadHostFile(temp / "SMITH.WIL");
  EXPECT_EQ(Migrate({temp.path()}), 1);
  EXPECT_NE(out.find("SMITH.WIL: left as it is: in use by ann at WS2 since "), std::string::npos)
      << out;
  EXPECT_NE(out.find("JONES.WIL: brought to its kind's questions"), std::string::npos) << out;
  EXPECT_EQ(ReadHostFile(temp / "SMITH.WIL"), before);
  EXPECT_TRUE(temp.Exists(".SMITH.WIL.VDL"));
  EXPECT_FALSE(temp.Exists(".JONES.WIL.VDL"));
}

// Each case saves A.WIL afresh through its lambda, then expects status 1, the exact reason and an
// unchanged document.
TEST_F(MigrateTest, DocumentsThatCannotBeMovedAreLeftWithTheirReason) {
  const struct {
    const char* what;
    std::function<void()> save;
    std::string reason;
  } cases[] = {
      {"a list the names file does not hold",
       [&] {
         Save("A.WIL", List({{"other", 2}}), {"pw", {"x"}}, States(List({{"other", 2}}), {1}));
       },
       "it was saved for questions its kind's names file does not hold"},
      {"saved before names, counts not fitting",
       [&] {
         const QuestionList three = List({{"a", 2}, {"b", 2}, {"c", 2}});
         QuestionStateFile states = States(three, {1, 1, 1});
         Save("A.WIL", three, {"pw", {"x", "y", "z"}}, states);
         // Save received a copy of the states and stamped the fingerprint of the three questions
         // on it. The state file is written again with kNoFingerprint, which leaves just the count
         // to go by, and three does not fit the kind's four.
         states.header.fourth = kNoFingerprint;
         temp.Write("A.WI$", FormatQuestionStateFile(states));
       },
       "it was saved before its kind had names and does not fit its questions"},
      {"a kind without names",
       [&] {
         QuestionStateFile states = States(kOld, {1, 1, 1, 1});
         // The names file is derived from this path: C:\OTHER\DEED.4 leads to C:\OTHER\DEED.NAM,
         // which the fixture does not write.
         states.header.segmentTextFile = "C:\\OTHER\\DEED.4";
         Save("A.WIL", kOld, {"pw", {"a", "b", "c", "d"}}, states);
       },
       "its kind has no names file C:\\OTHER\\DEED.NAM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.save();
    const std::string before = ReadHostFile(temp / "A.WIL");
    EXPECT_EQ(Migrate({temp / "A.WIL"}), 1);
    EXPECT_EQ(out, "A.WIL: left as it is: " + c.reason +
                       "\n0 documents brought up to date, 1 left as they were\n");
    EXPECT_EQ(ReadHostFile(temp / "A.WIL"), before);
  }
  // A path that does not exist is an error of the call and is told on err, not as a document left
  // on out.
  EXPECT_EQ(Migrate({temp / "MISSING.WIL"}), 1);
  EXPECT_EQ(err, temp / "MISSING.WIL" + ": no such folder or document\n");
}

}  // namespace
}  // namespace vd
