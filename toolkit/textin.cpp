/*
 * Runs a one-line field editor on the text screen. TextInput saves the cursor shape, lets a Field
 * edit its own copy of the text from the cursor position, then writes the copy back and restores
 * the shape. The Field loops between placing the cursor, waiting for a key or click, and handling
 * it, until a handler returns a result. Its buffer stays padded with blanks to the full width,
 * while a separate length marks how much of it is text.
 */
#include "toolkit/textin.h"

#include <algorithm>

#include "platform/input_event.h"
#include "toolkit/encrypt.h"
#include "toolkit/strrest.h"

namespace vd {
namespace {

constexpr char kHiddenGlyph = '\xFE';

// Packs a text attribute: foreground in bits 0 to 3, background in bits 4 to 6, and blink in bit 7
// when the foreground has 16 added. Foreground 30 on background 1 gives 14 + 16 + 128 = 158.
int FieldAttribute(int foreground, int background) {
  if (foreground == 0 && background == 0) return 7;
  return (foreground & 15) | ((background & 7) << 4) | ((foreground & 16) ? 128 : 0);
}

class Field {
 public:
  Field(Screen& screen, Input& input, const std::string& text, const TextInputOptions& options)
      : screen_(screen),
        input_(input),
        options_(options),
        row_(screen.CursorRow()),
        col_(screen.CursorCol()),
        attr_(FieldAttribute(options.foreground, options.background)),
        original_(text) {
    Load(original_);
  }

  TextInputResult Run() {
    screen_.SetCursorVisible(true);
    ShowMode();
    std::optional<TextInputResult> done;
    // The first key takes the same path as a typed one, so it can already end the editing before
    // anything is read.
    if (options_.firstKey != 0) done = Handle(options_.firstKey, 0, 0);
    while (!done) {
      screen_.Locate(row_, col_ + pos_ - 1);
      int clickRow = 0, clickCol = 0;
      const int code = NextKey(clickRow, clickCol);
      done = Handle(code, clickRow, clickCol);
    }
    return *done;
  }

  std::string Text() const { return field_.substr(0, static_cast<size_t>(length_)); }

 private:
  int NextKey(int& row, int& col) {
    // With plain editing only keys are read, and the click position stays as the caller set it.
    if (options_.exitOnNavigation == 0) {
      while (!input_.KeyWaiting()) input_.WaitForInput(std::nullopt);
      return input_.ReadKey();
    }
    return input_.WaitKeyOrClick(row, col);
  }

  // Starts the field over with `text`, which must fit maxLength, and puts the position after its
  // end. The padding wipes leftovers of a longer text from the screen. Insert mode is switched off
  // without touching the cursor shape, so ShowMode has to follow.
  void Load(const std::string& text) {
    field_ = text;
    length_ = static_cast<int>(field_.size());
    field_.resize(static_cast<size_t>(options_.maxLength), ' ');
    pos_ = length_ + 1;
    insert_ = false;
    Draw(1);
  }

  // Reprints the field from position `from`.
  void Draw(int from) {
    std::string shown = field_.substr(static_cast<size_t>(from - 1));
    if (options_.hideInput) {
      for (int i = from; i <= options_.maxLength; ++i) {
        // Only the text is masked; the padding after it stays blank.
        if (i <= length_) shown[static_cast<size_t>(i - from)] = kHiddenGlyph;
      }
    }
    screen_.PrintAt(shown, row_, col_ + from - 1, attr_);
  }

  void ShowMode() {
    const int last = screen_.MonochromeAdapter() ? 13 : 7;
    if (insert_) {
      // Insert mode shows a full block, overtype just the two bottom scan lines.
      screen_.SetCursorShape(0, last);
    } else {
      screen_.SetCursorShape(last - 1, last);
    }
  }

  void MoveTo(int pos) {
    pos_ = std::clamp(pos, 1, length_ + 1);
    // Past the last character there is nothing to push right, so insert mode ends and typing
    // appends.
    if (insert_ && pos_ > length_) {
      insert_ = false;
      ShowMode();
    }
  }

  void DeleteAt(int pos) {
    if (pos > length_) return;
    field_.erase(static_cast<size_t>(pos - 1), 1);
    // Refills the width, so the redraw also clears the cell the text no longer reaches.
    field_.push_back(' ');
    --length_;
    Draw(pos);
    // The text is shorter now: deleting the last character in insert mode leaves the position past
    // the end, which must switch to overtype.
    MoveTo(pos_);
  }

  // Gets the character after capitals are applied, so the tests see what would be stored.
  bool Refused(int c) const {
    if (options_.digitsOnly && (c < '0' || c > '9')) return true;
    if (!options_.passwordKey.empty() &&
        (c == '"' || !CanScramble(static_cast<char>(c), options_.passwordKey))) {
      return true;
    }
    return false;
  }

  static TextInputResult Exit(int code) {
    TextInputResult result;
    result.inputExit = code;
    return result;
  }

