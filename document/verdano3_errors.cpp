/*
 * Turns an error code into the text a user reads and shows it in one of two boxes. The lookup's
 * result tells its caller which box fits: on true the text goes to the box with an OK button, on
 * false the code goes to the one that waits for a key. Only the second tears anything down: it
 * clears the screen and closes all files before it hands its lines back.
 */
#include "document/verdano3_errors.h"

#include <algorithm>

#include "common/errors.h"
#include "common/valuefile.h"
#include "document/startup.h"
#include "toolkit/buttonrow.h"
#include "toolkit/messagebox.h"

namespace vd {
namespace {

constexpr int kMessageBoxAttribute = 79;
constexpr int kOkAttribute = 112;
constexpr int kLineLimit = 77;

}  // namespace

// The table comes first, so a known code keeps its own text even when a device is named. On false
// `errorText` is left as it was.
bool DocumentErrorTextFor(int code, std::string_view deviceName, std::string& errorText) {
  if (std::optional<std::string> text = DocumentErrorText(code)) {
    errorText = std::move(*text);
    return true;
  }
  if (!deviceName.empty()) {
    errorText = "Problem accessing " + std::string(deviceName);
    return true;
  }
  return false;
}

void DocumentMessageBox(DocumentProgram& session, std::string_view text, int row, int column) {
  Screen& screen = session.platform.screen;
  std::string_view first = text;
  std::string_view second;
  const int limit = std::max(0, kLineLimit - column);
  if (static_cast<int>(text.size()) + column > kLineLimit) {
    first = text.substr(0, static_cast<size_t>(limit));
    second = text.substr(first.size());
  }
  // Column 0 asks for centring: 30 characters start the box at (78 - 30) / 2 = 24.
  if (column == 0) column = std::max(1, (78 - static_cast<int>(first.size())) / 2);
  // The frame must stay on the screen; what does not fit moves to the second line.
  const size_t fits = static_cast<size_t>(std::max(0, kScreenCols - 3 - column));
  if (first.size() > fits) {
    second = text.substr(fits);
    first = first.substr(0, fits);
  }
  // A second line longer than the first would run past the box.
  second = second.substr(0, std::min(second.size(), first.size()));
  const int length = static_cast<int>(first.size());
  // Frame, text, divider, button and frame take `row` to `row` + 4; a second line adds one.
  const int bottom = row + (second.empty() ? 4 : 5);
  const int right = column + length + 3;
  const int buttonColumn = column + (right - column) / 2 - 4;

  MessageBoxWindow box(screen, session.platform.input, session.windows);
  box.Open(row, column, bottom, right, kMessageBoxAttribute);
  box.Print(first, row + 1, column + 2);
  if (!second.empty()) box.Print(second, row + 2, column + 2);
  box.Divider(bottom - 2);
  ButtonRow ok(screen, bottom - 1, buttonColumn, "<  OK  >", kOkAttribute, kOkAttribute,
               ButtonRow::kNone);
  box.WaitForButton(ok);
  box.Close();
}

std::vector<std::string> DocumentFatalBox(DocumentProgram& session, int code) {
  Screen& screen = session.platform.screen;
  const int attr = session.colors[slot::kMessageBox];
  std::vector<std::string> lines = {
      "* PROBLEM *", "An error has occurred while trying to complete this operation.",
      "Please note this number (" + NumberField(code) + ") and contact technical support.",
      "Press any key to end."};
  MessageBoxWindow box(screen, session.platform.input, session.windows);
  box.Open(10, 8, 15, 72, attr);
  box.Print(lines[0], 11, 35);
  box.Print(lines[1], 12, 10);
  box.Print(lines[2], 13, 11);
  box.Print(lines[3], 14, 29);
  box.WaitForKey();
  box.Close();
  screen.Cls(kPlainAttribute);
  session.platform.dos.CloseAll();
  screen.Flush();
  // The key prompt goes, since no key is awaited once the box is closed.
  lines.pop_back();
  return lines;
}

}  // namespace vd
