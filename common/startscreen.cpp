/*
 * Draws the screen parts that the programs share and prepares the mouse. DrawHandOverScreen puts
 * the parts together in a fixed order, and both status line functions end in one padded print.
 */
#include "common/startscreen.h"

#include <algorithm>
#include <string>

namespace vd {

void DrawBackdrop(Screen& screen, int attribute) {
  const std::string row(kScreenCols, kShadeCharacter);
  for (int r = 1; r <= kScreenRows; ++r) screen.PrintAt(row, r, 1, attribute);
}

void ShowStatusLine(Screen& screen, std::string_view text) {
  std::string line(text.substr(0, std::min<size_t>(text.size(), kScreenCols)));
  // Padding to the full width overwrites what a longer earlier text left behind; an empty text
  // becomes a blank line.
  line.resize(kScreenCols, ' ');
  screen.PrintAt(line, kScreenRows, 1, kStatusLineAttribute);
}

void ClearStatusLine(Screen& screen) {
  ShowStatusLine(screen, {});
}

void OpenTitleBanner(WindowManager& windows, Screen& screen, int windowAttribute,
                     int textAttribute) {
  windows.Open(0, 2, 21, 4, 59, windowAttribute);
  screen.PrintAt(kBannerText, 3, 22, textAttribute);
}

void OpenLoadingWindow(WindowManager& windows, Screen& screen) {
  windows.Open(0, 9, 23, 15, 58, kLoadingWindowAttribute);
  screen.PrintAt(kLoadingText, 11, 29, kLoadingWindowAttribute);
}

void DrawHandOverScreen(WindowManager& windows, Screen& screen, const ColorScheme& colors) {
  // The backdrop comes first because it fills every row, including the status line's.
  DrawBackdrop(screen, colors[slot::kBackdrop]);
  ClearStatusLine(screen);
  OpenTitleBanner(windows, screen, colors[slot::kTitleBanner], colors[slot::kTitleBanner]);
  OpenLoadingWindow(windows, screen);
  screen.Locate(1, 1);
  screen.Flush();
}

void SetUpMouse(Input& input) {
  // Without a mouse the pointer calls are skipped.
  if (!input.MouseInit()) return;
  input.MouseShow();
  input.MouseHide();
}

}  // namespace vd
