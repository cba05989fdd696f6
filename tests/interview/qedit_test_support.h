#pragma once
// A headless editor session driven as the interview drives it: action 1, then
// action-3 calls in a loop, the keys the interview takes itself recorded and not
// passed back.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "interview/qedit.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/recording_terminal.h"
#include "tests/support/screen_text.h"

namespace vd::qedit_test {

using testing::RecordingTerminal;
using testing::RowText;

using Lines = std::vector<std::string>;

// A list of n lines beginning with `first`.
inline Lines Sized(Lines first, size_t n = 6) {
  first.resize(n);
  return first;
}

class EditorSession : public ::testing::Test {
 protected:
  FakeClock clock{1000};
  HeadlessTerminal terminal{clock};
  RecordingTerminal recorder{terminal, RecordingTerminal::Keep::kNone};
  Platform platform{recorder, clock, DriveMap::Default("/")};
  Screen& screen = platform.screen;
  QEdit editor{platform};
  std::vector<std::string> lines = std::vector<std::string>(6);
  EditorParams params;
  std::string key;
  int action = kEditSetUp;
  std::vector<int> callerKeys;  // keys the caller acted on itself
  int sentinel = key::kF1;      // the key that ends a Run (never passed back)
  bool passAll = false;         // a caller that passes every key back

  void SetUp() override {
    platform.input.MouseInit();
    // The interview's answer editor.
    params.Rows = 6;
    params.Cols = 43;
    params.WrapColumn = 42;
    params.TabWidth = 4;
    params.TextAttribute = 31;
    params.InsertState = 0;
  }

  void Open(int row = 15, int col = 4) {
    screen.Locate(row, col);
    action = kEditSetUp;
    editor.EditText(lines, key, action, params);
  }

  // Action 5: the screen restored, the paste buffer freed.
  void Close() {
    action = kEditFinish;
    editor.EditText(lines, key, action, params);
  }

  // One key every 10 ms (so that repeated arrows are not taken as a held key).
  void Keys(const std::vector<int>& codes, int mods = 0) {
    for (int c : codes) terminal.Key(c, mods, 10);
  }
  void Type(const std::string& text) {
    for (char c : text) terminal.Key(static_cast<unsigned char>(c), 0, 10);
  }

  static bool CallerKey(int code) {
    return code == key::kEnter || code == key::kEsc || code == 3 || code == kEditKeyOutside ||
           code == key::kTab || code == key::kShiftTab;
  }

  // Calls with action 3 until the sentinel key comes back.
  void Run() {
    terminal.Key(sentinel, 0, 10);
    for (int guard = 0; guard < 100000; ++guard) {
      editor.EditText(lines, key, action, params);
      const int code = EditKeyCode(key);
      if (code == sentinel) {
        key.clear();
        return;
      }
      if (!passAll && CallerKey(code)) {
        callerKeys.push_back(code);
        key.clear();
      }
    }
    FAIL() << "the editor never returned the sentinel key";
  }

  std::string Row(int r, int col = 4, int width = 43) const { return screen.TextAt(r, col, width); }
  static std::string Pad(std::string s, size_t width = 43) {
    s.resize(width, ' ');
    return s;
  }
};

}  // namespace vd::qedit_test
