#include "toolkit/optionlist.h"

#include "platform/input_event.h"

namespace vd {

OptionList::OptionList(Screen& screen, std::vector<std::string_view> options, int firstRow,
                       int column, int attr, int chosen)
    : screen_(screen),
      options_(std::move(options)),
      firstRow_(firstRow),
      column_(column),
      attr_(attr),
      chosen_(chosen) {}

void OptionList::Draw() {
  for (size_t i = 0; i < options_.size(); ++i) {
    screen_.PrintAt(options_[i], firstRow_ + static_cast<int>(i), column_, attr_);
  }
  screen_.PrintAt("\x07", firstRow_ + chosen_ - 1, column_ + 1, attr_);
  screen_.Locate(firstRow_ + chosen_ - 1, column_ + 1);
}

bool OptionList::Step(int code) {
  const int count = static_cast<int>(options_.size());
  if (code == key::kUp) {
    chosen_ = chosen_ == 1 ? count : chosen_ - 1;
  } else if (code == key::kDown) {
    chosen_ = chosen_ == count ? 1 : chosen_ + 1;
  } else {
    return false;
  }
  return true;
}

int OptionList::OptionAt(int row, int col) const {
  const int n = row - firstRow_ + 1;
  if (n < 1 || n > static_cast<int>(options_.size())) return 0;
  const int length = static_cast<int>(options_[static_cast<size_t>(n - 1)].size());
  return col >= column_ && col < column_ + length ? n : 0;
}

int OptionList::Run(Input& input, ButtonRow& buttons, const EventHooks& hooks) {
  bool onList = true;
  int result = 0;
  while (result == 0) {
    int row = 0, col = 0;
    const int code = input.WaitKeyOrClick(row, col);
    if (hooks.before) hooks.before();
    if (code == key::kTab || code == key::kShiftTab) {
      onList = !onList;
      buttons.Draw();
    } else if (onList && Step(code)) {
    } else if (!onList && (code == key::kLeft || code == key::kRight)) {
      buttons.MoveFocus(code);
    } else if (code == key::kEnter) {
      result = OkCancelResult(buttons.Focus());
    } else if (code == key::kEsc) {
      onList = false;
      buttons.SetFocus(kCancelButton);
      result = -1;
    } else if (code == key::kLeftClick) {
      if (const int clicked = buttons.ButtonAt(row, col); clicked != ButtonRow::kNone) {
        buttons.SetFocus(clicked);
        result = OkCancelResult(clicked);
      } else if (const int option = OptionAt(row, col); option != 0) {
        onList = true;
        chosen_ = option;
      }
    }
    if (onList && result == 0) Draw();
    if (hooks.after) hooks.after();
  }
  return result;
}

}  // namespace vd
