/*
 * Draws the document program's message box, wait windows and prompts, and turns keys and clicks
 * into small result codes. What is open or shown lives in program.display, not in the classes, so
 * separate objects over the same program agree: a window number of 0 means closed, and the pointer
 * flag is -1 while shown and 0 while hidden. CheckCancel and CompletionPrompt open no window of
 * their own; they work at fixed places inside the print window, which has to be on the screen
 * already.
 */
#include "document/display.h"

#include <algorithm>
#include <string>

#include "common/startscreen.h"
#include "toolkit/buttonrow.h"
#include "toolkit/messagebox.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr int kMessageBoxAttribute = 79;
constexpr int kOkAttribute = 112;
constexpr int kLineLimit = 77;

// The print window's buttons, which CheckCancel and the completion prompt answer.
constexpr int kPrintButtonRow = 16;
constexpr int kPrintButtonLeft = 36;
// Inclusive: the eight characters of the button text from column 36 end at 43, so the two columns
// and the text must change together.
constexpr int kPrintButtonRight = 43;

}  // namespace

void MessageBox(DocumentProgram& program, std::string_view text, int row, int column) {
  Screen& screen = program.platform.screen;
  std::string_view first = text;
  std::string_view second;
  // The frame must stay on the screen: a centred box starts at column 1 at least.
  const int start = std::max(column, 1);
  // The column still counts as 1 for a centred box, whose real column depends on the length found
  // below. That gives a width of 76 for each line.
  if (static_cast<int>(text.size()) + start > kLineLimit) {
    const size_t width = static_cast<size_t>(std::max(1, kLineLimit - start));
    // The break moves back to a blank unless that pushes the end out of the box.
    LineBreak split = BreakAtLastBlank(text, width);
    // With a width of 76 and 150 characters, continuing at 71 after a blank would leave 79, too
    // many for the second line; cutting at 76 leaves 74, which fits.
    if (split.AtBlank() && text.size() - split.next > width) split = {width, width};
    first = text.substr(0, split.cut);
    // What still does not fit is cut off at the box's side.
    second = text.substr(split.next, width);
  }
  const int length = static_cast<int>(std::max(first.size(), second.size()));
  if (column == 0) column = std::max(1, (78 - length) / 2);
  // Below the top frame come one or two text rows, the divider at bottom - 2, the button at bottom
  // - 1 and the bottom frame.
  const int bottom = row + (second.empty() ? 4 : 5);
  const int right = column + length + 3;
  // The 4 is half the button's eight characters. A centred text of 40 gives column 19, right side
  // 62 and button column 36.
  const int buttonColumn = column + (right - column) / 2 - 4;

  MessageBoxWindow box(screen, program.platform.input, program.windows);
  box.Open(row, column, bottom, right, kMessageBoxAttribute);
  box.Print(first, row + 1, column + 2);
  if (!second.empty()) box.Print(second, row + 2, column + 2);
  box.Divider(bottom - 2);
  ButtonRow ok(screen, bottom - 1, buttonColumn, "<  OK  >", kOkAttribute, kOkAttribute,
               ButtonRow::kNone);
  box.WaitForButton(ok);
  box.Close();
}

void SetUpDocumentMouse(DocumentProgram& program) {
  // Cleared before the reset, because ShowPointer returns at once while the flag is -1 and would
  // leave the pointer off.
  program.display.pointerShown = 0;
  if (!program.platform.input.MouseInit()) return;
  ShowPointer(program);
}

void HidePointer(DocumentProgram& program) {
  if (program.display.pointerShown != -1) return;
  program.platform.input.MouseHide();
  program.display.pointerShown = 0;
}

void ShowPointer(DocumentProgram& program) {
  Input& input = program.platform.input;
  // Without a mouse the flag stays 0, so a later HidePointer does nothing either.
  if (program.display.pointerShown == -1 || !input.MousePresent()) return;
  input.MouseShow();
  program.display.pointerShown = -1;
}

void ScreenPieces::ShowTitleBanner(Show show, int attribute) {
  int& window = program_.display.titleBannerWindow;
  if (show == Show::kShow && window == 0) {
    // The 8 is the bright bit of the foreground colour. Setting it with OR leaves an attribute
    // that is already bright unchanged, where an addition would carry into the background.
    OpenTitleBanner(windows_, screen_, attribute, attribute | 8);
    window = windows_.Level();
  } else if (show == Show::kHide && window != 0) {
    windows_.Close(window);
    window = 0;
  }
}

