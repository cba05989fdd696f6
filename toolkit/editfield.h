#pragma once
// EditField: edits a fixed-width text in place on the screen, as the dialogs'
// one-line fields do (file name, print settings).

#include <string>

#include "platform/input.h"
#include "platform/screen.h"

namespace vd {

// Edits `text` (its length is the field width; callers pad it with blanks) at
// `row`, `col`, starting with the cursor at screen column `cursorCol`, limited
// to the field. Keys and clicks come from WaitKeyOrClick.
//
// Exit codes: the character typed into the last cell; -75 / -77 for Left in the
// first cell / Right in the last; the negative scan code of any other extended
// key; the code of any other control character (13 Enter, 27 Esc, 9 Tab ...);
// 1000 / 1001 / 1002 for a left click outside the field or a right or middle
// click, with the clicked cell in `row` and `col`.
//
// On return `text` holds the field (same length), `length` its length without
// trailing blanks, `cursorCol` the cursor's screen column; the field is shown
// in `attrAfter` and the cursor shape of entry is back.
void EditField(Screen& screen, Input& input, std::string& text, int& length, int& exitCode,
               bool numericOnly, bool capitals, int attrAfter, int attrEditing, int& row, int& col,
               int& cursorCol);

}  // namespace vd
