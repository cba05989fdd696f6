#pragma once
// The interview program's question screens over the fixture interview, on the
// headless backend: the screens as they were at every wait for input.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interview/screens.h"
#include "tests/interview/engine_fixture.h"
#include "tests/support/program_fixture.h"

namespace vd::testing {

// The fixture interview of the engine's tests, on the interview program's screens.
class QuestionScreenTest : public ProgramTest {
 protected:
  QuestionScreenTest() {
    std::filesystem::create_directories(Dir() / "DATA");
    for (const char* name :
         {"WILL.1", "WILL.2", "WILL.3", "WILL.HLP", "WILL.HLX", "WILL.HNT", "WILL.HNX"}) {
      std::filesystem::copy_file(FixturePath(name), Dir() / "DATA" / name);
    }
    session.vars = FixtureVars();
    session.colors = InterviewColorScheme(1);
    session.documentPassword = "secret";
    interview.documentPassword = "secret";
    EXPECT_FALSE(LoadQuestionFiles(platform.dos, interview.vars, interview.data, {}));
  }

  // The screen at the first wait whose row `row` holds `text` at `col`.
  const ScreenBuffer* WaitShowing(int row, int col, const std::string& text) const {
    for (const ScreenBuffer& s : terminal.screens) {
      if (RowText(s, row, col, static_cast<int>(text.size())) == text) return &s;
    }
    return nullptr;
  }

  // A question's first key comes after the screen drops keys typed ahead.
  void FirstKey(int code) { terminal.headless.Key(code, 0, 1); }
  void FirstText(const std::string& text) {
    FirstKey(static_cast<unsigned char>(text[0]));
    terminal.headless.Type(text.substr(1));
  }

  // Lines 1 to 5 of an answer typed as l1 to l5, the cursor left at the start of line 6.
  void TypeFiveLines() {
    for (int line = 1; line <= 5; ++line) {
      terminal.headless.Type("l" + std::to_string(line));
      terminal.headless.Key(key::kDown);
      terminal.headless.Key(key::kHome);
    }
  }
  // Question q as the loop would ask it, with `text` and the kind of `type`.
  QuestionPrompt Prompt(int q, int type, std::string text) {
    interview.state.current = q;
    QuestionPrompt prompt;
    prompt.number = q;
    prompt.type = type;
    prompt.kind = KindOfType(type);
    prompt.text = std::move(text);
    prompt.status = QuestionStatusText(q, prompt.kind);
    return prompt;
  }

  InterviewProgram session{platform, "KTR"};
  Interview interview{platform.dos, FixtureVars(), "KTR"};
  QuestionScreen screens{session, interview};
};

}  // namespace vd::testing
