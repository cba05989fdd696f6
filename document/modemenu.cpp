/*
 * Draws a boxed window with four choices and a button row, then hands control to the option list
 * until the user accepts or cancels. The window number kept between calls decides whether a call
 * opens, closes or does nothing, so an accepted menu stays on screen until a hide call.
 */
#include "document/modemenu.h"

#include "toolkit/optionlist.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr int kTop = 7, kLeft = 19, kBottom = 18, kRight = 61;
constexpr int kFirstItemRow = 11;
constexpr int kItemColumn = 28;
constexpr int kButtonRow = 17;
constexpr int kButtonColumn = 29;

}  // namespace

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
  // Without a backslash the whole name is shown; "DOCS\WILL.DOC" gives "[WILL.DOC]".
  const size_t slash = fileName.rfind('\\');
  const std::string shownName =
      "[" + std::string(slash == fileName.npos ? fileName : fileName.substr(slash + 1)) + "]";
  screen_.PrintAt(shownName, 9, CentredColumn(shownName), windowAttribute);
  screen_.PrintAt(BoxDivider(41), 16, kLeft, windowAttribute);
  ButtonRow buttons(screen_, kButtonRow, kButtonColumn, "<  OK  >       <Cancel>", windowAttribute,
                    buttonAttribute);
  buttons.Draw();
  OptionList modes(screen_,
                   {"( ) Preview document", "( ) Write document", "( ) Edit print options",
                    "( ) Shell to word processor"},
                   kFirstItemRow, kItemColumn, windowAttribute, kModePreview);
  modes.Draw();
  screen_.SetCursorVisible(true);
  ShowPointer();
  const int result =
      modes.Run(input_, buttons, {[this] { HidePointer(); }, [this] { ShowPointer(); }});
  // Set before the result is tested, so a cancel also changes the caller's mode to what the list
  // holds as chosen.
  mode = modes.Chosen();
  screen_.SetCursorVisible(false);
  HidePointer();
  StatusLine({});
  // Closes through the hide branch, which also zeroes window_, so that the next show opens the
  // menu afresh.
  if (result == -1) Run(Show::kHide, mode, title, fileName, windowAttribute, buttonAttribute);
  return result;
}

}  // namespace vd
