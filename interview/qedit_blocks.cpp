#include "interview/qedit.h"

#include <algorithm>

#include "interview/qedit_internal.h"

namespace vd {

using namespace qedit;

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
    p.EditStatus = 1;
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
  if (!GuardChange(before, saved, edited)) return;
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
      if (AllBlanks(piece)) continue;
      std::string& target = Line(t);
      if (Len(target) < cc) {
        target.resize(static_cast<size_t>(cc - 1), ' ');
        target += piece;
      } else if (AllBlanks(Substring(target, 1, cc + width - 1))) {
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

}  // namespace vd
