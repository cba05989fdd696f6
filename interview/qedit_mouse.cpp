#include "interview/qedit.h"

#include <algorithm>

#include "interview/qedit_internal.h"

namespace vd {

using namespace qedit;

namespace {

constexpr int kArrowFirstRepeatMs = 300;
constexpr int kRepeatMs = 50;

}  // namespace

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
    case Drag::kArrowUp:
    case Drag::kArrowDown:
    case Drag::kArrowLeft:
    case Drag::kArrowRight:
      // An arrow repeats only while the pointer is on it; off it there is nothing
      // to wake for until the pointer moves again.
      if (row != dragStartRow_ || col != dragStartCol_) {
        timerDueMs_.reset();
      } else if (!timerDueMs_) {
        timerDueMs_ = input_.NowMs() + kRepeatMs;
      }
      return std::nullopt;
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

}  // namespace vd
