// The question screen's answer entry for text, number and date questions: the
// editor polled key by key in the answer window, with the answer-entry row below.
#include <algorithm>
#include <cstdio>

#include "interview/answers.h"
#include "interview/screens.h"
#include "interview/screentext.h"

namespace vd {
namespace {

constexpr int kEntryTop = 15, kEntryBottom = 20, kEntryColumn = 4;
constexpr int kEntryLines = kAnswerLines, kEntryColumns = 43, kEntryWrapColumn = 42,
              kEntryTabWidth = 4;
constexpr int kLastLine = kAnswerLines;
constexpr size_t kLastLineLength = kLastAnswerLineLength;

// Keys that the interview acts on itself; the editor gets every other one.
bool InterviewKey(int code) {
  return code == key::kEnter || code == key::kEsc || code == key::kCtrlC ||
         code == kEditKeyOutside || code == key::kTab || code == key::kShiftTab;
}

std::vector<std::string> StartingLines(std::string_view value) {
  std::vector<std::string> lines(kEntryLines);
  size_t k = 0;
  for (const char c : value) {
    if (c == '\r') {
      if (k + 1 < lines.size())
        ++k;
      else
        lines[k] += ' ';
      continue;
    }
    lines[k] += c;
  }
  return lines;
}

// The length of the answer the lines give; the lines after the last one in
// use are not part of it.
size_t AnswerLength(const std::vector<std::string>& lines) {
  auto used = lines.end();
  while (used != lines.begin() && (used - 1)->empty()) --used;
  return CollectAnswer({lines.begin(), used}).size();
}

// The length of the answer with `c` typed at the cursor as the editor types
// it: the line filled with blanks up to the cursor, then the character
// inserted or put over the one there. Typing below the text brings the empty
// lines between into the answer, each as a blank and a line end.
size_t AnswerLengthWithKey(std::vector<std::string> lines, const EditorParams& params, char c) {
  std::string& text = lines[static_cast<size_t>(std::clamp(params.CursorLine, 1, kEntryLines) - 1)];
  const size_t at = static_cast<size_t>(std::max(params.CursorColumn, 1) - 1);
  if (text.size() < at) text.resize(at, ' ');
  if (params.InsertState <= 0 || at == text.size()) {
    text.insert(at, 1, c);
  } else {
    text[at] = c;
  }
  return AnswerLength(lines);
}

}  // namespace

void QuestionScreen::StartEditorEntry(const QuestionPrompt& prompt) {
  for (int row = kEntryTop; row <= kEntryBottom; ++row) {
    screen_.PrintAt(std::string(kEntryColumns, ' '), row, kEntryColumn, WindowAttr());
  }
  lines_ = StartingLines(prompt.startingValue);
  int count = 0, row = 0, col = 0;
  input_.MousePresses(button::kLeft, count, row, col);
  selected_ = entryrow::kNext;
  input_.MouseHide();
  ButtonRow(screen_, kAnswerEntryRow.row, kAnswerEntryRow.column, kAnswerEntryRow.text,
            WindowAttr(), SelectedAttr(), selected_)
      .Draw();
  input_.MouseShow();
  // The editor's text area starts at the cursor.
  screen_.Locate(kEntryTop, kEntryColumn);
  screen_.SetCursorVisible(true);

  params_ = EditorParams{};
  params_.Rows = kEntryLines;
  params_.Cols = kEntryColumns;
  params_.WrapColumn = kEntryWrapColumn;
  params_.TabWidth = kEntryTabWidth;
  params_.TextAttribute = WindowAttr();
  params_.FrameFlag = 0;
  params_.CursorColumn = 0;
  params_.CursorLine = 0;
  params_.InsertState = 1;
  action_ = kEditSetUp;
  key_.clear();
  noteShown_ = false;
  const QuestionKind kind = prompt.kind;
  const int question = prompt.number;
  editor_.SetKeyTrap(
      [this, kind, question](int code, int mods) { return TrapKey(code, mods, kind, question); });
  // A key that would push text already on the last line past its end (typed
  // in front of it, wrapped or pasted onto it) is refused, not that text.
  editor_.SetTextGuard([this](const std::vector<std::string>& lines) {
    if (lines[kLastLine - 1].size() <= kLastLineLength) return true;
    ShowLastLineNote();
    return false;
  });
}

void QuestionScreen::ShowEntryNote(std::string text) {
  if (noteShown_) return;
  noteShown_ = true;
  text.resize(kScreenCols, ' ');
  screen_.PrintAt(text, kScreenRows - 1, 1, kPlainAttribute);
}

void QuestionScreen::ShowRefusedCharacter(std::string_view character, std::string_view why) {
  ShowEntryNote(" The character " + std::string(character) + " " + std::string(why) +
                " and was left out.");
}

void QuestionScreen::ShowUnheldCharacter(char32_t codePoint) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
  ShowRefusedCharacter(codePoint == 0 ? std::string_view("cut short") : code,
                       "cannot be shown or printed");
}

