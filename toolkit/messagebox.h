#pragma once
// MessageBoxWindow: a framed box of text opened over the screen with a beep, answered
// by a key or by its button row, then closed. Each program keeps its own
// geometry, texts and colours; the box keeps the order of opening, drawing,
// waiting and closing, with the mouse pointer hidden while the screen changes.

#include <string_view>

#include "platform/input.h"
#include "platform/screen.h"
#include "toolkit/buttonrow.h"
#include "toolkit/windomgr.h"

namespace vd {

class MessageBoxWindow {
 public:
  MessageBoxWindow(Screen& screen, Input& input, WindowManager& windows)
      : screen_(screen), input_(input), windows_(windows) {}

  enum class Sound { kBeep, kSilent };
  // Beeps (unless kSilent) and opens a window (the next number) over the frame
  // rectangle in `attr`.
  void Open(int top, int left, int bottom, int right, int attr, Sound sound = Sound::kBeep);
  // Text in the box's attribute.
  void Print(std::string_view text, int row, int col);
  // A dividing line across the box, joined to its frame, at `row`.
  void Divider(int row);

  // Until any key is pressed; clicks are ignored.
  void WaitForKey();
  // Draws the row, then waits for Enter or Esc (giving the focused button) or a
  // left click on a button (giving that one). The cursor is shown on a focused
  // button; other keys and clicks are ignored.
  int WaitForButton(ButtonRow& buttons);

  // Waits until the mouse buttons are up, so that the release is not taken for
  // a new click, then closes the window.
  void Close();

 private:
  Screen& screen_;
  Input& input_;
  WindowManager& windows_;
  int top_ = 0, left_ = 0, right_ = 0, attr_ = 0;
};

}  // namespace vd
