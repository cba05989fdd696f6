#include "interview/qedit.h"

#include <algorithm>

#include "interview/qedit_internal.h"

namespace vd {

using namespace qedit;

namespace {

constexpr int kRulerLength = 260;
constexpr int kNumberAttribute = 63;
constexpr int kColonAttribute = 48;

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
