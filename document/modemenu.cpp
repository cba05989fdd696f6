#include "document/modemenu.h"

#include <array>

#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr int kTop = 7, kLeft = 19, kBottom = 18, kRight = 61;
constexpr int kFirstItemRow = 11;
constexpr int kItemColumn = 28;
constexpr int kBulletColumn = 29;
constexpr int kButtonRow = 17;
constexpr int kButtonColumn = 29;
constexpr std::array<std::string_view, 4> kItems = {"( ) Preview document", "( ) Write document",
                                                    "( ) Edit print options",
                                                    "( ) Shell to word processor"};

}  // namespace

void ModeMenu::DrawItems(int selected, int attribute) {
  for (size_t i = 0; i < kItems.size(); ++i) {
    screen_.PrintAt(kItems[i], kFirstItemRow + static_cast<int>(i), kItemColumn, attribute);
  }
  screen_.PrintAt("\x07", kFirstItemRow + selected - 1, kBulletColumn, attribute);
  screen_.Locate(kFirstItemRow + selected - 1, kBulletColumn);
}

int ModeMenu::Run(Show open, int& mode, std::string_view title, std::string_view fileName,
                  int windowAttribute, int buttonAttribute) {
  if (open == Show::kHide) {
    if (window_ != 0) windows_.Close(window_);
    window_ = 0;
    return 0;
  }
  if (window_ != 0) return 0;

  StatusLine(" \x18\x19=select mode  Enter=accept selection  Escape=main menu");
  windows_.Open(0, kTop, kLeft, kBottom, kRight, windowAttribute);
  window_ = windows_.Level();
  SetUpMouse();
  HidePointer();
  const std::string shownTitle = TrimBlanks(title);
  screen_.PrintAt(shownTitle, 8, CentredColumn(shownTitle), windowAttribute);
  const size_t slash = fileName.rfind('\\');
  const std::string shownName =
      "[" + std::string(slash == fileName.npos ? fileName : fileName.substr(slash + 1)) + "]";
  screen_.PrintAt(shownName, 9, CentredColumn(shownName), windowAttribute);
  screen_.PrintAt(BoxDivider(41), 16, kLeft, windowAttribute);
  ButtonRow buttons(screen_, kButtonRow, kButtonColumn, "<  OK  >       <Cancel>", windowAttribute,
                    buttonAttribute);
  buttons.Draw();
  int selected = kModePreview;
  bool inList = true;
  DrawItems(selected, windowAttribute);
  screen_.SetCursorVisible(true);
  ShowPointer();

  int result = 0;
  while (result == 0) {
    int row = 0, col = 0;
    const int code = input_.WaitKeyOrClick(row, col);
    HidePointer();
    if (code == key::kTab || code == key::kShiftTab) {
      inList = !inList;
      buttons.Draw();
    } else if (inList && (code == key::kUp || code == key::kDown)) {
      selected = (selected + (code == key::kDown ? 0 : 2)) % 4 + 1;
    } else if (!inList && (code == key::kLeft || code == key::kRight)) {
      buttons.FocusNext();
    } else if (code == key::kEnter) {
      result = OkCancelResult(buttons.Focus());
    } else if (code == key::kEsc) {
      inList = false;
      buttons.SetFocus(kCancelButton);
      result = -1;
    } else if (code == key::kLeftClick) {
      if (const int clicked = buttons.ButtonAt(row, col); clicked != ButtonRow::kNone) {
        buttons.SetFocus(clicked);
        result = OkCancelResult(clicked);
      } else if (row >= kFirstItemRow && row < kFirstItemRow + static_cast<int>(kItems.size())) {
        const size_t item = static_cast<size_t>(row - kFirstItemRow);
        if (col >= kItemColumn && col < kItemColumn + static_cast<int>(kItems[item].size())) {
          inList = true;
          selected = static_cast<int>(item) + 1;
        }
      }
    }
    if (inList && result == 0) DrawItems(selected, windowAttribute);
    ShowPointer();
  }
  mode = selected;
  screen_.SetCursorVisible(false);
  HidePointer();
  StatusLine({});
  if (result == -1) Run(Show::kHide, mode, title, fileName, windowAttribute, buttonAttribute);
  return result;
}

}  // namespace vd
