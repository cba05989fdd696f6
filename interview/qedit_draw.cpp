#include "interview/qedit.h"

#include <algorithm>
#include <cstdlib>

#include "interview/qedit_internal.h"

namespace vd {

using namespace qedit;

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

}  // namespace vd