void ScreenPieces::ShowPreparingWindow(Show show, int attribute) {
  int& window = program_.display.preparingWindow;
  if (show == Show::kShow && window == 0) {
    windows_.Open(0, 9, 23, 15, 58, attribute);
    // Read straight after Open, while the new window is the latest one; kHide later closes by this
    // number.
    window = windows_.Level();
    screen_.PrintAt("Preparing text. Please wait...", 11, 26, attribute);
  } else if (show == Show::kHide && window != 0) {
    windows_.Close(window);
    window = 0;
  }
}

void ScreenPieces::ShowReturningWindow(int attribute) {
  windows_.Open(0, 10, 25, 14, 56, attribute);
  screen_.PrintAt("Returning to main menu...", 12, 28, attribute);
}

int Prompts::CheckCancel() {
  bool cancel = false;
  // The peek keeps ReadKey from waiting when nothing was typed. Only the first key decides: a
  // letter followed by Enter does not cancel, because the flush drops the Enter.
  if (input_.PeekKey() != 0) {
    const int code = input_.ReadKey();
    cancel = code == key::kEnter || code == key::kEsc;
    input_.FlushKeyboard();
  }
  int presses = 0, row = 0, col = 0;
  input_.MousePresses(button::kLeft, presses, row, col);
  // A click can only add a cancel; one elsewhere does not undo a cancelling key.
  if (presses > 0 && row == kPrintButtonRow && col >= kPrintButtonLeft &&
      col <= kPrintButtonRight) {
    cancel = true;
  }
  return cancel ? -1 : 0;
}

int Prompts::CompletionPrompt(int attribute, int buttonAttribute) {
  screen_.ClearArea(11, 10, 16, 71, attribute);
  screen_.PrintAt("Printing Completed.", 12, 30, attribute);
  // 62 is the number of columns cleared above, 10 to 71; the divider starts one column further
  // left, on the frame.
  screen_.PrintAt(BoxDivider(62), 15, 9, attribute);
  ButtonRow ok(screen_, kPrintButtonRow, kPrintButtonLeft, "<  OK  >", buttonAttribute,
               buttonAttribute);
  // Drawn after ClearArea, which also blanks the button's row 16.
  ok.Draw();
  StatusLine({});
  screen_.SetCursorVisible(true);
  SetUpMouse();
  // Other keys and clicks beside the button are ignored, so the prompt stays until it is answered.
  for (;;) {
    int row = 0, col = 0;
    const int code = input_.WaitKeyOrClick(row, col);
    if (code == key::kEnter || code == key::kEsc) return -1;
    if (code == key::kLeftClick && ok.ButtonAt(row, col) != ButtonRow::kNone) return 1;
  }
}

int Prompts::ManualFeedPrompt(int attribute, int buttonAttribute) {
  windows_.Open(0, 10, 25, 16, 54, attribute);
  screen_.PrintAt(BoxDivider(28), 14, 25, attribute);
  screen_.PrintAt("Insert next sheet.", 12, 31, attribute);
  ButtonRow buttons(screen_, 15, 30, "<  OK  >    <Cancel>", attribute, buttonAttribute);
  const int result = OkCancelResult(buttons.Ask(input_, kCancelButton, ButtonRow::Escape::kChooses,
                                                {.upDownMove = true,
                                                 .before = [this] { HidePointer(); },
                                                 .after = [this] { ShowPointer(); }}));
  // The pointer is off while Close changes the screen and comes back afterwards. The flag makes
  // this harmless if the pointer is already hidden.
  HidePointer();
  windows_.Close(0);
  ShowPointer();
  return result;
}

int Prompts::ExitConfirm(int attribute, int buttonAttribute) {
  windows_.Open(0, 9, 22, 15, 57, attribute);
  screen_.PrintAt(" Exit and return to main menu?", 11, 24, attribute);
  screen_.PrintAt(BoxDivider(34), 13, 22, attribute);
  ButtonRow buttons(screen_, 14, 29, "<  OK  >      <Cancel>", attribute, buttonAttribute);
  SetUpMouse();
  const int answer = buttons.Ask(input_, kCancelButton, ButtonRow::Escape::kFocusesOnly);
  // Unlike ManualFeedPrompt, this returns with the pointer hidden whatever the answer, so a caller
  // that carries on after Cancel has to show it again if it needs it.
  HidePointer();
  windows_.Close(0);
  return OkCancelResult(answer);
}

void Prompts::WaitButtonsUp() {
  input_.WaitButtonsUp();
}

}  // namespace vd
