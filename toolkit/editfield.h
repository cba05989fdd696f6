#pragma once
// EditField: edits a fixed-width text in place on the screen, as the dialogs'
// one-line fields do (file name, print settings).

#include <string>

#include "platform/input.h"
#include "platform/screen.h"

namespace vd {

struct EditFieldOptions {
  bool numericOnly = false;  // digits, signs, "." and "E" only
  bool capitals = false;     // a to z typed and shown as capitals
  int attrAfter = 7;         // the field's attribute once editing ends
  int attrEditing = 7;       // and while it is edited
};

// How editing ended, as a key:: code: the character typed into the last cell;
// key::kLeft in the first cell or key::kRight in the last; any other extended
// key; any other control character (key::kEnter, kEsc, kTab ...);
// key::kLeftClick for a left click outside the field, kRightClick and
// kMiddleClick for those anywhere, with the clicked cell.
struct EditFieldResult {
  int exitCode = 0;
  int length = 0;                  // the text's length without trailing blanks
  int clickRow = 0, clickCol = 0;  // with a click's exit code
};

// Edits `text` (its length is the field width; callers pad it with blanks) at
// `row`, `col`, starting with the cursor at screen column `cursorCol`, limited
// to the field. Keys and clicks come from WaitKeyOrClick. On return `text`
// holds the field (same length) and `cursorCol` the cursor's screen column; the
// field is shown in `attrAfter` and the cursor shape of entry is back.
EditFieldResult EditField(Screen& screen, Input& input, std::string& text, int row, int col,
                          int& cursorCol, const EditFieldOptions& options);

}  // namespace vd
