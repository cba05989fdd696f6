#include "interview/qedit.h"

#include <algorithm>

#include "interview/qedit_internal.h"

namespace vd {

using namespace qedit;

namespace {

constexpr std::string_view kWordSeparators = " ^*()[]-=+,.<>/\\";

bool IsSeparator(char c) {
  return kWordSeparators.find(c) != std::string_view::npos;
}

// Whether a word starts at 1-based position `pos`.
bool IsWordStart(std::string_view line, int pos) {
  if (pos < 1 || pos > Len(line) || IsSeparator(line[pos - 1])) return false;
  return pos == 1 || IsSeparator(line[pos - 2]);
}

}  // namespace

void QEdit::Act(int code) {
  EditorParams& p = *p_;
  p.KeyNotUsed = 0;
  if (code == 0 || code == kEditKeyHandled || code == kEditKeyMouse ||
      code == kEditKeyMouseMarked) {
    return;
  }
  const std::vector<std::string> before = *lines_;
  const EditorParams saved = p;
  const int edited = editedLine_;
  if (literalNext_ && code > 0) {
    literalNext_ = false;
    TypeChar(code);
  } else if (code >= 32) {
    literalNext_ = false;
    TypeChar(code);
  } else {
    literalNext_ = false;
    switch (code) {
      case key::kBackspace:
        Backspace();
        break;
      case key::kEnter:
        Enter();
        break;
      case key::kCtrlY:
        CtrlY();
        break;
      case key::kCtrlN:
        CtrlN();
        break;
      case key::kCtrlP:
        literalNext_ = true;
        break;
      case key::kShiftTab:
        ShiftTab();
        break;
      case key::kIns:
        insert_ = !insert_;
        // At once: a key trap sees the next key before this call returns.
        p.InsertState = insert_ ? 0 : 1;
        ApplyCursorShape();
        break;
      case key::kDel:
        Del();
        break;
      case key::kF1:
        Help();
        break;
      case key::kLeft:
      case key::kRight:
      case key::kUp:
      case key::kDown:
        MoveCursor(code);
        // The same arrow already waiting (a held key): two steps for one.
        if (!input_.KeyWaiting()) input_.WaitForInput(input_.NowMs());
        if (input_.KeyWaiting() && input_.PeekKey() == code && input_.ShiftState() == 0) {
          input_.ReadKey();
          const KeyTrapAction trapped = RunKeyTrap(code, 0);
          if (trapped == KeyTrapAction::kPass) MoveCursor(code);
          if (trapped == KeyTrapAction::kReturn) pendingKey_ = PendingKey{code, 0, true};
        }
        break;
      case key::kHome:
      case key::kEnd:
      case key::kCtrlLeft:
      case key::kCtrlRight:
      case key::kCtrlHome:
      case key::kCtrlEnd:
      case key::kPgUp:
      case key::kPgDn:
      case key::kCtrlPgUp:
      case key::kCtrlPgDn:
        MoveCursor(code);
        break;
      default:
        p.KeyNotUsed = -1;
        break;
    }
  }
  LeaveLineCheck();
  if (!GuardChange(before, saved, edited)) return;
  AfterChange(before);
}

bool QEdit::GuardChange(const std::vector<std::string>& before, const EditorParams& saved,
                        int edited) {
  if (!textGuard_ || *lines_ == before || textGuard_(*lines_)) return true;
  *lines_ = before;
  // A block captured on the way stays in the paste buffer, described as it is.
  EditorParams& p = *p_;
  const EditorParams captured = p;
  p = saved;
  p.BlockFirstLine = captured.BlockFirstLine;
  p.BlockFirstColumn = captured.BlockFirstColumn;
  p.BlockLastLine = captured.BlockLastLine;
  p.BlockLastColumn = captured.BlockLastColumn;
  p.BlockIsColumn = captured.BlockIsColumn;
  editedLine_ = edited;
  fullRedraw_ = true;
  input_.Beep();
  return false;
}

void QEdit::AfterChange(const std::vector<std::string>& before) {
  if (*lines_ == before) return;
  p_->Changed = -1;
  if (FreeBytes() < kLowMemory) {
    input_.Beep();
    p_->EditStatus = 1;
  }
}

void QEdit::LeaveLineCheck() {
  if (editedLine_ != 0 && editedLine_ != p_->CursorLine) {
    if (editedLine_ <= N()) TrimRight(Line(editedLine_));
    editedLine_ = 0;
  }
}

void QEdit::MoveCursor(int code) {
  EditorParams& p = *p_;
  int& cl = p.CursorLine;
  int& cc = p.CursorColumn;
  const int wrap = p.WrapColumn;
  switch (code) {
    case key::kLeft:
      if (cc > 1) {
        --cc;
      } else if (wrap != 0 && cl >= 2) {
        --cl;
        cc = wrap;
      }
      break;
    case key::kRight:
      if (wrap != 0 && cc >= wrap) {
        if (cl < N()) {
          ++cl;
          cc = 1;
        }
      } else {
        cc = std::min(cc + 1, kMaxColumn);
      }
      break;
    case key::kUp:
      if (cl > 1) --cl;
      break;
    case key::kDown:
      if (cl < N()) ++cl;
      break;
    case key::kHome: {
      const std::string& line = Line(cl);
      const int first = AllBlanks(line) ? 1 : Indentation(line) + 1;
      cc = cc == first ? 1 : first;
      break;
    }
    case key::kEnd: {
      const std::string& line = Line(cl);
      cc = line.empty() ? 1 : std::clamp(Len(line) + Spacing(line), 1, kMaxColumn);
      break;
    }
    case key::kCtrlLeft:
      if (cc == 1) {
        if (cl > 1) {
          --cl;
          cc = std::min(Len(Line(cl)) + 1, kMaxColumn);
        }
      } else {
        const std::string& line = Line(cl);
        int pos = std::min(cc - 1, Len(line));
        while (pos >= 1 && !IsWordStart(line, pos)) --pos;
        cc = std::max(pos, 1);
      }
      break;
    case key::kCtrlRight: {
      const std::string& line = Line(cl);
      int pos = cc + 1;
      while (pos <= Len(line) && !IsWordStart(line, pos)) ++pos;
      if (pos <= Len(line)) {
        cc = pos;
      } else if (cc <= Len(line)) {
        cc = std::min(Len(line) + 1, kMaxColumn);
      } else if (cl < CountLinesUsed()) {
        ++cl;
        cc = 1;
      }
      break;
    }
    case key::kCtrlHome:
      cl = std::min(p.FirstLine, N());
      break;
    case key::kCtrlEnd:
      cl = std::min(N(), p.FirstLine + p.Rows - 1);
      break;
    case key::kPgUp:
      if (p.FirstLine > 1) {
        const int first = std::max(1, p.FirstLine - p.Rows);
        cl = std::max(1, cl - (p.FirstLine - first));
        p.FirstLine = first;
      }
      break;
    case key::kPgDn:
      if (N() - 2 * p.Rows < p.FirstLine) {
        const int first = std::max(1, N() - p.Rows + 1);
        cl = std::clamp(cl + first - p.FirstLine, 1, N());
        p.FirstLine = first;
      } else {
        p.FirstLine += p.Rows;
        cl = std::min(N(), cl + p.Rows);
      }
      break;
    case key::kCtrlPgUp:
      cl = cc = p.FirstLine = p.FirstColumn = 1;
      break;
    case key::kCtrlPgDn: {
      const int used = CountLinesUsed();
      if (p.FirstLine <= N() - p.Rows && used > 0) {
        cl = used;
        cc = std::min(Len(Line(used)) + 1, kMaxColumn);
      }
      break;
    }
    default:
      break;
  }
}

void QEdit::TypeChar(int ch) {
  EditorParams& p = *p_;
  const int cl = p.CursorLine, cc = p.CursorColumn;
  std::string& line = Line(cl);
  if (cc > kMaxColumn || Len(line) > kMaxColumn) return;
  const bool onChar = cc <= Len(line);
  // Lines never grow past 255 characters.
  if (insert_ && onChar && Len(line) >= kMaxColumn) return;
  if (!RoomToGrow()) return;
  if (cc > Len(line) + 1) line.resize(static_cast<size_t>(cc - 1), ' ');
  const char c = static_cast<char>(ch);
  if (insert_ && onChar) {
    line.insert(line.begin() + (cc - 1), c);
    WordWrap(cl);
  } else {
    if (onChar) {
      line[static_cast<size_t>(cc - 1)] = c;
    } else {
      line.push_back(c);
    }
    if (p.WrapColumn != 0 && cc > p.WrapColumn) WordWrap(cl);
  }
  p.CursorColumn = std::min(p.CursorColumn + 1, kMaxColumn);
  editedLine_ = p.CursorLine;
}

void QEdit::Backspace() {
  EditorParams& p = *p_;
  int& cl = p.CursorLine;
  int& cc = p.CursorColumn;
  if (cc >= 2) {
    --cc;
    std::string& line = Line(cl);
    if (cc > Len(line)) return;
    if (insert_) {
      line.erase(static_cast<size_t>(cc - 1), 1);
      editedLine_ = cl;
      PullUp(cl);
    } else {
      if (cc == Len(line)) {
        line.pop_back();
      } else {
        line[static_cast<size_t>(cc - 1)] = ' ';
      }
      editedLine_ = cl;
    }
    return;
  }
  if (cl < 2) return;
  const std::string current = Line(cl);
  std::string& prev = Line(cl - 1);
  const int spacing = Spacing(prev);
  if (Len(prev) + spacing + Len(current) > kMaxColumn) return;
  if (!RoomToGrow()) return;
  const int joinAt = Len(prev) + spacing + 1;
  prev += Blanks(spacing) + current;
  DeleteLine(cl);
  --cl;
  cc = std::min(joinAt, kMaxColumn);
  editedLine_ = cl;
}

void QEdit::Del() {
  EditorParams& p = *p_;
  const int cl = p.CursorLine, cc = p.CursorColumn;
  std::string& line = Line(cl);
  if (cc <= Len(line)) {
    line.erase(static_cast<size_t>(cc - 1), 1);
    editedLine_ = cl;
    PullUp(cl);
    return;
  }
  if (cl >= N()) return;
  std::string next = Line(cl + 1);
  next.erase(0, static_cast<size_t>(Indentation(next)));
  if (cc - 1 + Len(next) > kMaxColumn) return;
  if (!RoomToGrow()) return;
  line.resize(static_cast<size_t>(cc - 1), ' ');
  line += next;
  DeleteLine(cl + 1);
  editedLine_ = cl;
  WordWrap(cl);
  PullUp(cl);
}

void QEdit::Enter() {
  EditorParams& p = *p_;
  int& cl = p.CursorLine;
  int& cc = p.CursorColumn;
  if (cl >= N()) return;
  const std::string line = Line(cl);
  if (insert_ && CountLinesUsed() < N()) {
    if (!RoomToGrow()) return;
    std::string right = cc <= Len(line) ? line.substr(static_cast<size_t>(cc - 1)) : "";
    TrimRight(right);
    std::string left = line.substr(0, static_cast<size_t>(std::min(cc - 1, Len(line))));
    TrimRight(left);
    const int indent = std::min(Indentation(line), cc - 1);
    Line(cl) = std::move(left);
    InsertLine(cl + 1, Blanks(indent) + right);
    ++cl;
    cc = indent + 1;
    editedLine_ = cl;
    return;
  }
  ++cl;
  if (!line.empty()) cc = std::min(Indentation(line) + 1, kMaxColumn);
}

void QEdit::ShiftTab() {
  EditorParams& p = *p_;
  int& cc = p.CursorColumn;
  if (cc <= 1) return;
  const int target = 1 + ((cc - 2) / p.TabWidth) * p.TabWidth;
  std::string& line = Line(p.CursorLine);
  if (insert_ && cc <= Len(line)) {
    line.erase(static_cast<size_t>(target - 1), static_cast<size_t>(cc - target));
    editedLine_ = p.CursorLine;
    cc = target;
    PullUp(p.CursorLine);
  } else {
    cc = target;
  }
}

void QEdit::CtrlY() {
  EditorParams& p = *p_;
  const int cl = p.CursorLine;
  if (cl > CountLinesUsed()) return;
  const std::string text = Line(cl);
  const int64_t size = Len(text);
  if (size > 65536 || size + 50000 > FreeBytes(false)) {
    // A line that cannot be captured is not deleted either.
    input_.Beep();
    p.EditStatus = 1;
    paste_ = {};
    p.BlockFirstLine = 0;
    return;
  }
  const int row = p.TopRow + cl - p.FirstLine;
  if (row >= p.TopRow && row < p.TopRow + p.Rows) {
    const int reverse = p.TextAttribute == 112 ? 7 : 112;
    screen_.PaintArea(row, p.LeftColumn, row, p.LeftColumn + p.Cols - 1, reverse);
    screen_.Flush();
    screen_.PaintArea(row, p.LeftColumn, row, p.LeftColumn + p.Cols - 1, p.TextAttribute);
  }
  paste_ = {text};
  pasteColumn_ = true;
  p.BlockFirstLine = p.BlockLastLine = cl;
  p.BlockFirstColumn = 1;
  p.BlockLastColumn = Len(text);
  p.BlockIsColumn = -1;
  DeleteLine(cl);
}

void QEdit::CtrlN() {
  if (!RoomToGrow()) return;
  if (!InsertLine(p_->CursorLine, {})) {
    // Every line is in use: the last one would be pushed out of the list.
    input_.Beep();
    p_->EditStatus = 2;
  }
}

}  // namespace vd