KeyTrapAction QuestionScreen::TrapKey(int code, int /*mods*/, QuestionKind kind, int question) {
  if (code == key::kF1) {
    Help();
    int count = 0, row = 0, col = 0;
    input_.MousePresses(button::kLeft, count, row, col);
    return KeyTrapAction::kTaken;
  }
  // The editor types these whatever modifier is held with them.
  const bool typed = code >= ' ' && code <= 255;
  if (!typed) return KeyTrapAction::kPass;
  if (!CanStoreCharacter(static_cast<char>(code), interview_.documentPassword)) {
    input_.Beep();
    ShowRefusedCharacter(std::string(1, static_cast<char>(code)),
                         "cannot be kept under this document's password");
    return KeyTrapAction::kTaken;
  }
  // A character is refused when it would take the answer past the most that
  // a date's stored form can count or a text question allows.
  const size_t most = kind == QuestionKind::kDate   ? kMaxDateEntry
                      : kind == QuestionKind::kText ? interview_.data.MaxAnswerLength(question)
                                                    : 0;
  // A text refused as too long and offered again may still be corrected.
  const size_t length =
      most == 0 ? 0 : AnswerLengthWithKey(lines_, params_, static_cast<char>(code));
  if (most == 0 || length <= most || length <= AnswerLength(lines_)) return KeyTrapAction::kPass;
  input_.Beep();
  ShowEntryNote(" This answer takes at most " + std::to_string(most) +
                " characters; the rest was left out.");
  return KeyTrapAction::kTaken;
}

void QuestionScreen::KeepLineSixShort() {
  const std::string returned = key_;
  for (int pass = 0; pass < 3; ++pass) {
    bool again = false;
    std::string& last = lines_[kLastLine - 1];
    if (last.size() > kLastLineLength) {
      last.resize(kLastLineLength);
      input_.Beep();
      ShowLastLineNote();
      again = true;
    }
    if (params_.CursorLine == kLastLine &&
        params_.CursorColumn > static_cast<int>(kLastLineLength)) {
      params_.CursorColumn = static_cast<int>(kLastLineLength);
      again = true;
    }
    if (!again) break;
    action_ = kEditRedraw;
    std::string none;
    editor_.EditText(lines_, none, action_, params_);
  }
  key_ = returned;
}

void QuestionScreen::ShowLastLineNote() {
  ShowEntryNote(" The last line takes at most " + std::to_string(kLastLineLength) +
                " characters; the rest was left out.");
}

Entry QuestionScreen::AskWithEditor(const QuestionPrompt& prompt) {
  if (!prompt.resumed) StartEditorEntry(prompt);
  input_.SetRefusedHandler([this](char32_t c) { ShowUnheldCharacter(c); });
  const struct Unset {
    Input& input;
    ~Unset() { input.SetRefusedHandler({}); }
  } unset{input_};
  for (;;) {
    editor_.EditText(lines_, key_, action_, params_);
    KeepLineSixShort();
    const int code = EditKeyCode(key_);
    if (!InterviewKey(code)) {
      action_ = kEditStep;
      continue;
    }
    key_.clear();
    action_ = kEditStep;
    ButtonRow buttons(screen_, kAnswerEntryRow.row, kAnswerEntryRow.column, kAnswerEntryRow.text,
                      WindowAttr(), SelectedAttr(), selected_);
    const RowInput in = ButtonRowInput(RowKind::kAnswerEntry, buttons,
                                       code == kEditKeyOutside ? key::kLeftClick : code,
                                       params_.MouseRow, params_.MouseColumn);
    if (in.kind == RowInput::kExitRequest) return {EntryEnd::kExitRequest, {}};
    if (in.kind == RowInput::kMoved) selected_ = in.button;
    if (in.kind == RowInput::kChosen) {
      const bool clicked = code == kEditKeyOutside;
      switch (in.button) {
        case entryrow::kPrior:
          return FinishEditorEntry(EntryEnd::kPrior);
        case entryrow::kNext:
          if (clicked) selected_ = entryrow::kNext;
          if (!lines_[0].empty()) return FinishEditorEntry(EntryEnd::kNext);
          break;
        case entryrow::kHelp: {
          if (clicked) {
            selected_ = entryrow::kHelp;
            buttons.SetFocus(selected_);
          }
          Help();
          int count = 0, row = 0, col = 0;
          input_.MousePresses(button::kLeft, count, row, col);
          if (!clicked) selected_ = entryrow::kNext;
          break;
        }
        default:
          break;
      }
    }
    input_.MouseHide();
    buttons.SetFocus(selected_);
    input_.MouseShow();
  }
}

Entry QuestionScreen::FinishEditorEntry(EntryEnd end) {
  if (end == EntryEnd::kNext) {
    screen_.PrintAt(std::string(kScreenCols, ' '), kScreenRows - 1, 1, kPlainAttribute);
  }
  action_ = kEditFinish;
  editor_.EditText(lines_, key_, action_, params_);
  input_.MouseHide();
  const auto used = static_cast<std::ptrdiff_t>(std::clamp(params_.LinesUsed, 0, kEntryLines));
  return {end, CollectAnswer({lines_.begin(), lines_.begin() + used})};
}

}  // namespace vd
