#include "toolkit/editfield.h"

#include <algorithm>

#include "platform/input_event.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

// Judges single characters only, so the finished field need not be a valid number.
bool IsNumericChar(int code) {
  return (code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.' || code == 'E' ||
         code == 'e';
}

// Insert mode has the tall cursor, 5 lines (3 to 7) or 8 on a monochrome adapter, and overwrite
// mode 2 lines. EditField reads the starting mode back from this height, so insert must stay above
// 3 lines.
void ShowMode(Screen& screen, bool insert) {
  if (screen.MonochromeAdapter()) {
    insert ? screen.SetCursorShape(6, 13) : screen.SetCursorShape(12, 13);
  } else {
    insert ? screen.SetCursorShape(3, 7) : screen.SetCursorShape(6, 7);
  }
}

int TrimmedLength(const std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

}  // namespace

EditFieldResult EditField(Screen& screen, Input& input, std::string& text, int fieldRow,
                          int fieldCol, int& cursorCol, const EditFieldOptions& options) {
  const bool numericOnly = options.numericOnly, capitals = options.capitals;
  const int attrEditing = options.attrEditing;
  EditFieldResult result;
  int& exitCode = result.exitCode;
  const int width = static_cast<int>(text.size());

  int startLine = 0, endLine = 0;
  screen.CursorShape(startLine, endLine);
  const bool wasVisible = screen.CursorVisible();
  bool insert = endLine - startLine + 1 > 3;

  if (capitals) {
    for (char& c : text) c = static_cast<char>(ToCapital(static_cast<unsigned char>(c)));
  }
  const std::string original = text;
  std::string field = text;
  // Cursor as an index into the field.
  int at = width == 0 ? 0 : std::clamp(cursorCol - fieldCol, 0, width - 1);

  auto draw = [&] { screen.PrintAt(field, fieldRow, fieldCol, attrEditing); };
  auto deleteAt = [&](int i) {
    field.erase(static_cast<size_t>(i), 1);
    field.push_back(' ');
  };

  draw();
  ShowMode(screen, insert);
  screen.SetCursorVisible(true);

  for (;;) {
    screen.Locate(fieldRow, fieldCol + at);
    int clickRow = 0, clickCol = 0;
    const int code = input.WaitKeyOrClick(clickRow, clickCol);

    if (code >= key::kLeftClick && code <= key::kMiddleClick) {
      if (code == key::kLeftClick && clickRow == fieldRow && clickCol >= fieldCol &&
          clickCol < fieldCol + width) {
        at = clickCol - fieldCol;
        continue;
      }
      result.clickRow = clickRow;
      result.clickCol = clickCol;
      exitCode = code;
      break;
    }

    if (code >= 32) {
      int c = capitals ? ToCapital(code) : code;
      if (numericOnly && !IsNumericChar(c)) continue;
      if (width == 0) {
        exitCode = code;
        break;
      }
      if (insert) {
        field.insert(static_cast<size_t>(at), 1, static_cast<char>(c));
        field.pop_back();
      } else {
        field[static_cast<size_t>(at)] = static_cast<char>(c);
      }
      draw();
      if (at == width - 1) {
        exitCode = code;
        break;
      }
      ++at;
      continue;
    }

    bool handled = true;
    switch (code) {
      case key::kBackspace:
        if (at > 0) {
          --at;
          deleteAt(at);
          draw();
        }
        break;
      case key::kDel:
        if (width > 0) {
          deleteAt(at);
          draw();
        }
        break;
      case key::kHome:
        at = 0;
        break;
      case key::kEnd:
        at = std::min(TrimmedLength(field), std::max(width - 1, 0));
        break;
      case key::kLeft:
        if (at == 0) {
          handled = false;
        } else {
          --at;
        }
        break;
      case key::kRight:
        if (at >= width - 1) {
          handled = false;
        } else {
          ++at;
        }
        break;
      case key::kIns:
        insert = !insert;
        ShowMode(screen, insert);
        break;
      case key::kAltR:
        field = original;
        draw();
        break;
      case key::kAltC:
        field.assign(static_cast<size_t>(width), ' ');
        at = 0;
        draw();
        break;
      default:
        handled = false;
    }
    if (!handled) {
      exitCode = code;
      break;
    }
  }

  text = field;
  screen.PaintArea(fieldRow, fieldCol, fieldRow, fieldCol + width - 1, options.attrAfter);
  cursorCol = fieldCol + at;
  result.length = TrimmedLength(text);
  screen.SetCursorShape(startLine, endLine);
  screen.SetCursorVisible(wasVisible);
  return result;
}

}  // namespace vd
