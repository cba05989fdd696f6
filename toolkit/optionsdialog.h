#pragma once
// OptionsDialog: the items of a dialog of options (number and text fields,
// radio groups, buttons) in Tab order, the key loop over them, the checks on
// leaving a field and the moves by mouse position. A dialog derives from it,
// adds its items and says where each key takes the focus.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/screen.h"
#include "toolkit/buttonrow.h"
#include "toolkit/windomgr.h"

namespace vd {

class MessageBoxWindow;

// Dialog results.
inline constexpr int kDialogAccept = 1;
inline constexpr int kDialogPrint = 1;
inline constexpr int kDialogSaveDefaults = 2;
inline constexpr int kDialogCancel = -1;

// A number field's text, read as the dialogs read it: blanks dropped, the
// longest leading number taken (empty gives 0) and rounded to the nearest
// integer, halves to the even one. nullopt when it lies beyond 16 bits.
std::optional<int> ReadFieldNumber(std::string_view text);

class OptionsDialog {
 protected:
  enum class Kind { kNumber, kText, kRadio, kButton };
  enum class Leave { kForward, kBackward, kClick };

  // A radio group's value: the option chosen (0-based, -1 for none), choosing
  // one, and the step of Left (-1) or Right (+1).
  struct RadioValue {
    std::function<int()> option;
    std::function<void(int)> choose;
    std::function<void(int)> step;
  };

  struct Item {
    Kind kind = Kind::kButton;
    int row = 0, col = 0;
    int width = 0;      // field cells
    int cursorCol = 0;  // where editing starts when the focus arrives
    // Number fields.
    int* number = nullptr;
    int low = 0, high = 0;
    std::string_view rangeMessage;
    bool resetsToOne = false;  // on a range error; else the value on entering stays
    // Text fields.
    std::string* text = nullptr;
    bool capitals = false;
    std::string opening;  // the value when the dialog opened, put back by Esc
    // Radio groups: the bullet column of each option.
    RadioValue radio;
    std::vector<int> bullets;
    int button = ButtonRow::kNone;
  };

  // A left click on `row`, columns `left` to `right`, focuses `item` (and, for a
  // radio group, chooses `option`).
  struct ClickZone {
    int row, left, right, item, option;
  };

  // Keys that Target may give besides an item: no move, or the button that had
  // the focus last.
  static constexpr int kStay = -1;
  static constexpr int kLastButton = -2;

  OptionsDialog(Screen& screen, Input& input, WindowManager& windows)
      : screen_(screen), input_(input), windows_(windows) {}
  virtual ~OptionsDialog() = default;

  // Where `code` moves the focus from `item`: Tab, Shift-Tab, Up, Down, Enter
  // on a field or radio group, and those and Left and Right on a button.
  virtual int Target(int item, int code) const = 0;
  // Target within a run of fields `first` to `last`: Tab, Enter and Down to the
  // next field (from the last, to `afterLast`), Shift-Tab and Up to the one
  // before (from the first, to the button that had the focus last).
  static int FieldTarget(int item, int code, int first, int last, int afterLast);
  // A button chosen: its result, or 0 to go on with the focus in `focus`.
  virtual int Choose(int button, int& focus) = 0;
  // A text field left with `value` (trimmed, or the whole stored value when the
  // field was not changed): true stores it (the check may rewrite it), false
  // keeps the focus after the check's message.
  virtual bool CheckText(const Item& item, std::string& value, Leave how) = 0;
  // A number left forwards out of its range: its message, one row below the
  // field, from `column`, until the user closes it.
  virtual void RangeMessage(std::string_view message, int row, int column) = 0;
  // Around every wait and every message: a program that draws its own mouse
  // pointer shows it while the dialog waits and hides it while the screen changes.
  virtual void ShowPointer() {}
  virtual void HidePointer() {}

  // Set up by the dialog before Run.
  void SetAttributes(int windowAttribute, int buttonAttribute, int messageAttribute);
  void Reset() {
    items_.clear();
    zones_.clear();
  }
  int AddNumber(int row, int col, int* value, int low, int high, std::string_view message,
                bool resetsToOne = false);
  int AddText(int row, int col, int width, int cursorCol, std::string* value, bool capitals);
  int AddRadio(int row, std::vector<int> bullets, RadioValue value);
  // The button row's buttons, as items in their order.
  void AddButtons(int row, int col, std::string_view text);
  void AddZone(int row, int left, int right, int item, int option = -1);

  // The values of every item and the button row, no button focused.
  void DrawItems();
  void DrawItem(const Item& item);
  // The dialog's key loop from `focus` until a result.
  int RunItems(int focus);

  // A window in the message attribute, filled by `fill`, until a key or click.
  void MessageWindow(int top, int left, int bottom, int right,
                     const std::function<void(MessageBoxWindow& box)>& fill);
  // A window of one-line message in the message attribute until a key or click.
  void ShowWindowMessage(int top, int left, int bottom, int right,
                         const std::vector<std::string_view>& lines, int textCol);

  Screen& screen_;
  Input& input_;
  WindowManager& windows_;
  std::vector<Item> items_;
  std::vector<ClickZone> zones_;
  std::optional<ButtonRow> buttons_;
  int windowAttr_ = 0, buttonAttr_ = 0, messageAttr_ = 0;
  int lastButton_ = 0;

 private:
  std::string FieldCells(const Item& item) const;
  int RadioOption(const Item& item) const { return item.radio.option(); }
  void StepRadio(Item& item, int delta);
  void ChooseOption(Item& item, int option);
  void MoveFocus(int& focus, int target);
  // Edits a field until the focus leaves it or the dialog ends (result != 0).
  int EditItem(int& focus);
  bool LeaveNumber(Item& item, const std::string& cells, Leave how);
  // A click at (row, col): 0 with the focus moved (or kept) by position, or the
  // result of a clicked button.
  int ClickAt(int& focus, int row, int col);
};

}  // namespace vd
