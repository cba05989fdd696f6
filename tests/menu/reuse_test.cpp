// The offer to start a new document from the answers of another, on the
// headless backend: the list, the chosen document's own password, and the
// hand-over file it leaves for the interview.

#include <filesystem>

#include "common/reuse.h"
#include "tests/menu/menu_fixture.h"

namespace vd {
namespace {

QuestionList List(std::vector<NamedQuestion> questions) {
  return {QuestionListFingerprint(questions), std::move(questions)};
}

const QuestionList kWill = List({{"client", 2}, {"married", 1}});
const QuestionList kLease = List({{"client", 2}, {"rent", 13}});

class ReuseOfferTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    std::filesystem::create_directories(root / "DATA");
    for (const auto& [name, list] :
         {std::pair{"DATA/WILL.NAM", kWill}, {"DATA/LEASE.NAM", kLease}}) {
      KindNames names;
      names.MakeCurrent(list.questions);
      std::ofstream(root / name, std::ios::binary) << FormatKindNames(names);
    }
    QuestionStateFile states;
    states.header.answerCount = 2;
    states.header.wordCount = 1;
    states.header.fourth = kWill.fingerprint;
    states.header.segmentTextFile = "C:\\DATA\\WILL.4";
    states.stateWords = {5};
    std::ofstream(root / "SMITH.WI$", std::ios::binary) << FormatQuestionStateFile(states);
    std::ofstream(root / "SMITH.WIL", std::ios::binary)
        << FormatDocumentFile({"SECRET", {"Ann Lee", "Y"}}, "KTR");
    std::ofstream(root / "REUSE.$$$", std::ios::binary) << "from an earlier run";
    program->config.dataPath = "C:\\DATA\\";
    program->config.helpPath = "C:\\DATA\\";
    program->baseName = "LEASE.";
    program->documentFile = "C:\\NEW.LSE";
    program->documentPassword = "PW";
  }
  std::vector<ReusedAnswer> HandedOver() {
    return ReadReuseFile(platform->dos, "C:\\NEW.LSE", "PW", "KTR");
  }
};

TEST_F(ReuseOfferTest, TheChosenDocumentsAnswersGoOverUnderItsOwnPassword) {
  terminal.Key(key::kDown);
  terminal.Key(key::kEnter);
  terminal.Type("wrong");
  terminal.Key(key::kEnter);
  // After the refusal the list comes back with the document chosen before.
  KeyLater(key::kEnter, 3000);
  terminal.Type("secret");
  terminal.Key(key::kEnter);
  menu->OfferReuse(true);
  EXPECT_TRUE(SawSomewhere("Reuse answers from an existing document?"));
  EXPECT_TRUE(SawSomewhere("Start empty"));
  EXPECT_TRUE(SawSomewhere("SMITH.WIL"));
  EXPECT_TRUE(SawSomewhere("Enter the password of SMITH.WIL."));
  EXPECT_TRUE(SawSomewhere("* Invalid password *"));
  EXPECT_EQ(terminal.BeepCount(), 1);
  EXPECT_EQ(HandedOver(), (std::vector<ReusedAnswer>{{"client", "Ann Lee"}}));
  EXPECT_FALSE(program->windows.IsOpen(main_window::kReuseList));
  EXPECT_FALSE(program->windows.IsOpen(main_window::kReusePassword));
}

// The office's workstations share REUSE.$$$: one written for another document
// waits there for that document's interview, an earlier run's for this one goes.
TEST_F(ReuseOfferTest, AnotherDocumentsHandOverIsLeftForItsInterview) {
  int error = 0;
  ASSERT_TRUE(WriteReuseFile(platform->dos, "C:\\OTHER.WIL", "QQ", {{"client", "Al"}}, "KTR",
                             error));
  terminal.Key(key::kEsc);
  menu->OfferReuse(true);
  EXPECT_EQ(ReadReuseFile(platform->dos, "C:\\OTHER.WIL", "QQ", "KTR"),
            (std::vector<ReusedAnswer>{{"client", "Al"}}));
  ASSERT_TRUE(
      WriteReuseFile(platform->dos, "C:\\NEW.LSE", "OLD", {{"client", "Al"}}, "KTR", error));
  menu->OfferReuse(false);
  EXPECT_FALSE(std::filesystem::exists(root / "REUSE.$$$"));
}

TEST_F(ReuseOfferTest, EscapeOrStartEmptyHandsNothingOver) {
  for (const int key : {key::kEsc, key::kEnter}) {  // Enter on "Start empty"
    terminal.Key(key);
    menu->OfferReuse(true);
    EXPECT_TRUE(SawSomewhere("Reuse answers from an existing document?"));
    EXPECT_FALSE(std::filesystem::exists(root / "REUSE.$$$"));
    std::ofstream(root / "REUSE.$$$", std::ios::binary) << "from an earlier run";
  }
  // Revising or printing offers nothing and removes what an earlier run left.
  recorder.screens.clear();
  menu->OfferReuse(false);
  EXPECT_FALSE(std::filesystem::exists(root / "REUSE.$$$"));
  EXPECT_FALSE(SawSomewhere("Reuse answers"));
  // Nor does a kind without names, or one whose names no document shares.
  std::filesystem::remove(root / "DATA/LEASE.NAM");
  menu->OfferReuse(true);
  EXPECT_FALSE(SawSomewhere("Reuse answers"));
}

}  // namespace
}  // namespace vd
