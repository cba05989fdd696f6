#pragma once
// ButtonRow: one row of buttons as the screens write them ("<  OK  >       <Cancel>").
// Each button is a run of the row's text from '<' to the next '>', so the click
// ranges are always those drawn. The focused button is drawn over the row in a
// second attribute with the cursor on the first character of its label.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/screen.h"

namespace vd {

// The buttons of an OK / Cancel row, and the result code of the one chosen:
// 1 for OK, -1 for Cancel.
inline constexpr int kOkButton = 0;
inline constexpr int kCancelButton = 1;
inline int OkCancelResult(int button) {
  return button == kOkButton ? 1 : -1;
}

// What ButtonRow::Ask does besides: Up and Down move the focus as Left and Right do, and
// what the caller does around each event (the document program hides its
// mouse pointer while the screen changes).
struct AskExtras {
  bool upDownMove = false;
  std::function<void()> before, after;
};

class ButtonRow {
 public:
  static constexpr int kNone = -1;

  // What Escape does in Ask.
  enum class Escape { kChooses, kFocusesOnly };

  // Buttons are numbered from 0 in the order of the text; `focus` is the focused
  // one, or kNone. Nothing is drawn yet. Pre: `text` holds at least one button.
  ButtonRow(Screen& screen, int row, int column, std::string_view text, int attr, int focusAttr,
            int focus = 0);

  // The row in its attribute, then the focused button over it with the cursor on
  // it; with no focus (kNone) the row alone, the cursor left where it is.
  void Draw();

  int Focus() const { return focus_; }
  // kNone or a button; redraws.
  void SetFocus(int button);
  // The next or the one before, wrapping; redraw.
  void FocusNext();
  void FocusPrior();
  // Tab and Right move to the next button, Shift-Tab and Left to the one before.
  // False for any other key.
  bool MoveFocus(int code);

  // The button drawn at (row, col), kNone when none.
  int ButtonAt(int row, int col) const;
  int Count() const { return static_cast<int>(buttons_.size()); }
  int Row() const { return row_; }
  // The cursor column of a focused button.
  int CursorColumn(int button) const;

  // Modal answer, cursor shown: Tab, Shift-Tab, Left and Right move the focus;
  // Enter chooses the focused button; a left click on a button chooses it at
  // once; Escape focuses `escapeButton` and, with Escape::kChooses, chooses it.
  // Returns the chosen button, drawn focused. Pre: a button has the focus.
  int Ask(Input& input, int escapeButton, Escape escape, const AskExtras& extras = {});

 private:
  struct Button {
    int left, right;  // columns of '<' and '>'
    int cursorCol;
  };

  Screen& screen_;
  int row_, column_;
  std::string text_;
  int attr_, focusAttr_;
  std::vector<Button> buttons_;
  int focus_ = 0;
};

}  // namespace vd
