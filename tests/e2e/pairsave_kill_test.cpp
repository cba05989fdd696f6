// The answer pair's save in the real interview program, killed with SIGKILL at a
// random one of its file calls (a preloaded library counts them): whatever the
// step, the next reader finds the old pair or the new pair whole, and nothing of
// the dead save left in the folder. VERDANO_KILL_RUNS sets the number of runs
// (a few by default), VERDANO_KILL_SEED the random seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "common/answerset.h"
#include "common/comvars.h"
#include "platform/hostfile.h"
#include "platform/input_event.h"
#include "tests/e2e/interview_files.h"
#include "tests/e2e/office.h"
#include "tests/e2e/pty_session.h"

namespace vd::e2e {
namespace {

int EnvNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

class PairSaveKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteOneQuestionInterview(dir, "DATA/LEASE.", "LEASE.");
    CommonVars vars;
    vars.documentTitle = "Lease";
    for (int k = 0; k < 5; ++k)
      vars.dataFiles[static_cast<size_t>(k)] = "C:\\DATA\\LEASE." + std::to_string(k + 1);
    vars.hintFile = "C:\\LEASE.HNT";
    vars.hintIndexFile = "C:\\LEASE.HNX";
    vars.helpFile = "C:\\LEASE.HLP";
    vars.helpIndexFile = "C:\\LEASE.HLX";
    vars.documentFile = "C:\\DOCS\\SMITH.LSE";
    vars.fileSpec = "*.LSE";
    ASSERT_TRUE(ScramblePassword("A", "KTR", vars.documentPassword));
    vars.displayType = 1;
    vars.installType = 1;
    dir.Write("COMVAR.$$$", FormatCommonVars(vars));
    WriteInstalledConfig(dir, "C:\\DATA\\");
    // The old pair reads as the same answers but differs from what the save
    // writes in the bytes of both files: another header value, and the answer
    // written without its quotes.
    QuestionStateFile states;
    states.header.wordCount = 1;
    states.header.answerCount = 1;
    states.header.headerValue2 = 7;
    states.header.segmentTextFile = "C:\\DATA\\LEASE.4";
    states.header.segmentTableFile = "C:\\DATA\\LEASE.5";
    states.stateWords = {1};
    oldState = FormatQuestionStateFile(states);
    oldDocument = FormatDocumentFile({"A", {"Y"}}, "KTR");
    const size_t answer = oldDocument.find("\r\n") + 2;
    oldDocument.erase(oldDocument.size() - 3, 1).erase(answer, 1);
  }

  void RestoreOldPair() {
    std::filesystem::remove_all(dir.path() + "/DOCS");
    dir.Write("DOCS/SMITH.LS$", oldState);
    dir.Write("DOCS/SMITH.LSE", oldDocument);
  }

  // One revision: the stored Yes kept, the last question passed, the pair
  // saved; returns once the program died or the document program has started.
  void Revise(const std::string& killAt) {
    PtySession session;
    const Environment env = {{"LD_PRELOAD", VD_E2E_KILL_SHIM},
                             {"VD_KILL_PROGRAM", "verdano-interview"},
                             {"VD_KILL_MATCH", dir.path() + "/DOCS"},
                             {"VD_KILL_AT", killAt},
                             {"VD_KILL_COUNT", dir.path() + "/calls"}};
    ASSERT_TRUE(session.Start(InterviewPath(), dir.path(), env));
    // A kill while the document's lock is taken ends the program before it asks.
    if (!session.WaitFor(
            [&] {
              return session.Text(4, 4, 25) == "Is the lease for a house?" &&
                     session.Text(25, 73, 7) == "F1=Help";
            },
            "the question") &&
        !session.Running()) {
      return;
    }
    session.SendKey(key::kEnter);
    // A kill ends the wait early; either way the save is over.
    (void)session.WaitFor(
        [&] {
          const std::string screen = session.ScreenDump();
          return screen.find("Esc=Cancel and Return to Menu") != std::string::npos ||
                 screen.find("Unable to") != std::string::npos;
        },
        "the document program");
  }

