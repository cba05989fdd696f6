#include "interview/qedit.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "toolkit/fastfile.h"
#include "toolkit/keytext.h"

namespace vd {
namespace {

constexpr int kMaxColumn = 255;
constexpr int64_t kLowMemory = 1280;
// The most a single key adds to the text (blanks up to the cursor, a character,
// the sentence spacing of a join).
constexpr int64_t kGrowthReserve = 260;
constexpr int kRulerLength = 260;
constexpr int kRulerAttribute = 112;
constexpr int kNumberAttribute = 63;
constexpr int kColonAttribute = 48;
constexpr std::string_view kWordSeparators = " ^*()[]-=+,.<>/\\";
constexpr char kHardBreak = '\x14';
constexpr int kArrowFirstRepeatMs = 300;
constexpr int kRepeatMs = 50;

constexpr std::array<std::array<std::string_view, 8>, 4> kHelpPages = {{
    {" Home/End        - Move cursor to start/end of line    ",
     " Ctrl-Home/End   - Move cursor to top/bottom of screen ",
     " PgUp/PgDn       - Display previous/next page          ",
     " Ctrl-PgUp/PgDn  - Display first/last page             ",
     " Ctrl-Left/Right - Move cursor by whole words          ",
     " Ctrl-Y          - Delete the current line             ",
     " Ctrl-N          - Insert a new line above             ",
     " Escape          - Exit edit window                    "},
    {"                                                       ",
     " Use the Shift-Cursor keys to begin a block operation. ",
     " To mark a column use Shift-Right and then Shift-Down. ",
     " Once a block has been marked, any key except Escape   ",
     " will capture it into the Paste buffer.  If Delete is  ",
     " pressed, the block will be captured and then deleted. ",
     " Use Shift-Ins to paste the block at a new location.   ",
     "                                                       "},
    {"                                                       ",
     " To mark a block with the mouse, simply position the   ",
     " mouse cursor at the beginning of the block and press  ",
     " the left button.  While the button is down the cursor ",
     " may be moved in any direction.  If the mouse is first ",
     " moved up or down, marking is in \"sentence\" mode.  To  ",
     " mark a block in column mode move left or right first. ",
     "                                                       "},
    {" The text may be scrolled either by sliding the scroll ",
     " bar diamonds at the bottom and right, or by pressing  ",
     " on the arrow icons near the bottom right corner.  The ",
     " window may be resized by pressing on the lower right  ",
     " or top left corners, and then moving the mouse.  The  ",
     " right margin may be changed by pressing on the right  ",
     " margin icon at the top of the screen, and then moving ",
     " it to the desired new position.                       "},
}};

int Len(std::string_view s) {
  return static_cast<int>(s.size());
}

void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

int LeadingBlanks(std::string_view s) {
  const size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? Len(s) : static_cast<int>(i);
}

// Blanks put between two joined pieces of text, after `piece`.
int Spacing(std::string_view piece) {
  if (piece.empty() || piece.back() == ' ') return 0;
  const char c = piece.back();
  return (c == '.' || c == '!' || c == '?') ? 2 : 1;
}

std::string Blanks(int n) {
  return std::string(static_cast<size_t>(std::max(n, 0)), ' ');
}

bool IsSeparator(char c) {
  return kWordSeparators.find(c) != std::string_view::npos;
}

// Whether a word starts at 1-based position `pos`.
bool IsWordStart(std::string_view line, int pos) {
  if (pos < 1 || pos > Len(line) || IsSeparator(line[pos - 1])) return false;
  return pos == 1 || IsSeparator(line[pos - 2]);
}

// Bytes a block takes: a column block its rectangle, a stream block its text with a
// line break of 2 between lines.
int64_t BlockBytes(const std::vector<std::string>& block, bool column) {
  int64_t size = 0;
  for (const std::string& s : block) size += static_cast<int64_t>(s.size());
  if (!column && !block.empty()) size += 2 * static_cast<int64_t>(block.size() - 1);
  return size;
}

std::string BuildRuler() {
  std::string ruler(kRulerLength, '\xC2');
  for (int p = 1; p <= kRulerLength; ++p) {
    if ((p - 1) % 10 == 0) {
      ruler[p - 1] = static_cast<char>('0' + ((p - 1) % 100) / 10);
    } else if ((p - 1) % 10 == 5) {
      ruler[p - 1] = '\xC5';
    }
  }
  return ruler;
}

}  // namespace

std::string EditKey(int code) { return KeyText(code); }

int EditKeyCode(std::string_view key) {
  if (key.empty()) return 0;
  if (key[0] != '\0') return static_cast<unsigned char>(key[0]);
  if (key.size() < 2) return 0;
  return -static_cast<int>(static_cast<unsigned char>(key[1]));
}

QEdit::QEdit(Platform& platform, int64_t stringSpace)
    : screen_(platform.screen), input_(platform.input), stringSpace_(stringSpace) {}

// ---------------------------------------------------------------------------
// The call

void QEdit::EditText(std::vector<std::string>& lines, std::string& key, int& action,
                     EditorParams& params) {
  // An empty list leaves nothing to edit (the list never grows).
  if (lines.empty()) {
    key.clear();
    action = kEditSetUp;
    return;
  }
  lines_ = &lines;
  p_ = &params;
  const int insertIn = params.InsertState;
  if (setUp_ && (params.InsertState != 1) != insert_) {
    insert_ = params.InsertState != 1;
    ApplyCursorShape();
  }
  switch (action) {
    case kEditModal: {
      SetUp();
      ReWrapAll(1);
      refMargin_ = params.WrapColumn;
      Draw();
      std::string last;
      for (;;) {
        std::string k = TakeEvent();
        const int code = EditKeyCode(k);
        if (!literalNext_ && (code == key::kTab || code == 1 || code == key::kEsc)) {
          last = std::move(k);
          break;
        }
        Act(code);
        Draw();
      }
      Finish();
      key = std::move(last);
      action = kEditSetUp;
      break;
    }
    case kEditSetUp:
      SetUp();
      ReWrapAll(1);
      refMargin_ = params.WrapColumn;
      Draw();
      key.clear();
      action = kEditStep;
      break;
    case kEditRedraw:
    case kEditRewrapCursor:
      EnsureSetUp();
      pendingKey_.reset();
      ClampRecord();
      if (action == kEditRedraw) {
        ReWrapAll(1);
      } else {
        WordWrap(params.CursorLine);
        PullUp(params.CursorLine);
      }
      refMargin_ = params.WrapColumn;
      fullRedraw_ = true;
      Draw();
      key.clear();
      action = kEditStep;
      break;
    case kEditStep:
      EnsureSetUp();
      ClampRecord();
      Act(EditKeyCode(key));
      Draw();
      key = TakeEvent();
      break;
    case kEditFinish:
      Finish();
      key.clear();
      action = kEditSetUp;
      break;
    default:
      key.clear();
      break;
  }
  params.InsertState = insert_ ? (insertIn == -1 ? -1 : 0) : 1;
  params.LinesUsed = CountLinesUsed();
  lines_ = nullptr;
  p_ = nullptr;
}

// ---------------------------------------------------------------------------
// Lines and memory

int QEdit::CountLinesUsed() const {
  return LastNonEmpty(*lines_);
}

// A new line at `at`; refused when the last line holds text, which would be pushed
// out of the list.
bool QEdit::InsertLine(int at, std::string text) {
  if (at < 1 || at > N() || !lines_->back().empty()) {
    insertRefused_ = true;
    return false;
  }
  lines_->pop_back();
  lines_->insert(lines_->begin() + (at - 1), std::move(text));
  if (editedLine_ >= at) ++editedLine_;
  return true;
}

void QEdit::DeleteLine(int at) {
  lines_->erase(lines_->begin() + (at - 1));
  lines_->emplace_back();
  if (editedLine_ == at) {
    editedLine_ = 0;
  } else if (editedLine_ > at) {
    --editedLine_;
  }
}

int64_t QEdit::FreeBytes(bool countPaste) const {
  int64_t used = TotalLength(*lines_);
  if (countPaste) used += BlockBytes(paste_, pasteColumn_);
  return stringSpace_ - used;
}

bool QEdit::RoomToGrow() {
  if (FreeBytes() >= kLowMemory + kGrowthReserve) return true;
  input_.Beep();
  p_->EditStatus = 1;
  return false;
}

// ---------------------------------------------------------------------------
// Set-up and finish

void QEdit::SetUp() {
  EditorParams& p = *p_;
  p.EditStatus = 0;
  const int frame = p.FrameFlag != 0 ? 1 : 0;
  p.TopRow = screen_.CursorRow() + frame;
  p.LeftColumn = screen_.CursorCol() + frame;
  ClampRecord();
  insert_ = p.InsertState != 1;
  savedScreen_ = screen_.SaveArea(1, 1, kScreenRows, kScreenCols);
  savedCursor_ = screen_.Buffer().cursor;
  setUp_ = true;
  marking_ = false;
  literalNext_ = false;
  editedLine_ = 0;
  pendingKey_.reset();
  EndDrag();
  if (paste_.empty()) p.BlockFirstLine = 0;
  fullRedraw_ = true;
  marksShown_ = false;
  ApplyCursorShape();
}

void QEdit::EnsureSetUp() {
  if (!setUp_) SetUp();
}

// Minimum sizes first, then what fits on the screen from the top-left corner (the
// corner moving up or left when not even the minimum fits).
void QEdit::ClampGeometry() {
  EditorParams& p = *p_;
  const int edge = p.FrameFlag != 0 ? 1 : 0;
  const int lastRow = kScreenRows - edge, lastCol = kScreenCols - edge;
  p.Rows = std::max(p.Rows, 3);
  p.Cols = std::max(p.Cols, 11);
  p.TopRow = std::clamp(p.TopRow, 1 + edge, lastRow);
  p.LeftColumn = std::clamp(p.LeftColumn, 1 + edge, lastCol);
  p.Rows = std::min(p.Rows, lastRow - p.TopRow + 1);
  if (p.Rows < 3) {
    p.TopRow = lastRow - 2;
    p.Rows = 3;
  }
  p.Cols = std::min(p.Cols, lastCol - p.LeftColumn + 1);
  if (p.Cols < 11) {
    p.LeftColumn = lastCol - 10;
    p.Cols = 11;
  }
}

// The caller may change the record between calls; every call works on sane values.
void QEdit::ClampRecord() {
  EditorParams& p = *p_;
  ClampGeometry();
  if (p.WrapColumn != 0) p.WrapColumn = std::clamp(p.WrapColumn, 10, kMaxColumn);
  p.TabWidth = std::max(p.TabWidth, 1);
  ClampCursorAndView();
}

void QEdit::ClampCursorAndView() {
  EditorParams& p = *p_;
  p.FirstColumn = std::clamp(p.FirstColumn, 1, kMaxColumn);
  p.CursorColumn = std::clamp(p.CursorColumn, 1, kMaxColumn);
  p.FirstLine = std::clamp(p.FirstLine, 1, N());
  p.CursorLine = std::clamp(p.CursorLine, 1, N());
}

void QEdit::ApplyCursorShape() {
  const int adapter = screen_.DisplayAdapter();
  const bool eightLineCell = adapter == 3 || adapter == 5 || adapter == 10;
  if (insert_) {
    eightLineCell ? screen_.SetCursorShape(4, 7) : screen_.SetCursorShape(7, 13);
  } else {
    eightLineCell ? screen_.SetCursorShape(6, 7) : screen_.SetCursorShape(11, 12);
  }
  screen_.SetCursorVisible(true);
}

void QEdit::Finish() {
  if (setUp_) {
    screen_.RestoreArea(1, 1, kScreenRows, kScreenCols, savedScreen_);
    screen_.Locate(savedCursor_.row, savedCursor_.col);
    screen_.SetCursorShape(savedCursor_.startLine, savedCursor_.endLine);
    screen_.SetCursorVisible(savedCursor_.visible);
  }
  savedScreen_ = {};
  paste_ = {};
  pasteColumn_ = false;
  p_->BlockFirstLine = 0;
  marking_ = false;
  EndDrag();
  setUp_ = false;
  pendingKey_.reset();
  literalNext_ = false;
  editedLine_ = 0;
}

// ---------------------------------------------------------------------------
// Word wrap and pull-up

void QEdit::WordWrap(int from) {
  EditorParams& p = *p_;
  const int wrap = p.WrapColumn;
  if (wrap == 0) return;
  bool moved = false;
  int l = from;
  for (;; ++l) {
    std::string& line = Line(l);
    if (Len(line) <= wrap) break;
    int b = 0;  // first character that moves (1-based)
    const size_t hard = line.find(kHardBreak);
    if (hard != std::string::npos && static_cast<int>(hard) <= wrap) {
      line.erase(hard, 1);
      if (p.CursorLine == l && p.CursorColumn > static_cast<int>(hard) + 1) --p.CursorColumn;
      b = static_cast<int>(hard) + 1;
    } else {
      int lastBlank = 0;
      for (int i = std::min(wrap + 1, Len(line)); i >= 1; --i) {
        if (line[i - 1] == ' ') {
          lastBlank = i;
          break;
        }
      }
      // Blanks of the indentation are no break: the first word is cut instead.
      b = lastBlank > LeadingBlanks(line) ? lastBlank + 1 : wrap + 1;
    }
    while (b <= Len(line) && line[b - 1] == ' ') ++b;
    if (l == N()) {
      p.EditStatus = 2;
      break;
    }
    if (IsBlank(std::string_view(line).substr(static_cast<size_t>(b - 1)))) continue;
    std::string movedText = line.substr(static_cast<size_t>(b - 1));
    const std::string& next = Line(l + 1);
    const bool newLine = next.empty() || next[0] == ' ' || next[0] == kHardBreak;
    if (newLine && !lines_->back().empty()) {
      // No room for a new line: the text stays on this line beyond the margin.
      insertRefused_ = true;
      p.EditStatus = 2;
      break;
    }
    line.resize(static_cast<size_t>(b - 1));
    TrimRight(line);
    const int movedLength = Len(movedText);
    if (newLine) {
      InsertLine(l + 1, std::move(movedText));
      if (p.CursorLine > l) ++p.CursorLine;
    } else {
      const int spacing = Spacing(movedText);
      Line(l + 1) = movedText + Blanks(spacing) + Line(l + 1);
      if (p.CursorLine == l + 1) p.CursorColumn += movedLength + spacing;
    }
    if (p.CursorLine == l && p.CursorColumn >= b) {
      p.CursorLine = l + 1;
      p.CursorColumn = std::clamp(p.CursorColumn - b + 1, 1, kMaxColumn);
      p.FirstColumn = p.Cols * (p.CursorColumn / p.Cols) + 1;
      if (p.CursorLine > p.FirstLine + p.Rows - 1) p.FirstLine = p.CursorLine - p.Rows + 1;
    }
    p.CursorColumn = std::min(p.CursorColumn, kMaxColumn);
    moved = true;
  }
  // A hard break left in the last line the wrap moved text into has done its work.
  if (moved && l <= N()) {
    std::string& last = Line(l);
    for (size_t i = last.find(kHardBreak); i != std::string::npos; i = last.find(kHardBreak)) {
      last.erase(i, 1);
      if (p.CursorLine == l && p.CursorColumn > static_cast<int>(i) + 1) --p.CursorColumn;
    }
  }
}

// Returns the last line examined.
int QEdit::PullUp(int l0) {
  EditorParams& p = *p_;
  const int wrap = p.WrapColumn;
  if (wrap == 0) return l0;
  // The part of the next line that fits after line l under `margin`: its length.
  auto movable = [&](int l, int margin) {
    const std::string& line = Line(l);
    const std::string& next = Line(l + 1);
    const int room = margin - Len(line) - Spacing(line);
    if (room <= 0) return 0;
    if (Len(next) <= room - 1) return Len(next);
    for (int i = room - 1; i >= 1; --i) {
      if (next[static_cast<size_t>(i)] == ' ') {
        int length = i;
        while (length > 0 && next[static_cast<size_t>(length - 1)] == ' ') --length;
        return length;
      }
    }
    return 0;
  };
  int l = l0;
  for (;;) {
    if (l >= CountLinesUsed() || IsBlank(Line(l))) return l;
    {
      std::string& next = Line(l + 1);
      const size_t hard = next.find(kHardBreak);
      if (hard != std::string::npos) {
        next.erase(hard, 1);
        if (p.CursorLine == l + 1 && p.CursorColumn > static_cast<int>(hard) + 1) --p.CursorColumn;
      }
      if (!next.empty() && next[0] == ' ') return l;
    }
    const std::string& next = Line(l + 1);
    const int length = movable(l, wrap);
    if (l == l0) {
      if (refMargin_ != 0 && wrap > refMargin_) {
        // The margin moved right since the last re-wrap: the start line may take
        // more than one word, unless the old margin would already have let it.
        const int refLength = movable(l, refMargin_);
        if (next.substr(0, static_cast<size_t>(refLength)).find(' ') != std::string::npos) return l;
      } else if (next.substr(0, static_cast<size_t>(length)).find(' ') != std::string::npos ||
                 length == Len(next)) {
        return l;
      }
    }
    if (length == 0) {
      ++l;
      continue;
    }
    const std::string piece = next.substr(0, static_cast<size_t>(length));
    std::string rest = next.substr(static_cast<size_t>(length));
    const int removed = length + LeadingBlanks(rest);
    rest.erase(0, static_cast<size_t>(LeadingBlanks(rest)));
    std::string& line = Line(l);
    const int joinAt = Len(line) + Spacing(line);
    line += Blanks(Spacing(line)) + piece;
    if (p.CursorLine == l + 1) {
      if (p.CursorColumn <= length) {
        p.CursorLine = l;
        p.CursorColumn = std::min(joinAt + p.CursorColumn, kMaxColumn);
      } else {
        p.CursorColumn = std::max(1, p.CursorColumn - removed);
      }
    }
    Line(l + 1) = std::move(rest);
    if (Line(l + 1).empty()) {
      if (p.CursorLine == l + 1) {
        p.CursorLine = l;
        p.CursorColumn = std::min(Len(Line(l)) + 1, kMaxColumn);
      }
      DeleteLine(l + 1);
      if (p.CursorLine > l + 1) --p.CursorLine;
      continue;
    }
    ++l;
  }
}

void QEdit::ReWrapAll(int start) {
  int s = start;
  while (s <= CountLinesUsed()) {
    if (Line(s).empty()) {
      ++s;
      continue;
    }
    WordWrap(s);
    s = std::max(PullUp(s), s) + 1;
  }
}

// ---------------------------------------------------------------------------
// Keys

void QEdit::Act(int code) {
  EditorParams& p = *p_;
  p.KeyNotUsed = 0;
  if (code == 0 || code == kEditKeyHandled || code == kEditKeyMouse ||
      code == kEditKeyMouseMarked) {
    return;
  }
  const std::vector<std::string> before = *lines_;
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
      case 25:  // Ctrl-Y
        CtrlY();
        break;
      case 14:  // Ctrl-N
        CtrlN();
        break;
      case 16:  // Ctrl-P
        literalNext_ = true;
        break;
      case key::kShiftTab:
        ShiftTab();
        break;
      case key::kIns:
        insert_ = !insert_;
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
          MoveCursor(code);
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
  AfterChange(before);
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
      const int first = IsBlank(line) ? 1 : LeadingBlanks(line) + 1;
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
  next.erase(0, static_cast<size_t>(LeadingBlanks(next)));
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
    const int indent = std::min(LeadingBlanks(line), cc - 1);
    Line(cl) = std::move(left);
    InsertLine(cl + 1, Blanks(indent) + right);
    ++cl;
    cc = indent + 1;
    editedLine_ = cl;
    return;
  }
  ++cl;
  if (!line.empty()) cc = std::min(LeadingBlanks(line) + 1, kMaxColumn);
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
  const int row = p.TopRow + cl - p.FirstLine;
  if (row >= p.TopRow && row < p.TopRow + p.Rows) {
    const int reverse = p.TextAttribute == 112 ? 7 : 112;
    screen_.PaintArea(row, p.LeftColumn, row, p.LeftColumn + p.Cols - 1, reverse);
    screen_.Flush();
    screen_.PaintArea(row, p.LeftColumn, row, p.LeftColumn + p.Cols - 1, p.TextAttribute);
  }
  const int64_t size = Len(text);
  if (size > 65536 || size + 50000 > FreeBytes(false)) {
    p.EditStatus = 1;
    paste_ = {};
    p.BlockFirstLine = 0;
  } else {
    paste_ = {text};
    pasteColumn_ = true;
    p.BlockFirstLine = p.BlockLastLine = cl;
    p.BlockFirstColumn = 1;
    p.BlockLastColumn = Len(text);
    p.BlockIsColumn = -1;
  }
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

void QEdit::Help() {
  const std::vector<Cell> saved = screen_.SaveArea(2, 22, 12, 80);
  const bool cursorVisible = screen_.CursorVisible();
  screen_.SetCursorVisible(false);
  const std::string top =
      "\xC9" + std::string(23, '\xCD') + "\xB5 Help \xC6" + std::string(24, '\xCD') + "\xBB";
  const std::string bottom = "\xC8" + std::string(13, '\xCD') +
                             "\xB5 Press Escape to exit help \xC6" + std::string(13, '\xCD') +
                             "\xBC";
  screen_.PrintAt(top, 2, 22, kRulerAttribute);
  for (int r = 3; r <= 10; ++r) {
    screen_.PrintAt("\xBA", r, 22, kRulerAttribute);
    screen_.PrintAt("\xBA", r, 78, kRulerAttribute);
  }
  screen_.PrintAt(bottom, 11, 22, kRulerAttribute);
  screen_.PaintArea(3, 79, 11, 80, 8);
  screen_.PaintArea(12, 24, 12, 80, 8);
  int page = 0;
  auto show = [&](int which) {
    for (int i = 0; i < 8; ++i) {
      screen_.PrintAt(kHelpPages[static_cast<size_t>(which)][static_cast<size_t>(i)], 3 + i, 23,
                      kRulerAttribute);
    }
    screen_.PrintAt("\x12", 10, 78, kRulerAttribute);
  };
  show(page);
  screen_.PrintAt("\x12", 10, 78, 240);  // more pages: blinking on the first display
  for (;;) {
    int row = 0, col = 0;
    const int k = input_.WaitKeyOrClick(row, col);
    if (k == key::kLeftClick) break;
    if (k == key::kRightClick || k == key::kMiddleClick) continue;
    if (k == key::kUp || k == key::kPgUp) {
      page = (page + 3) % 4;
      show(page);
      continue;
    }
    if (k == key::kDown || k == key::kPgDn) {
      page = (page + 1) % 4;
      show(page);
      continue;
    }
    if (k != key::kEsc) pendingKey_ = PendingKey{k, input_.ShiftState()};
    break;
  }
  screen_.RestoreArea(2, 22, 12, 80, saved);
  screen_.SetCursorVisible(cursorVisible);
}

// ---------------------------------------------------------------------------
// Step (c): wait for the next event, act at once on marking, pasting and the mouse

std::string QEdit::TakeEvent() {
  EditorParams& p = *p_;
  if (p.PasteRequest != 0) {
    // Exactly as Shift-Ins: a marked block is captured first.
    p.PasteRequest = 0;
    return *Incoming(key::kIns, mod::kShift);
  }
  for (;;) {
    if (pendingKey_) {
      const PendingKey k = *pendingKey_;
      pendingKey_.reset();
      if (auto result = Incoming(k.code, k.mods)) return *result;
      continue;
    }
    // One event at a time, so that a drag is followed step by step.
    const bool took = input_.KeyWaiting() || input_.WaitForInput(input_.NowMs());
    if (input_.MousePresent()) {
      int count = 0, pressRow = 0, pressCol = 0;
      input_.MousePresses(button::kLeft, count, pressRow, pressCol);
      const MouseDriverState mouse = input_.SaveMouseState();
      p.MousePresses = count;
      p.MouseRow = mouse.row;
      p.MouseColumn = mouse.col;
      if (count > 0) {
        p.MouseRow = pressRow;
        p.MouseColumn = pressCol;
        return Press(pressRow, pressCol);
      }
      if (drag_ != Drag::kNone) {
        if ((mouse.buttons & button::kLeft) == 0) {
          EndDrag();
        } else if (mouse.row != dragRow_ || mouse.col != dragCol_) {
          if (auto result = DragTo(mouse.row, mouse.col)) return *result;
        } else if (timerDueMs_ && input_.NowMs() >= *timerDueMs_) {
          if (auto result = TimerStep()) return *result;
        }
      }
    }
    if (input_.KeyWaiting()) {
      const int code = input_.ReadKey();
      if (auto result = Incoming(code, input_.ShiftState())) return *result;
      continue;
    }
    // Nothing waiting: block in the platform layer until input or the next timer.
    if (!took) input_.WaitForInput(NextDeadline());
  }
}

std::optional<int64_t> QEdit::NextDeadline() const {
  if (drag_ == Drag::kNone) return std::nullopt;
  return timerDueMs_;
}

// A key just taken from the keyboard: marking moves, captures and pastes act here;
// anything else goes to the caller.
std::optional<std::string> QEdit::Incoming(int code, int mods) {
  const bool shift = (mods & mod::kShift) != 0;
  if (shift) {
    int plain = 0;
    switch (code) {
      case key::kLeft:
      case key::kRight:
      case key::kUp:
      case key::kDown:
      case key::kHome:
      case key::kEnd:
      case key::kPgUp:
      case key::kPgDn:
      case key::kCtrlLeft:
      case key::kCtrlRight:
        plain = code;
        break;
      // The keypad's digits, which it gives with Shift.
      case '1':
        plain = key::kEnd;
        break;
      case '2':
        plain = key::kDown;
        break;
      case '3':
        plain = key::kPgDn;
        break;
      case '4':
        plain = key::kLeft;
        break;
      case '6':
        plain = key::kRight;
        break;
      case '7':
        plain = key::kHome;
        break;
      case '8':
        plain = key::kUp;
        break;
      case '9':
        plain = key::kPgUp;
        break;
      default:
        break;
    }
    if (plain != 0) {
      MarkingMove(plain);
      LeaveLineCheck();
      Draw();
      return EditKey(kEditKeyHandled);
    }
  }
  if (marking_) {
    if (code == key::kEsc) {
      EndMarking();
      Draw();
      return EditKey(kEditKeyHandled);
    }
    if (code != key::kF1) {
      const std::vector<std::string> before = *lines_;
      const bool consumed = Capture(code == key::kDel || (shift && code == '.'));
      LeaveLineCheck();
      AfterChange(before);
      if (consumed) {
        Draw();
        return EditKey(kEditKeyHandled);
      }
    }
  }
  if (shift && (code == key::kIns || code == '0')) {
    Paste();
    Draw();
    return EditKey(kEditKeyHandled);
  }
  return EditKey(code);
}

// ---------------------------------------------------------------------------
// Blocks

void QEdit::MarkingMove(int plain) {
  EditorParams& p = *p_;
  if (!marking_) {
    marking_ = true;
    firstMove_ = true;
    anchorLine_ = p.CursorLine;
    anchorCol_ = p.CursorColumn;
    anchorFirstLine_ = p.FirstLine;
    anchorFirstCol_ = p.FirstColumn;
  }
  MoveCursor(plain);
  if (firstMove_) {
    column_ = p.CursorLine == anchorLine_;
    firstMove_ = false;
  }
}

void QEdit::EndMarking() {
  marking_ = false;
  firstMove_ = false;
}

QEdit::Extent QEdit::BlockExtent() const {
  const int cl = p_->CursorLine, cc = p_->CursorColumn;
  if (column_) {
    return {std::min(anchorLine_, cl), std::min(anchorCol_, cc), std::max(anchorLine_, cl),
            std::max(anchorCol_, cc - 1)};
  }
  const bool cursorLater = cl > anchorLine_ || (cl == anchorLine_ && cc >= anchorCol_);
  if (cursorLater) return {anchorLine_, anchorCol_, cl, cc - 1};
  return {cl, cc, anchorLine_, anchorCol_};
}

// Captures the marked block into the paste buffer and ends marking; deletes it for
// Del or a cut request. True when the key is consumed.
bool QEdit::Capture(bool delKey) {
  EditorParams& p = *p_;
  const Extent e = BlockExtent();
  p.BlockFirstLine = e.firstLine;
  p.BlockFirstColumn = e.firstCol;
  p.BlockLastLine = e.lastLine;
  p.BlockLastColumn = e.lastCol;
  p.BlockIsColumn = column_ ? -1 : 0;
  const bool cut = delKey || p.CutRequest != 0;
  p.CutRequest = 0;
  std::vector<std::string> block;
  if (column_) {
    const int width = e.lastCol - e.firstCol + 1;
    for (int l = e.firstLine; l <= e.lastLine; ++l) {
      std::string row(Substring(Line(l), e.firstCol, width));
      row.resize(static_cast<size_t>(width), ' ');
      block.push_back(std::move(row));
    }
  } else if (e.firstLine == e.lastLine) {
    block.emplace_back(Substring(Line(e.firstLine), e.firstCol, e.lastCol - e.firstCol + 1));
  } else {
    block.emplace_back(Substring(Line(e.firstLine), e.firstCol, Len(Line(e.firstLine))));
    for (int l = e.firstLine + 1; l < e.lastLine; ++l) block.push_back(Line(l));
    block.emplace_back(Substring(Line(e.lastLine), 1, e.lastCol));
  }
  EndMarking();
  const int64_t size = BlockBytes(block, column_);
  const int64_t free = FreeBytes(false);
  const bool fits = column_ ? !(size > 65536 || size + 50000 > free) : size + 40000 <= free;
  if (!fits) {
    p.EditStatus = 1;
    if (!column_) input_.Beep();
    paste_ = {};
    p.BlockFirstLine = 0;
    return delKey;
  }
  paste_ = std::move(block);
  pasteColumn_ = column_;
  if (cut) DeleteBlock(e);
  return cut;
}

void QEdit::DeleteBlock(const Extent& e) {
  EditorParams& p = *p_;
  if (column_) {
    const int width = e.lastCol - e.firstCol + 1;
    for (int l = e.firstLine; l <= e.lastLine; ++l) {
      std::string& line = Line(l);
      if (Len(line) >= e.firstCol) {
        line.erase(static_cast<size_t>(e.firstCol - 1), static_cast<size_t>(width));
      }
      TrimRight(line);
    }
  } else {
    std::string joined(Substring(Line(e.firstLine), 1, e.firstCol - 1));
    const std::string& last = Line(e.lastLine);
    if (e.lastCol < Len(last)) joined += last.substr(static_cast<size_t>(std::max(e.lastCol, 0)));
    Line(e.firstLine) = std::move(joined);
    for (int l = e.firstLine + 1; l <= e.lastLine; ++l) DeleteLine(e.firstLine + 1);
  }
  p.CursorLine = e.firstLine;
  p.CursorColumn = std::clamp(e.firstCol, 1, kMaxColumn);
  p.FirstLine = std::min(anchorFirstLine_, e.firstLine);
  p.FirstColumn = std::min(anchorFirstCol_, p.CursorColumn);
  editedLine_ = p.CursorLine;
  WordWrap(p.CursorLine);
  PullUp(p.CursorLine);
}

// All or nothing: a paste that would need a line the list has no room for, or would
// leave text beyond what the lines can hold, changes nothing. Only the lines of a
// column block that reach past line N are dropped, as the block stays in the buffer.
void QEdit::Paste() {
  EditorParams& p = *p_;
  if (paste_.empty() || p.BlockFirstLine == 0) {
    input_.Beep();
    return;
  }
  if (FreeBytes() <= BlockBytes(paste_, pasteColumn_) + kLowMemory) {
    input_.Beep();
    p.EditStatus = 1;
    return;
  }
  const std::vector<std::string> before = *lines_;
  const EditorParams saved = p;
  const int edited = editedLine_;
  insertRefused_ = false;
  pasteDropped_ = false;
  const bool done = PasteInto();
  size_t longestBefore = 0, longestAfter = 0;
  for (const std::string& l : before) longestBefore = std::max(longestBefore, l.size());
  for (const std::string& l : *lines_) longestAfter = std::max(longestAfter, l.size());
  const int lastLength = Len(lines_->back());
  const bool lastOverflows =
      p.WrapColumn != 0 && lastLength > p.WrapColumn && lastLength > Len(before.back());
  const bool tooLong =
      longestAfter > static_cast<size_t>(kMaxColumn) && longestAfter > longestBefore;
  if (!done || insertRefused_ || lastOverflows || tooLong) {
    *lines_ = before;
    p = saved;
    editedLine_ = edited;
    input_.Beep();
    p.EditStatus = 2;
    return;
  }
  if (pasteDropped_) {
    input_.Beep();
    p.EditStatus = 2;
  }
  AfterChange(before);
}

bool QEdit::PasteInto() {
  EditorParams& p = *p_;
  const int cl = p.CursorLine, cc = p.CursorColumn;
  const int n = static_cast<int>(paste_.size());
  if (pasteColumn_) {
    const int width = Len(paste_[0]);
    if (n == 1) {
      std::string& line = Line(cl);
      if (Len(line) < cc - 1) line.resize(static_cast<size_t>(cc - 1), ' ');
      line.insert(static_cast<size_t>(cc - 1), paste_[0]);
      TrimRight(line);
      WordWrap(cl);
      return true;
    }
    // Block lines that would go past line N are dropped; the caller is told.
    const int fit = std::min(n, N() - cl + 1);
    pasteDropped_ = fit < n;
    for (int i = 0; i < fit; ++i) {
      const int t = cl + i;
      const std::string& piece = paste_[static_cast<size_t>(i)];
      if (IsBlank(piece)) continue;
      std::string& target = Line(t);
      if (Len(target) < cc) {
        target.resize(static_cast<size_t>(cc - 1), ' ');
        target += piece;
      } else if (IsBlank(Substring(target, 1, cc + width - 1))) {
        if (Len(target) < cc - 1 + width) target.resize(static_cast<size_t>(cc - 1 + width), ' ');
        target.replace(static_cast<size_t>(cc - 1), static_cast<size_t>(width), piece);
      } else if (!InsertLine(t, Blanks(cc - 1) + piece)) {
        return false;
      }
      TrimRight(Line(t));
    }
    return true;
  }
  if (p.WrapColumn != 0) {
    std::string& line = Line(cl);
    std::string rest;
    if (cc <= Len(line)) {
      rest = line.substr(static_cast<size_t>(cc - 1));
      line.resize(static_cast<size_t>(cc - 1));
    }
    int current = cl;
    for (int k = 0; k + 1 < n; ++k) {
      const std::string& part = paste_[static_cast<size_t>(k)];
      std::string piece = part + Blanks(Spacing(part));
      if (!piece.empty() && piece[0] != ' ') {
        Line(current) += piece;
      } else {
        if (!InsertLine(current + 1, std::move(piece))) return false;
        ++current;
      }
    }
    Line(current) += paste_.back() + rest;
    TrimRight(Line(current));
    ReWrapAll(cl);
    return true;
  }
  for (int k = 0; k < n; ++k) {
    std::string text =
        k == 0 ? Blanks(p.BlockFirstColumn - 1) + paste_[0] : paste_[static_cast<size_t>(k)];
    if (!InsertLine(cl + k, std::move(text))) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Mouse

std::string QEdit::Press(int row, int col) {
  EditorParams& p = *p_;
  const bool wasMarked = marking_;
  if (marking_) {
    const std::vector<std::string> before = *lines_;
    Capture(false);
    LeaveLineCheck();
    AfterChange(before);
  }
  EndDrag();
  dragRow_ = row;
  dragCol_ = col;
  const int lastRow = p.TopRow + p.Rows - 1, lastCol = p.LeftColumn + p.Cols - 1;
  if (row >= p.TopRow && row <= lastRow && col >= p.LeftColumn && col <= lastCol) {
    p.CursorLine = std::clamp(p.FirstLine + row - p.TopRow, 1, N());
    p.CursorColumn = std::clamp(p.FirstColumn + col - p.LeftColumn, 1, kMaxColumn);
    LeaveLineCheck();
    drag_ = Drag::kText;
    mouseAnchor_ = !wasMarked;
    pressLine_ = p.CursorLine;
    pressCol_ = p.CursorColumn;
    ConfineToWindow();
    Draw();
    return MouseKey();
  }
  const int top = p.TopRow - 1, bottom = lastRow + 1, left = p.LeftColumn - 1, right = lastCol + 1;
  if (p.FrameFlag == 0 || row < top || row > bottom || col < left || col > right) {
    Draw();
    return EditKey(kEditKeyOutside);
  }
  dragStartRow_ = row;
  dragStartCol_ = col;
  dragStartGeometry_ = CurrentGeometry();
  auto startArrow = [&](Drag which) {
    drag_ = which;
    ArrowStep(which);
    timerDueMs_ = input_.NowMs() + kArrowFirstRepeatMs;
  };
  if (row == top) {
    if (col == left) {
      drag_ = Drag::kMoveCorner;
    } else if (col == right) {
      Geometry full = CurrentGeometry();
      full.left = 2;
      full.cols = kScreenCols - 2;
      full.rows = kScreenRows - full.top;
      ChangeGeometry(full);
    } else if (col == MarginIconCol()) {
      drag_ = Drag::kMargin;
    } else {
      drag_ = Drag::kMoveWindow;
    }
  } else if (row == bottom) {
    if (col == right) {
      drag_ = Drag::kResize;
    } else if (col == p.LeftColumn + 8) {
      startArrow(Drag::kArrowLeft);
    } else if (col == lastCol) {
      startArrow(Drag::kArrowRight);
    } else if (col == HThumbCol()) {
      drag_ = Drag::kHThumb;
    }
  } else if (col == right) {
    if (row == p.TopRow) {
      startArrow(Drag::kArrowUp);
    } else if (row == lastRow) {
      startArrow(Drag::kArrowDown);
    } else if (CountLinesUsed() > p.Rows && row == VThumbRow()) {
      drag_ = Drag::kVThumb;
    } else if (row < VThumbRow()) {
      MoveCursor(key::kPgUp);
    } else if (row > VThumbRow()) {
      MoveCursor(key::kPgDn);
    }
  }
  LeaveLineCheck();
  Draw();
  return MouseKey();
}

// The cursor follows the mouse; the first move away from the pressed cell starts
// marking as the first Shift move does.
void QEdit::MouseCursorTo(int line, int column) {
  EditorParams& p = *p_;
  p.CursorLine = std::clamp(line, 1, N());
  p.CursorColumn = std::clamp(column, 1, kMaxColumn);
  if (mouseAnchor_ && !marking_ && (p.CursorLine != pressLine_ || p.CursorColumn != pressCol_)) {
    marking_ = true;
    anchorLine_ = pressLine_;
    anchorCol_ = pressCol_;
    anchorFirstLine_ = p.FirstLine;
    anchorFirstCol_ = p.FirstColumn;
    column_ = p.CursorLine == anchorLine_;
    firstMove_ = false;
  }
  LeaveLineCheck();
}

std::optional<std::string> QEdit::DragTo(int row, int col) {
  EditorParams& p = *p_;
  dragRow_ = row;
  dragCol_ = col;
  const Geometry g = CurrentGeometry();
  switch (drag_) {
    case Drag::kText: {
      if (OnBorder(row, col)) {
        if (!timerDueMs_) timerDueMs_ = input_.NowMs();
        return std::nullopt;
      }
      timerDueMs_.reset();
      const int r = std::clamp(row, p.TopRow, p.TopRow + p.Rows - 1);
      const int c = std::clamp(col, p.LeftColumn, p.LeftColumn + p.Cols - 1);
      MouseCursorTo(p.FirstLine + r - p.TopRow, p.FirstColumn + c - p.LeftColumn);
      Draw();
      return MouseKey();
    }
    case Drag::kVThumb: {
      const int used = CountLinesUsed();
      // Three rows leave the thumb a track of one cell: nothing to drag along.
      if (used <= p.Rows || p.Rows <= 3) return std::nullopt;
      const int r = std::clamp(row, p.TopRow + 1, p.TopRow + p.Rows - 2);
      p.CursorLine = std::clamp(used * (r - p.TopRow - 1) / (p.Rows - 3) + 1, 1, used);
      LeaveLineCheck();
      Draw();
      return MouseKey();
    }
    case Drag::kHThumb: {
      const int width = p.WrapColumn != 0 ? p.WrapColumn + 1 : 256;
      const int c = std::clamp(col, p.LeftColumn + 9, p.LeftColumn + p.Cols - 2);
      p.CursorColumn =
          std::clamp((c - p.LeftColumn - 9) * width / (p.Cols - 10) + 1, 1, kMaxColumn);
      Draw();
      return MouseKey();
    }
    case Drag::kResize: {
      Geometry next = g;
      next.cols = std::max(col - g.left, 11);
      next.rows = std::max(row - g.top, 3);
      if (next.left + next.cols > kScreenCols) next.left = std::max(2, kScreenCols - next.cols);
      if (next.top + next.rows > kScreenRows) next.top = std::max(2, kScreenRows - next.rows);
      ChangeGeometry(next);
      return MouseKey();
    }
    case Drag::kMoveCorner: {
      const Geometry& s = dragStartGeometry_;
      Geometry next = s;
      next.left = std::clamp(col + 1, 2, kScreenCols - 11);
      next.cols = std::max(s.left + s.cols - next.left, 11);
      next.top = std::clamp(row + 1, 2, kScreenRows - 3);
      next.rows = std::max(s.top + s.rows - next.top, 3);
      ChangeGeometry(next);
      return MouseKey();
    }
    case Drag::kMoveWindow: {
      const Geometry& s = dragStartGeometry_;
      Geometry next = s;
      next.top = std::clamp(s.top + row - dragStartRow_, 2, kScreenRows - s.rows);
      next.left = std::clamp(s.left + col - dragStartCol_, 2, kScreenCols - s.cols);
      ChangeGeometry(next);
      return MouseKey();
    }
    case Drag::kMargin: {
      const int margin = std::clamp(col + p.FirstColumn - p.LeftColumn, 10, kMaxColumn);
      if (margin == p.WrapColumn) return std::nullopt;
      const std::vector<std::string> before = *lines_;
      p.WrapColumn = margin;
      ReWrapAll(1);
      p.CursorColumn = std::min(p.CursorColumn, margin);
      if (CountLinesUsed() > 0) p.Changed = -1;
      LeaveLineCheck();
      AfterChange(before);
      Draw();
      return MouseKey();
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::string> QEdit::TimerStep() {
  const int64_t now = input_.NowMs();
  switch (drag_) {
    case Drag::kText:
      if (OnBorder(dragRow_, dragCol_)) {
        BorderScroll(dragRow_, dragCol_);
        timerDueMs_ = now + kRepeatMs;
        Draw();
        return MouseKey();
      }
      timerDueMs_.reset();
      return std::nullopt;
    case Drag::kArrowUp:
    case Drag::kArrowDown:
    case Drag::kArrowLeft:
    case Drag::kArrowRight: {
      timerDueMs_ = std::max(*timerDueMs_ + kRepeatMs, now + 1);
      if (dragRow_ != dragStartRow_ || dragCol_ != dragStartCol_) return std::nullopt;
      ArrowStep(drag_);
      Draw();
      return MouseKey();
    }
    default:
      timerDueMs_.reset();
      return std::nullopt;
  }
}

// The pointer outside the text but inside the frame (marking scrolls from there).
bool QEdit::OnBorder(int row, int col) const {
  const EditorParams& p = *p_;
  if (p.FrameFlag == 0) return false;
  return row < p.TopRow || row > p.TopRow + p.Rows - 1 || col < p.LeftColumn ||
         col > p.LeftColumn + p.Cols - 1;
}

void QEdit::BorderScroll(int row, int col) {
  EditorParams& p = *p_;
  int line = p.CursorLine, column = p.CursorColumn;
  if (row < p.TopRow) {
    if (p.FirstLine > 1) --p.FirstLine;
    line = p.FirstLine;
  } else if (row > p.TopRow + p.Rows - 1) {
    if (p.FirstLine + p.Rows - 1 < N()) ++p.FirstLine;
    line = std::min(N(), p.FirstLine + p.Rows - 1);
  }
  if (col < p.LeftColumn) {
    if (p.FirstColumn > 1) --p.FirstColumn;
    column = p.FirstColumn;
  } else if (col > p.LeftColumn + p.Cols - 1) {
    if (p.FirstColumn + p.Cols - 1 < kMaxColumn) ++p.FirstColumn;
    column = std::min(kMaxColumn, p.FirstColumn + p.Cols - 1);
  }
  MouseCursorTo(line, column);
}

void QEdit::ArrowStep(Drag which) {
  EditorParams& p = *p_;
  switch (which) {
    case Drag::kArrowUp:
      if (p.CursorLine > 1) --p.CursorLine;
      break;
    case Drag::kArrowDown:
      if (p.CursorLine < N()) ++p.CursorLine;
      break;
    case Drag::kArrowLeft:
      if (p.CursorColumn > 1) --p.CursorColumn;
      break;
    case Drag::kArrowRight:
      if (p.CursorColumn < kMaxColumn) ++p.CursorColumn;
      break;
    default:
      break;
  }
  LeaveLineCheck();
}

void QEdit::EndDrag() {
  if (drag_ != Drag::kNone) input_.MouseSetRange(1, 1, kScreenRows, kScreenCols);
  drag_ = Drag::kNone;
  mouseAnchor_ = false;
  timerDueMs_.reset();
}

void QEdit::ConfineToWindow() {
  const EditorParams& p = *p_;
  const int edge = p.FrameFlag != 0 ? 1 : 0;
  input_.MouseSetRange(p.TopRow - edge, p.LeftColumn - edge, p.TopRow + p.Rows - 1 + edge,
                       p.LeftColumn + p.Cols - 1 + edge);
}

// A moved or resized window: the screen under the old one comes back from the copy
// saved at set-up, and the window is drawn at its new place.
void QEdit::ChangeGeometry(const Geometry& next) {
  EditorParams& p = *p_;
  const Geometry old = CurrentGeometry();
  if (next == old) return;
  RestoreFromSaved(old.top - 1, old.left - 1, old.top + old.rows, old.left + old.cols);
  p.TopRow = next.top;
  p.LeftColumn = next.left;
  p.Rows = next.rows;
  p.Cols = next.cols;
  ClampGeometry();
  fullRedraw_ = true;
  Draw();
}

void QEdit::RestoreFromSaved(int top, int left, int bottom, int right) {
  if (savedScreen_.size() != static_cast<size_t>(kScreenRows * kScreenCols)) return;
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kScreenRows);
  right = std::min(right, kScreenCols);
  if (top > bottom || left > right) return;
  std::vector<Cell> cells;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      cells.push_back(savedScreen_[static_cast<size_t>((r - 1) * kScreenCols + (c - 1))]);
    }
  }
  screen_.RestoreArea(top, left, bottom, right, cells);
}

// ---------------------------------------------------------------------------
// Drawing

QEdit::Geometry QEdit::CurrentGeometry() const {
  const EditorParams& p = *p_;
  return {p.TopRow, p.LeftColumn, p.Rows, p.Cols, p.FrameFlag != 0};
}

void QEdit::ViewFollow() {
  EditorParams& p = *p_;
  if (p.CursorColumn > p.FirstColumn + p.Cols - 1) {
    p.FirstColumn = p.CursorColumn - p.Cols + 1;
  } else if (p.CursorColumn < p.FirstColumn) {
    p.FirstColumn = std::max(1, p.CursorColumn - p.Cols + 1);
  }
  if (p.CursorLine > p.FirstLine + p.Rows - 1) {
    p.FirstLine = p.CursorLine - p.Rows + 1;
  } else if (p.CursorLine < p.FirstLine) {
    p.FirstLine = p.CursorLine;
  }
}

// Only what changed is written: a scroll of a few rows or columns moves the cells
// and draws the uncovered ones, a changed line is written from its first changed
// character to its last.
void QEdit::Draw() {
  EditorParams& p = *p_;
  ViewFollow();
  const Geometry g = CurrentGeometry();
  bool all = fullRedraw_ || p.RedrawRequest != 0 || !(g == drawnGeometry_) ||
             shown_.size() != lines_->size();
  if (!all) {
    const int dl = p.FirstLine - drawnFirstLine_, dc = p.FirstColumn - drawnFirstCol_;
    if ((dl != 0 && dc != 0) || std::abs(dl) >= p.Rows || std::abs(dc) >= p.Cols) {
      all = true;
    } else if (dl != 0) {
      ScrollRows(dl);
    } else if (dc != 0) {
      ScrollCols(dc);
    }
  }
  if (all) {
    DrawAllText();
    if (g.frame) DrawFrame();
  } else {
    DrawChangedLines();
  }
  shown_ = *lines_;
  drawnFirstLine_ = p.FirstLine;
  drawnFirstCol_ = p.FirstColumn;
  drawnGeometry_ = g;
  fullRedraw_ = false;
  p.RedrawRequest = 0;
  if (all) marksShown_ = marking_;
  PaintMarks();
  if (g.frame) UpdateFrameIndicators();
  screen_.Locate(p.TopRow + p.CursorLine - p.FirstLine,
                 p.LeftColumn + p.CursorColumn - p.FirstColumn);
}

void QEdit::DrawAllText() {
  const EditorParams& p = *p_;
  const int last = std::min(N(), p.FirstLine + p.Rows - 1);
  const int count = std::max(0, last - p.FirstLine + 1);
  screen_.Locate(p.TopRow, p.LeftColumn);
  if (count > 0)
    screen_.PrintLines(&Line(p.FirstLine), count, p.FirstColumn, p.Cols, p.TextAttribute);
  if (count < p.Rows) {
    screen_.ClearArea(p.TopRow + count, p.LeftColumn, p.TopRow + p.Rows - 1,
                      p.LeftColumn + p.Cols - 1, p.TextAttribute);
  }
}

// Text columns fromCol..toCol of a line, as far as they are in view.
void QEdit::DrawSegment(int line, int fromCol, int toCol) {
  const EditorParams& p = *p_;
  if (line < p.FirstLine || line > p.FirstLine + p.Rows - 1) return;
  const int a = std::max(fromCol, p.FirstColumn);
  const int b = std::min(toCol, p.FirstColumn + p.Cols - 1);
  if (a > b) return;
  std::string segment = line <= N() ? std::string(Substring(Line(line), a, b - a + 1)) : "";
  segment.resize(static_cast<size_t>(b - a + 1), ' ');
  screen_.PrintAt(segment, p.TopRow + line - p.FirstLine, p.LeftColumn + a - p.FirstColumn,
                  p.TextAttribute);
}

void QEdit::DrawChangedLines() {
  const EditorParams& p = *p_;
  const int last = std::min(N(), p.FirstLine + p.Rows - 1);
  for (int n = p.FirstLine; n <= last; ++n) {
    const std::string& now = Line(n);
    const std::string& old = shown_[static_cast<size_t>(n - 1)];
    if (now == old) continue;
    size_t first = 0;
    while (first < now.size() && first < old.size() && now[first] == old[first]) ++first;
    size_t end = std::max(now.size(), old.size());
    if (now.size() == old.size()) {
      while (end > first && now[end - 1] == old[end - 1]) --end;
    }
    DrawSegment(n, static_cast<int>(first) + 1, static_cast<int>(end));
  }
}

void QEdit::ScrollRows(int delta) {
  const EditorParams& p = *p_;
  const int top = p.TopRow, bottom = p.TopRow + p.Rows - 1;
  const int left = p.LeftColumn, right = p.LeftColumn + p.Cols - 1;
  const int keep = p.Rows - std::abs(delta);
  if (delta > 0) {
    screen_.RestoreArea(top, left, top + keep - 1, right,
                        screen_.SaveArea(top + delta, left, bottom, right));
    for (int n = p.FirstLine + keep; n < p.FirstLine + p.Rows; ++n) {
      DrawSegment(n, p.FirstColumn, p.FirstColumn + p.Cols - 1);
    }
  } else {
    screen_.RestoreArea(top - delta, left, bottom, right,
                        screen_.SaveArea(top, left, top + keep - 1, right));
    for (int n = p.FirstLine; n < p.FirstLine - delta; ++n) {
      DrawSegment(n, p.FirstColumn, p.FirstColumn + p.Cols - 1);
    }
  }
}

void QEdit::ScrollCols(int delta) {
  const EditorParams& p = *p_;
  const int top = p.TopRow, bottom = p.TopRow + p.Rows - 1;
  const int left = p.LeftColumn, right = p.LeftColumn + p.Cols - 1;
  const int keep = p.Cols - std::abs(delta);
  if (delta > 0) {
    screen_.RestoreArea(top, left, bottom, left + keep - 1,
                        screen_.SaveArea(top, left + delta, bottom, right));
  } else {
    screen_.RestoreArea(top, left - delta, bottom, right,
                        screen_.SaveArea(top, left, bottom, left + keep - 1));
  }
  for (int n = p.FirstLine; n < p.FirstLine + p.Rows; ++n) {
    if (delta > 0) {
      DrawSegment(n, p.FirstColumn + keep, p.FirstColumn + p.Cols - 1);
    } else {
      DrawSegment(n, p.FirstColumn, p.FirstColumn - delta - 1);
    }
  }
}

void QEdit::PaintMarks() {
  if (!marking_ && !marksShown_) return;
  const EditorParams& p = *p_;
  screen_.PaintArea(p.TopRow, p.LeftColumn, p.TopRow + p.Rows - 1, p.LeftColumn + p.Cols - 1,
                    p.TextAttribute);
  marksShown_ = marking_;
  if (!marking_) return;
  const Extent e = BlockExtent();
  const int reverse = p.TextAttribute == 112 ? 7 : 112;
  const int lastVisible = std::min(e.lastLine, p.FirstLine + p.Rows - 1);
  for (int n = std::max(e.firstLine, p.FirstLine); n <= lastVisible; ++n) {
    int a = column_ || n == e.firstLine ? e.firstCol : 1;
    int b = column_ || n == e.lastLine ? e.lastCol : kMaxColumn;
    a = std::max(a, p.FirstColumn);
    b = std::min(b, p.FirstColumn + p.Cols - 1);
    if (a > b) continue;
    const int row = p.TopRow + n - p.FirstLine;
    screen_.PaintArea(row, p.LeftColumn + a - p.FirstColumn, row, p.LeftColumn + b - p.FirstColumn,
                      reverse);
  }
}

int QEdit::FrameAttribute() const {
  const int a = p_->TextAttribute;
  return (a & 15) < 8 ? a + 8 : a;
}

int QEdit::VThumbRow() const {
  const EditorParams& p = *p_;
  const int used = CountLinesUsed();
  if (used < p.Rows || used == 0) return p.TopRow + 1;
  const int64_t at = static_cast<int64_t>(p.CursorLine) * (p.Rows - 3) / used;
  return p.TopRow + 1 + static_cast<int>(std::min<int64_t>(at, p.Rows - 3));
}

int QEdit::HThumbCol() const {
  const EditorParams& p = *p_;
  const int width = p.WrapColumn != 0 ? p.WrapColumn + 1 : 256;
  return p.LeftColumn + 9 + std::min((p.Cols - 10) * p.CursorColumn / width, p.Cols - 11);
}

// Screen column of the right-margin icon, 0 when it is out of view or there is none.
int QEdit::MarginIconCol() const {
  const EditorParams& p = *p_;
  if (p.WrapColumn == 0) return 0;
  const int col = p.LeftColumn + p.WrapColumn - p.FirstColumn;
  return col >= p.LeftColumn && col < p.LeftColumn + p.Cols ? col : 0;
}

void QEdit::DrawRuler() {
  const EditorParams& p = *p_;
  std::string copy = BuildRuler();
  copy[1] = '\x10';
  if (p.WrapColumn != 0) copy[static_cast<size_t>(p.WrapColumn)] = '\x11';
  std::string segment(Substring(copy, p.FirstColumn + 1, p.Cols));
  segment.resize(static_cast<size_t>(p.Cols), '\xC4');
  screen_.PrintAt(segment, p.TopRow - 1, p.LeftColumn, kRulerAttribute);
  shownRulerFirst_ = p.FirstColumn;
  shownRulerWrap_ = p.WrapColumn;
}

void QEdit::DrawFrame() {
  const EditorParams& p = *p_;
  const int fa = FrameAttribute();
  const int top = p.TopRow - 1, bottom = p.TopRow + p.Rows;
  const int left = p.LeftColumn - 1, right = p.LeftColumn + p.Cols;
  screen_.PrintAt("\x04", top, left, fa);
  DrawRuler();
  screen_.PrintAt("\x12", top, right, fa);
  for (int r = p.TopRow; r < bottom; ++r) {
    screen_.PrintAt("\xB3", r, left, fa);
    screen_.PrintAt(r == p.TopRow     ? "\x18"
                    : r == bottom - 1 ? "\x19"
                                      : "\xB0",
                    r, right, kRulerAttribute);
  }
  screen_.PrintAt("\xC0", bottom, left, fa);
  screen_.PrintAt(":", bottom, p.LeftColumn + 4, kColonAttribute);
  screen_.PrintAt("\x1B" + std::string(static_cast<size_t>(p.Cols - 10), '\xB0') + "\x1A", bottom,
                  p.LeftColumn + 8, kRulerAttribute);
  screen_.PrintAt("\x04", bottom, right, fa);
  shownLineNo_ = shownColNo_ = shownVThumb_ = shownHThumb_ = -1;
}

void QEdit::UpdateFrameIndicators() {
  const EditorParams& p = *p_;
  const int bottom = p.TopRow + p.Rows, right = p.LeftColumn + p.Cols;
  if (p.CursorLine != shownLineNo_) {
    std::string number = std::to_string(p.CursorLine);
    if (number.size() > 4) number = number.substr(number.size() - 4);
    screen_.PrintAt(Blanks(4 - Len(number)) + number, bottom, p.LeftColumn, kNumberAttribute);
    shownLineNo_ = p.CursorLine;
  }
  if (p.CursorColumn != shownColNo_) {
    std::string number = std::to_string(p.CursorColumn);
    number.resize(3, ' ');
    screen_.PrintAt(number, bottom, p.LeftColumn + 5, kNumberAttribute);
    shownColNo_ = p.CursorColumn;
  }
  const int vThumb = VThumbRow();
  if (vThumb != shownVThumb_) {
    if (shownVThumb_ > p.TopRow && shownVThumb_ < p.TopRow + p.Rows - 1) {
      screen_.PrintAt("\xB0", shownVThumb_, right, kRulerAttribute);
    }
    screen_.PrintAt("\x08", vThumb, right, kRulerAttribute);
    shownVThumb_ = vThumb;
  }
  const int hThumb = HThumbCol();
  if (hThumb != shownHThumb_) {
    if (shownHThumb_ > p.LeftColumn + 8 && shownHThumb_ < p.LeftColumn + p.Cols - 1) {
      screen_.PrintAt("\xB0", bottom, shownHThumb_, kRulerAttribute);
    }
    screen_.PrintAt("\x08", bottom, hThumb, kRulerAttribute);
    shownHThumb_ = hThumb;
  }
  if (p.FirstColumn != shownRulerFirst_ || p.WrapColumn != shownRulerWrap_) DrawRuler();
}

}  // namespace vd
