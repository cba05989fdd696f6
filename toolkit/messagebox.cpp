#include "toolkit/messagebox.h"

namespace vd {

void MessageBoxWindow::Open(int top, int left, int bottom, int right, int attr, Sound sound) {
  top_ = top;
  left_ = left;
  right_ = right;
  attr_ = attr;
  input_.MouseHide();
  if (sound == Sound::kBeep) input_.Beep();
  windows_.Open(0, top, left, bottom, right, attr);
}

void MessageBoxWindow::Print(std::string_view text, int row, int col) {
  screen_.PrintAt(text, row, col, attr_);
}

void MessageBoxWindow::Divider(int row) {
  screen_.PrintAt(BoxDivider(right_ - left_ - 1), row, left_, attr_);
}

void MessageBoxWindow::WaitForKey() {
  input_.MouseShow();
  int row = 0, col = 0;
  while (input_.WaitKeyOrClick(row, col) >= key::kLeftClick) {
  }
}

int MessageBoxWindow::WaitForButton(ButtonRow& buttons) {
  buttons.Draw();
  if (buttons.Focus() != ButtonRow::kNone) screen_.SetCursorVisible(true);
  input_.MouseShow();
  for (;;) {
    int row = 0, col = 0;
    const int code = input_.WaitKeyOrClick(row, col);
    if (code == key::kEnter || code == key::kEsc) return buttons.Focus();
    if (code == key::kLeftClick) {
      const int clicked = buttons.ButtonAt(row, col);
      if (clicked != ButtonRow::kNone) return clicked;
    }
  }
}

void MessageBoxWindow::Close() {
  input_.WaitButtonsUp();
  input_.MouseHide();
  windows_.Close();
  input_.MouseShow();
  screen_.Flush();
}

}  // namespace vd