  // What the next reader sees.
  std::string Outcome() {
    int error = 0;
    if (!FinishHostFileSet(dir.path() + "/DOCS/SMITH.LSE", error))
      return "unfinished (" + std::to_string(error) + ")";
    const std::string state = dir.Read("DOCS/SMITH.LS$");
    const std::string document = dir.Read("DOCS/SMITH.LSE");
    if (state == oldState && document == oldDocument) return "old";
    if (state == newState && document == newDocument) return "new";
    return "MIXED: " + state + " / " + document;
  }

  // Files of the folder other than the pair and the document program's own.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/DOCS")) {
      const std::string name = e.path().filename().string();
      // The lock of a killed program stays, stale, until the next one takes it.
      if (name != "SMITH.LS$" && name != "SMITH.LSE" && name != "SMITH.LST" &&
          name != ".SMITH.LSE.VDL")
        names.push_back(name);
    }
    return names;
  }

  ScratchDir dir;
  std::string oldState, oldDocument, newState, newDocument;
};

TEST_F(PairSaveKillTest, AKillAtAnyFileCallOfTheSaveLeavesTheOldOrTheNewPairWhole) {
  // A run that only counts: how many file calls the save makes, and the new pair.
  RestoreOldPair();
  Revise("0");
  const int calls = std::atoi(dir.Read("calls").c_str());
  ASSERT_GE(calls, 6) << "the preloaded library saw the save";
  newState = dir.Read("DOCS/SMITH.LS$");
  newDocument = dir.Read("DOCS/SMITH.LSE");
  ASSERT_NE(newState, oldState);
  ASSERT_NE(newDocument, oldDocument);

  const int runs = EnvNumber("VERDANO_KILL_RUNS", 6);
  const unsigned seed =
      static_cast<unsigned>(EnvNumber("VERDANO_KILL_SEED", std::random_device{}()));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> step(1, calls);
  std::map<std::string, int> outcomes;
  std::map<int, std::string> seenAt;
  for (int run = 0; run < runs; ++run) {
    const int at = step(random);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run) +
                 ", killed at call " + std::to_string(at) + " of " + std::to_string(calls));
    RestoreOldPair();
    std::filesystem::remove(dir.path() + "/calls");
    Revise(std::to_string(at));
    const std::string outcome = Outcome();
    EXPECT_TRUE(outcome == "old" || outcome == "new") << outcome;
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    ++outcomes[outcome];
    seenAt[at] = outcome;
    if (::testing::Test::HasFailure()) break;
  }
  std::string figures = std::to_string(runs) + " runs (seed " + std::to_string(seed) + ", " +
                        std::to_string(calls) + " file calls a save):";
  for (const auto& [outcome, count] : outcomes)
    figures += " " + outcome + " " + std::to_string(count);
  figures += "; by call:";
  for (const auto& [at, outcome] : seenAt) figures += " " + std::to_string(at) + "=" + outcome;
  std::cout << figures << "\n";
  RecordProperty("figures", figures);
}

// A link to nothing as the document: refused, naming it, before the first
// question, where the interview once asked every question and lost the answers
// at the save.
TEST_F(PairSaveKillTest, ADanglingLinkAsTheDocumentIsRefusedBeforeTheFirstQuestion) {
  std::filesystem::create_directories(dir.path() + "/DOCS");
  std::filesystem::create_symlink(dir.path() + "/DOCS/GONE.LSE", dir.path() + "/DOCS/SMITH.LSE");
  PtySession session;
  ASSERT_TRUE(session.Start(InterviewPath(), dir.path()));
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.ScreenDump().find("a link to a file that does not exist") !=
               std::string::npos;
      },
      "the refusal"));
  EXPECT_EQ(session.ScreenDump().find("Is the lease for a house?"), std::string::npos);
}

}  // namespace
}  // namespace vd::e2e
