#pragma once
// TextInput: types or edits one line of text at the cursor, with insert and
// overtype, hidden input, forced capitals or digits, and optional exits on
// navigation keys and clicks for callers that keep a list beside the field.

#include <string>

#include "platform/input.h"
#include "platform/screen.h"

namespace vd {

// How editing ended. With exitOnNavigation, a key that ends it comes back as
// its own key:: code (key::kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown,
// kPgDn, kBackspace, kCtrlR, kCtrlY); otherwise one of these.
namespace input_exit {
constexpr int kAccept = 0;  // Enter, Tab, or a full field
constexpr int kEscape = 2;
constexpr int kClick = 1000;
}  // namespace input_exit

struct TextInputOptions {
  int maxLength = 0;  // field width and longest text
  bool digitsOnly = false;
  bool capitals = false;
  bool hideInput = false;  // shows every character as 254
  // 0 normal; 1 navigation keys, Backspace, Ctrl-R, Ctrl-Y and left clicks end
  // editing with their own codes; 2 only Down (and left clicks) end it so.
  int exitOnNavigation = 0;
  int foreground = 0, background = 0;  // both 0: 7 on 0
  // Password fields: when set, the double quote and every character that has
  // no scrambled form under this key are refused with the beep.
  std::string passwordKey;
  // A key applied as the first editing key, before any is read (0: none).
  int firstKey = 0;
};

struct TextInputResult {
  int inputExit = input_exit::kAccept;
  int clickRow = 0, clickCol = 0;  // with kClick
};

// Edits `text` in a field starting at the cursor. A text already longer than
// maxLength is left alone, nothing is shown, and the exit is kEscape, so that a
// caller cannot take it for an accepted entry.
TextInputResult TextInput(Screen& screen, Input& input, std::string& text,
                          const TextInputOptions& options);

}  // namespace vd
