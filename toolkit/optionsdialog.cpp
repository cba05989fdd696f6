#include "toolkit/optionsdialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "toolkit/editfield.h"
#include "toolkit/messagebox.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr int kEditingAttribute = 7;
constexpr int kNumberCells = 4;
// A range message goes one row below its field, at this column for a field on
// the left half of the dialog, else at the other.
constexpr int kLeftMessageColumn = 6;
constexpr int kRightMessageColumn = 14;

// The number in its printed form (a blank or minus sign, then the digits) in
// four cells; a value too wide for them loses its blank first.
std::string NumberCells(int value) {
  std::string text = (value < 0 ? "-" : " ") + std::to_string(std::abs(value));
  if (text.size() > kNumberCells && text[0] == ' ') text.erase(0, 1);
  text.resize(kNumberCells, ' ');
  return text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<int> ReadFieldNumber(std::string_view text) {
  std::string plain;
  for (char c : text) {
    if (c != ' ') plain += c;
  }
  // The longest leading number: sign, digits, a point and digits, an exponent.
  size_t end = 0;
  if (end < plain.size() && (plain[end] == '+' || plain[end] == '-')) ++end;
  size_t digits = 0;
  while (end < plain.size() && IsDigit(plain[end])) ++end, ++digits;
  if (end < plain.size() && plain[end] == '.') {
    ++end;
    while (end < plain.size() && IsDigit(plain[end])) ++end, ++digits;
  }
  if (digits == 0) return 0;
  if (end < plain.size() && (plain[end] == 'E' || plain[end] == 'e')) {
    size_t exponent = end + 1;
    if (exponent < plain.size() && (plain[exponent] == '+' || plain[exponent] == '-')) ++exponent;
    if (exponent < plain.size() && IsDigit(plain[exponent])) {
      end = exponent;
      while (end < plain.size() && IsDigit(plain[end])) ++end;
    }
  }
  const double value = std::strtod(plain.substr(0, end).c_str(), nullptr);
  // The default rounding mode takes halves to the even integer.
  const double rounded = std::nearbyint(value);
  if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<int>(rounded);
}

int OptionsDialog::FieldTarget(int item, int code, int first, int last, int afterLast) {
  switch (code) {
    case key::kTab:
    case key::kEnter:
    case key::kDown:
      return item == last ? afterLast : item + 1;
    case key::kShiftTab:
    case key::kUp:
      return item == first ? kLastButton : item - 1;
    default:
      return kStay;
  }
}

void OptionsDialog::SetAttributes(int windowAttribute, int buttonAttribute, int messageAttribute) {
  windowAttr_ = windowAttribute;
  buttonAttr_ = buttonAttribute;
  messageAttr_ = messageAttribute;
}

int OptionsDialog::AddNumber(int row, int col, int* value, int low, int high,
                             std::string_view message, bool resetsToOne) {
  Item item;
  item.kind = Kind::kNumber;
  item.row = row;
  item.col = col;
  item.width = kNumberCells;
  item.cursorCol = col + 1;
  item.number = value;
  item.low = low;
  item.high = high;
  item.rangeMessage = message;
  item.resetsToOne = resetsToOne;
  items_.push_back(std::move(item));
  return static_cast<int>(items_.size()) - 1;
}

int OptionsDialog::AddText(int row, int col, int width, int cursorCol, std::string* value,
                           bool capitals) {
  Item item;
  item.kind = Kind::kText;
  item.row = row;
  item.col = col;
  item.width = width;
  item.cursorCol = cursorCol;
  item.text = value;
  item.capitals = capitals;
  item.opening = *value;
  items_.push_back(std::move(item));
  return static_cast<int>(items_.size()) - 1;
}

int OptionsDialog::AddRadio(int row, std::vector<int> bullets, RadioValue value) {
  Item item;
  item.kind = Kind::kRadio;
  item.radio = std::move(value);
  item.row = row;
  item.bullets = std::move(bullets);
  items_.push_back(std::move(item));
  return static_cast<int>(items_.size()) - 1;
}

void OptionsDialog::AddButtons(int row, int col, std::string_view text) {
  buttons_.emplace(screen_, row, col, text, windowAttr_, buttonAttr_, ButtonRow::kNone);
  for (int i = 0; i < buttons_->Count(); ++i) {
    Item item;
    item.kind = Kind::kButton;
    item.button = i;
    items_.push_back(std::move(item));
  }
}

void OptionsDialog::AddZone(int row, int left, int right, int item, int option) {
  zones_.push_back({row, left, right, item, option});
}

std::string OptionsDialog::FieldCells(const Item& item) const {
  if (item.kind == Kind::kNumber) return NumberCells(*item.number);
  // One cell stays free for typing after the longest text shown.
  std::string cells = item.text->substr(0, static_cast<size_t>(std::max(0, item.width - 1)));
  if (item.capitals) {
    for (char& c : cells) c = static_cast<char>(ToCapital(static_cast<unsigned char>(c)));
  }
  cells.resize(static_cast<size_t>(item.width), ' ');
  return cells;
}

void OptionsDialog::DrawItem(const Item& item) {
  switch (item.kind) {
    case Kind::kNumber:
    case Kind::kText:
      screen_.PrintAt(FieldCells(item), item.row, item.col, windowAttr_);
      break;
    case Kind::kRadio: {
      for (int col : item.bullets) screen_.PrintAt(" ", item.row, col, windowAttr_);
      const int option = RadioOption(item);
      if (option >= 0) {
        screen_.PrintAt("\x07", item.row, item.bullets[static_cast<size_t>(option)], windowAttr_);
      }
      break;
    }
    case Kind::kButton:
      break;
  }
}

void OptionsDialog::DrawItems() {
  for (const Item& item : items_) DrawItem(item);
  if (buttons_) buttons_->Draw();
}

void OptionsDialog::StepRadio(Item& item, int delta) {
  item.radio.step(delta);
  DrawItem(item);
}

void OptionsDialog::ChooseOption(Item& item, int option) {
  item.radio.choose(option);
  DrawItem(item);
}

void OptionsDialog::MoveFocus(int& focus, int target) {
  if (target == kStay) return;
  if (target == kLastButton) target = lastButton_;
  const Item& to = items_[static_cast<size_t>(target)];
  if (items_[static_cast<size_t>(focus)].kind == Kind::kButton && to.kind != Kind::kButton) {
    buttons_->SetFocus(ButtonRow::kNone);
  }
  if (to.kind == Kind::kButton) {
    buttons_->SetFocus(to.button);
    lastButton_ = target;
  }
  focus = target;
}

bool OptionsDialog::LeaveNumber(Item& item, const std::string& cells, Leave how) {
  // A field left as it opened keeps its value, even one too wide for the cells.
  const std::optional<int> value =
      cells == FieldCells(item) ? std::optional<int>(*item.number) : ReadFieldNumber(cells);
  if (value && *value >= item.low && *value <= item.high) {
    *item.number = *value;
    DrawItem(item);
    return true;
  }
  if (item.resetsToOne) *item.number = 1;
  DrawItem(item);
  if (how == Leave::kBackward) {
    input_.Beep();
  } else {
    ShowPointer();
    RangeMessage(item.rangeMessage, item.row + 1,
                 item.col < kScreenCols / 2 ? kLeftMessageColumn : kRightMessageColumn);
    HidePointer();
  }
  return false;
}

int OptionsDialog::EditItem(int& focus) {
  Item& item = items_[static_cast<size_t>(focus)];
  std::string cells = FieldCells(item);
  std::string unchanged = cells;
  int cursor = item.cursorCol;
  for (;;) {
    ShowPointer();
    const EditFieldResult edited = EditField(screen_, input_, cells, item.row, item.col, cursor,
                                             {.numericOnly = item.kind == Kind::kNumber,
                                              .capitals = item.capitals,
                                              .attrAfter = windowAttr_,
                                              .attrEditing = kEditingAttribute});
    HidePointer();
    const int code = edited.exitCode;
    if (code == key::kEsc) {
      // A number being typed is dropped; a text gets back its value of opening.
      if (item.kind == Kind::kText) *item.text = item.opening;
      DrawItem(item);
      return kDialogCancel;
    }
    Leave how;
    if (code == key::kTab || code == key::kEnter || code == key::kDown) {
      how = Leave::kForward;
    } else if (code == key::kShiftTab || code == key::kUp) {
      how = Leave::kBackward;
    } else if (code == key::kLeftClick) {
      how = Leave::kClick;
    } else {
      continue;
    }
    bool passed = false;
    if (item.kind == Kind::kNumber) {
      passed = LeaveNumber(item, cells, how);
      if (!passed) {
        cells = unchanged = FieldCells(item);
        cursor = item.cursorCol;
      }
    } else {
      std::string value = cells == unchanged ? *item.text : TrimBlanks(cells);
      passed = CheckText(item, value, how);
      if (passed) {
        *item.text = std::move(value);
        DrawItem(item);
      }
    }
    if (!passed) continue;
    if (how != Leave::kClick) {
      MoveFocus(focus, Target(focus, code));
      return 0;
    }
    const int before = focus;
    if (const int result = ClickAt(focus, edited.clickRow, edited.clickCol); result != 0) {
      return result;
    }
    if (focus != before) return 0;
    // A click beside every item: the editing goes on with the value as stored.
    cells = unchanged = FieldCells(item);
  }
}

int OptionsDialog::ClickAt(int& focus, int row, int col) {
  if (const int button = buttons_->ButtonAt(row, col); button != ButtonRow::kNone) {
    const int item = static_cast<int>(
        std::find_if(items_.begin(), items_.end(),
                     [&](const Item& i) { return i.kind == Kind::kButton && i.button == button; }) -
        items_.begin());
    MoveFocus(focus, item);
    int target = kStay;
    const int result = Choose(button, target);
    MoveFocus(focus, target);
    return result;
  }
  for (const ClickZone& zone : zones_) {
    if (zone.row != row || col < zone.left || col > zone.right) continue;
    Item& item = items_[static_cast<size_t>(zone.item)];
    if (item.kind == Kind::kRadio && zone.option >= 0) ChooseOption(item, zone.option);
    MoveFocus(focus, zone.item);
    return 0;
  }
  return 0;
}

int OptionsDialog::RunItems(int focus) {
  screen_.SetCursorVisible(true);
  if (items_[static_cast<size_t>(focus)].kind == Kind::kButton) {
    buttons_->SetFocus(items_[static_cast<size_t>(focus)].button);
    lastButton_ = focus;
  }
  for (;;) {
    Item& item = items_[static_cast<size_t>(focus)];
    int result = 0;
    if (item.kind == Kind::kNumber || item.kind == Kind::kText) {
      result = EditItem(focus);
    } else {
      if (item.kind == Kind::kRadio) {
        screen_.Locate(item.row, item.bullets[static_cast<size_t>(std::max(0, RadioOption(item)))]);
      }
      ShowPointer();
      int row = 0, col = 0;
      const int code = input_.WaitKeyOrClick(row, col);
      HidePointer();
      if (code == key::kEsc) {
        result = kDialogCancel;
      } else if (code == key::kLeftClick) {
        result = ClickAt(focus, row, col);
      } else if (item.kind == Kind::kRadio && (code == key::kLeft || code == key::kRight)) {
        StepRadio(item, code == key::kRight ? 1 : -1);
      } else if (item.kind == Kind::kButton && code == key::kEnter) {
        int target = kStay;
        result = Choose(item.button, target);
        MoveFocus(focus, target);
      } else {
        MoveFocus(focus, Target(focus, code));
      }
    }
    if (result != 0) return result;
  }
}

void OptionsDialog::MessageWindow(int top, int left, int bottom, int right,
                                  const std::function<void(MessageBoxWindow& box)>& fill) {
  ShowPointer();
  MessageBoxWindow box(screen_, input_, windows_);
  box.Open(top, left, bottom, right, messageAttr_);
  fill(box);
  input_.MouseShow();
  int row = 0, col = 0;
  input_.WaitKeyOrClick(row, col);
  box.Close();
  HidePointer();
}

void OptionsDialog::ShowWindowMessage(int top, int left, int bottom, int right,
                                      const std::vector<std::string_view>& lines, int textCol) {
  MessageWindow(top, left, bottom, right, [&](MessageBoxWindow& box) {
    for (size_t i = 0; i < lines.size(); ++i) {
      box.Print(lines[i], top + 1 + static_cast<int>(i), textCol);
    }
  });
}

}  // namespace vd