  // Returns nullopt to go on editing, or the result that ends it. Clicks are sorted out first,
  // then printable codes; the last switch sees only codes of zero or below.
  std::optional<TextInputResult> Handle(int code, int clickRow, int clickCol) {
    const int navigation = options_.exitOnNavigation;
    if (code == key::kLeftClick) {
      TextInputResult result = Exit(input_exit::kClick);
      result.clickRow = clickRow;
      result.clickCol = clickCol;
      return result;
    }
    if (code == key::kRightClick || code == key::kMiddleClick) return std::nullopt;

    if (code >= 32 && code <= 255) return Type(code);

    if (code > 0) {
      switch (code) {
        case key::kTab:
        case key::kEnter:
          return Exit(input_exit::kAccept);
        case key::kEsc:
          return Exit(input_exit::kEscape);
        case key::kBackspace:
          if (navigation == 1) return Exit(code);
          if (pos_ > 1) {
            // Steps left first, then deletes under the new position, so Backspace shares the
            // shifting and redrawing of Del.
            MoveTo(pos_ - 1);
            DeleteAt(pos_);
          }
          return std::nullopt;
        case key::kCtrlY:
          if (navigation == 1) return Exit(code);
          Load("");
          ShowMode();
          return std::nullopt;
        case key::kCtrlR:
          if (navigation == 1) return Exit(code);
          Load(original_);
          ShowMode();
          return std::nullopt;
        default:
          return std::nullopt;
      }
    }

    switch (code) {
      case key::kIns:
        if (insert_) {
          insert_ = false;
        } else if (pos_ <= length_ && length_ < options_.maxLength) {
          insert_ = true;
        }
        ShowMode();
        return std::nullopt;
      case key::kDel:
        // Del and Ins keep editing in every navigation mode, unlike Backspace.
        DeleteAt(pos_);
        return std::nullopt;
      case key::kHome:
      case key::kLeft:
      case key::kRight:
      case key::kEnd:
        if (navigation == 1) return Exit(code);
        if (code == key::kHome) MoveTo(1);
        if (code == key::kLeft) MoveTo(pos_ - 1);
        if (code == key::kRight) MoveTo(pos_ + 1);
        if (code == key::kEnd) MoveTo(length_ + 1);
        return std::nullopt;
      case key::kUp:
      case key::kPgUp:
      case key::kPgDn:
        if (navigation == 1) return Exit(code);
        return std::nullopt;
      case key::kDown:
        if (navigation != 0) return Exit(code);
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  std::optional<TextInputResult> Type(int code) {
    int c = code;
    if (options_.capitals) c = ToCapital(c);
    if (Refused(c)) {
      input_.Beep();
      return std::nullopt;
    }
    // The field is full and the cursor behind it: the key is dropped and the text accepted. With
    // maxLength 3, typing "ABC" at the end goes on waiting; a fourth accepted character beeps and
    // leaves.
    if (pos_ > options_.maxLength) {
      input_.Beep();
      return Exit(input_exit::kAccept);
    }
    if (insert_) {
      field_.insert(static_cast<size_t>(pos_ - 1), 1, static_cast<char>(c));
      // Cuts the one padding blank that the insertion moved beyond the width.
      field_.resize(static_cast<size_t>(options_.maxLength));
      ++length_;
      Draw(pos_);
      ++pos_;
      // Unlike overtype, an insertion that fills the field ends at once: "X" before "ABC" with
      // maxLength 4 accepts "XABC".
      if (length_ >= options_.maxLength) return Exit(input_exit::kAccept);
      return std::nullopt;
    }
    field_[static_cast<size_t>(pos_ - 1)] = static_cast<char>(c);
    // Must precede MoveTo, which limits the position to one past the length.
    if (pos_ > length_) length_ = pos_;
    Draw(pos_);
    MoveTo(pos_ + 1);
    return std::nullopt;
  }

  Screen& screen_;
  Input& input_;
  const TextInputOptions& options_;
  const int row_, col_, attr_;
  const std::string original_;
  std::string field_;
  int length_ = 0;
  int pos_ = 1;  // 1-based, up to length + 1
  // During editing, true only while pos_ <= length_ < maxLength.
  bool insert_ = false;
};

}  // namespace

TextInputResult TextInput(Screen& screen, Input& input, std::string& text,
                          const TextInputOptions& options) {
  if (static_cast<int>(text.size()) > options.maxLength || options.maxLength < 1) {
    TextInputResult refused;
    refused.inputExit = input_exit::kEscape;
    return refused;
  }
  int startLine = 0, endLine = 0;
  screen.CursorShape(startLine, endLine);
  Field field(screen, input, text, options);
  const TextInputResult result = field.Run();
  // Stored on every exit, Esc included; a caller that wants the old value back must keep it.
  text = field.Text();
  screen.SetCursorShape(startLine, endLine);
  screen.SetCursorVisible(false);
  // Keys typed ahead stay for what comes next (the password's second entry, the
  // picker's next arrow): a confirmation that could destroy a file has its safe
  // button first, so an Enter typed ahead there keeps the file.
  return result;
}

}  // namespace vd
