#pragma once
// The interview engine's world for one test: a temporary C: drive holding the
// fixture interview under C:\DATA, and screens that answer from a script.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interview/answerfile.h"
#include "interview/driver.h"
#include "tests/support/temp_dir.h"

namespace vd::testing {

inline std::string FixturePath(const std::string& name) {
  const char* root = std::getenv("VERDANO_TEST_DATA");
  return std::string(root != nullptr ? root : ".") + "/fixtures/" + name;
}

// The fixture interview: 1 married? (yes/no), 2 spouse's name (text, asked
// when 1 is Yes), 3 children? (yes/no), 4 how many (number > 2, asked when 3 is
// Yes), 5 a closing statement asked by row 1 (1 Yes) or row 2 (1 No).
inline CommonVars FixtureVars() {
  CommonVars vars;
  vars.documentTitle = "Last Will";
  vars.dataFiles = {"C:\\DATA\\WILL.1", "C:\\DATA\\WILL.2", "C:\\DATA\\WILL.3", "C:\\DATA\\WILL.4",
                    "C:\\DATA\\WILL.5"};
  vars.helpFile = "C:\\DATA\\WILL.HLP";
  vars.helpIndexFile = "C:\\DATA\\WILL.HLX";
  vars.hintFile = "C:\\DATA\\WILL.HNT";
  vars.hintIndexFile = "C:\\DATA\\WILL.HNX";
  vars.documentFile = "C:\\SMITH.WIL";
  vars.installType = 1;
  return vars;
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    temp.MakeDir("DATA");
    for (const char* name :
         {"WILL.1", "WILL.2", "WILL.3", "WILL.HLP", "WILL.HLX", "WILL.HNT", "WILL.HNX"}) {
      std::filesystem::copy_file(FixturePath(name), temp / (std::string("DATA/") + name));
    }
    dos = std::make_unique<Dos>(DriveMap::Default(temp.path()));
    interview = std::make_unique<Interview>(*dos, FixtureVars(), "KTR");
    interview->documentPassword = "secret";
  }

  void LoadFixture() {
    ASSERT_FALSE(LoadQuestionFiles(*dos, interview->vars, interview->data, {}));
  }

  TempDir temp;
  std::unique_ptr<Dos> dos;
  std::unique_ptr<Interview> interview;
};

// Answers from a script, recording what was asked. Past the end of the script
// every question is left through the exit warning, so that a wrong path ends.
class ScriptedScreens final : public InterviewScreens {
 public:
  Entry AskQuestion(const QuestionPrompt& prompt) override {
    prompts.push_back(prompt);
    asked.push_back(prompt.number);
    if (entries.empty()) {
      ADD_FAILURE() << "no scripted entry for question " << prompt.number;
      return {EntryEnd::kExitRequest, {}};
    }
    Entry entry = entries.front();
    entries.pop_front();
    return entry;
  }
  void ShowProblem(std::string_view message) override { problems.emplace_back(message); }
  bool ExitWarning(ExitCause cause) override {
    exitCauses.push_back(cause);
    if (exitAnswers.empty()) return true;
    const bool yes = exitAnswers.front();
    exitAnswers.pop_front();
    return yes;
  }
  void SearchingForNextQuestion() override { ++searches; }

  ScriptedScreens& Next(std::string answer = {}) {
    entries.push_back({EntryEnd::kNext, std::move(answer)});
    return *this;
  }
  ScriptedScreens& Prior() {
    entries.push_back({EntryEnd::kPrior, {}});
    return *this;
  }
  // Prior on question 1 opens the exit warning.
  ScriptedScreens& PriorOnFirst(bool yes) {
    exitAnswers.push_back(yes);
    return Prior();
  }
  ScriptedScreens& ExitRequest(bool yes) {
    entries.push_back({EntryEnd::kExitRequest, {}});
    exitAnswers.push_back(yes);
    return *this;
  }

  std::deque<Entry> entries;
  std::deque<bool> exitAnswers;
  std::vector<QuestionPrompt> prompts;
  std::vector<int> asked;
  std::vector<std::string> problems;
  std::vector<ExitCause> exitCauses;
  int searches = 0;
};

}  // namespace vd::testing
