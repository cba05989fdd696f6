#pragma once
// The start-up screen that all three programs show: the shaded backdrop, the
// title banner and the wait window of a hand-over.

#include <string_view>

#include "common/colors.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "toolkit/windomgr.h"

namespace vd {

inline constexpr std::string_view kBannerText = "\xF9 V E R D A N O \xF9";
inline constexpr std::string_view kLoadingText = "Loading next module...";
constexpr char kShadeCharacter = '\xB0';

// 2000 characters 176 from row 1, column 1.
void DrawBackdrop(Screen& screen, int attribute);
// The status line: row 25 in the status line attribute, the text cut or padded
// with blanks to 80 columns; an empty text clears the line.
void ShowStatusLine(Screen& screen, std::string_view text);
// 80 blanks on row 25 in the status line attribute.
void ClearStatusLine(Screen& screen);
// The banner window (rows 2-4, columns 21-59) with the title at row 3, column 22.
void OpenTitleBanner(WindowManager& windows, Screen& screen, int windowAttribute,
                     int textAttribute);
// Rows 9-15, columns 23-58 in 112, "Loading next module..." at row 11, column 29.
void OpenLoadingWindow(WindowManager& windows, Screen& screen);
// What every program shows just before it starts the next one: backdrop in slot
// 14, cleared status line, banner in slot 9, the loading window, cursor home.
void DrawHandOverScreen(WindowManager& windows, Screen& screen, const ColorScheme& colors);

// Resets the mouse driver; when one answers, shows the pointer once (its text
// form keeps the character and swaps the colours) and hides it again.
void SetUpMouse(Input& input);

}  // namespace vd
