#include "interview/qedit.h"

#include <algorithm>

#include "interview/qedit_internal.h"

namespace vd {

using namespace qedit;

namespace {

constexpr char kHardBreak = '\x14';

}  // namespace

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
      // Only a word with no blank before it within the margin is cut.
      b = lastBlank > 0 ? lastBlank + 1 : wrap + 1;
    }
    while (b <= Len(line) && line[b - 1] == ' ') ++b;
    if (l == N()) {
      p.EditStatus = 2;
      break;
    }
    if (AllBlanks(std::string_view(line).substr(static_cast<size_t>(b - 1)))) continue;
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
    if (l >= CountLinesUsed() || AllBlanks(Line(l))) return l;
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
    const int removed = length + Indentation(rest);
    rest.erase(0, static_cast<size_t>(Indentation(rest)));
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

}  // namespace vd
