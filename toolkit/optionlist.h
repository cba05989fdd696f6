#pragma once
// OptionList: a column of options ("( ) Preview document" ...), one of them
// chosen and marked by its bullet, above an OK / Cancel button row, as the two
// mode selections show them. The focus is on the list or on the buttons.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/screen.h"
#include "toolkit/buttonrow.h"

namespace vd {

class OptionList {
 public:
  // Option n (1-based) is written at row firstRow + n - 1 from `column`, its
  // bullet one column in. Nothing is drawn yet.
  OptionList(Screen& screen, std::vector<std::string_view> options, int firstRow, int column,
             int attr, int chosen = 1);

  // Every option, the bullet at the chosen one and the cursor on it.
  void Draw();
  int Chosen() const { return chosen_; }
  // Up and Down choose the option before or after, wrapping; false for any
  // other key.
  bool Step(int code);
  // The option whose text is drawn at (row, col), 0 when none.
  int OptionAt(int row, int col) const;

  // What the caller does around each event (the document program hides its
  // mouse pointer while the screen changes).
  struct EventHooks {
    std::function<void()> before, after;
  };
  // The modal run over the list and `buttons`, the list focused first: Tab and
  // Shift-Tab move the focus between them; Up and Down step the chosen option
  // while the list has the focus, Left and Right the focused button while the
  // buttons have it; Enter gives the focused button's result (1 OK, -1 Cancel)
  // wherever the focus is; Escape focuses Cancel and gives -1; a left click on
  // a button chooses it, one on an option chooses the option and focuses the
  // list. Pre: the buttons are an OK / Cancel row with a button focused.
  int Run(Input& input, ButtonRow& buttons, const EventHooks& hooks = {});

 private:
  Screen& screen_;
  std::vector<std::string_view> options_;
  int firstRow_, column_, attr_;
  int chosen_;
};

}  // namespace vd
