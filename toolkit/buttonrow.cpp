#include "toolkit/buttonrow.h"

namespace vd {

ButtonRow::ButtonRow(Screen& screen, int row, int column, std::string_view text, int attr,
                     int focusAttr, int focus)
    : screen_(screen), row_(row), column_(column), text_(text), attr_(attr), focusAttr_(focusAttr) {
  for (size_t open = text_.find('<'); open != std::string::npos; open = text_.find('<', open + 1)) {
    const size_t close = text_.find('>', open);
    if (close == std::string::npos) break;
    size_t label = open + 1;
    while (label < close && text_[label] == ' ') ++label;
    const int base = column_ + static_cast<int>(open);
    buttons_.push_back(
        {base, column_ + static_cast<int>(close), column_ + static_cast<int>(label)});
    open = close;
  }
  focus_ = focus >= 0 && focus < Count() ? focus : kNone;
}

void ButtonRow::Draw() {
  screen_.PrintAt(text_, row_, column_, attr_);
  if (focus_ == kNone) return;
  const Button& b = buttons_[static_cast<size_t>(focus_)];
  screen_.PrintAt(std::string_view(text_).substr(static_cast<size_t>(b.left - column_),
                                                 static_cast<size_t>(b.right - b.left + 1)),
                  row_, b.left, focusAttr_);
  screen_.Locate(row_, b.cursorCol);
}

void ButtonRow::SetFocus(int button) {
  focus_ = button >= 0 && button < Count() ? button : kNone;
  Draw();
}

void ButtonRow::FocusNext() {
  SetFocus(focus_ == kNone ? 0 : (focus_ + 1) % Count());
}

void ButtonRow::FocusPrior() {
  SetFocus(focus_ == kNone ? Count() - 1 : (focus_ + Count() - 1) % Count());
}

bool ButtonRow::MoveFocus(int code) {
  switch (code) {
    case key::kTab:
    case key::kRight:
      FocusNext();
      return true;
    case key::kShiftTab:
    case key::kLeft:
      FocusPrior();
      return true;
    default:
      return false;
  }
}

int ButtonRow::ButtonAt(int row, int col) const {
  if (row != row_) return kNone;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (col >= buttons_[i].left && col <= buttons_[i].right) return static_cast<int>(i);
  }
  return kNone;
}

int ButtonRow::CursorColumn(int button) const {
  return buttons_[static_cast<size_t>(button)].cursorCol;
}

int ButtonRow::Ask(Input& input, int escapeButton, Escape escape, const AskExtras& extras) {
  screen_.SetCursorVisible(true);
  Draw();
  int chosen = kNone;
  while (chosen == kNone) {
    int row = 0, col = 0;
    const int code = input.WaitKeyOrClick(row, col);
    if (extras.before) extras.before();
    if (MoveFocus(code)) {
    } else if (extras.upDownMove && (code == key::kUp || code == key::kDown)) {
      code == key::kUp ? FocusPrior() : FocusNext();
    } else if (code == key::kEnter) {
      chosen = focus_;
    } else if (code == key::kEsc) {
      SetFocus(escapeButton);
      if (escape == Escape::kChooses) chosen = focus_;
    } else if (code == key::kLeftClick) {
      const int clicked = ButtonAt(row, col);
      if (clicked != kNone) {
        SetFocus(clicked);
        chosen = clicked;
      }
    }
    if (extras.after) extras.after();
  }
  return chosen;
}

}  // namespace vd
