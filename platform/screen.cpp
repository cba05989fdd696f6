/*
 * Draws text, boxes and areas into an in-memory grid of cells and keeps the cursor there too.
 * Nothing reaches the terminal until Flush presents the whole buffer, so callers can build up a
 * picture in several steps. Coordinates are checked cell by cell, which lets shapes hang partly
 * over an edge.
 */
#include "platform/screen.h"

#include <algorithm>

namespace vd {
namespace {

bool OnScreen(int row, int col) {
  return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
}

bool KeepsAttribute(int attr) {
  return attr == kKeepAttribute || attr == -1;
}

// Writes one character, and the attribute unless it is kept; off-screen cells are clipped.
void PutChar(ScreenBuffer& buffer, int row, int col, uint8_t ch, int attr) {
  if (!OnScreen(row, col)) return;
  Cell& cell = buffer.at(row, col);
  cell.ch = ch;
  if (!KeepsAttribute(attr)) cell.attr = static_cast<uint8_t>(attr);
}

struct BoxGlyphs {
  uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

// Style 3 combines the horizontals of style 2 with the verticals of style 1, and style 4 the
// reverse. Another value is itself the character drawn on every side, so 42 gives a frame of '*'.
BoxGlyphs GlyphsForStyle(int style) {
  switch (style) {
    case 1:
      return {196, 179, 218, 191, 192, 217};
    case 2:
      return {205, 186, 201, 187, 200, 188};
    case 3:
      return {205, 179, 213, 184, 212, 190};
    case 4:
      return {196, 186, 214, 183, 211, 189};
    default: {
      const auto c = static_cast<uint8_t>(style);
      return {c, c, c, c, c, c};
    }
  }
}

}  // namespace

// Text is cut at the right edge, not wrapped. Columns left of 1 are skipped one by one: "ABC" at
// column -1 shows only "C", in column 1.
void Screen::PrintAt(std::string_view text, int row, int col, int attr) {
  if (row < 1 || row > kScreenRows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c > kScreenCols) break;
    PutChar(buffer_, row, c, static_cast<uint8_t>(text[i]), attr);
  }
}

// The cursor stays where it was; callers move it with Locate.
void Screen::PrintAtCursor(std::string_view text, int attr) {
  PrintAt(text, buffer_.cursor.row, buffer_.cursor.col, attr);
}

// `first` must point to at least `lineCount` strings. Padding overwrites what stood there before:
// "ABCDE" from character 3 in width 4 is written as "CDE ".
void Screen::PrintLines(const std::string* first, int lineCount, int startChar, int width,
                        int attr) {
  const int row0 = buffer_.cursor.row;
  const int col = buffer_.cursor.col;
  for (int i = 0; i < lineCount; ++i) {
    std::string line(Substring(first[i], startChar, width));
    line.resize(static_cast<size_t>(std::max(width, 0)), ' ');
    PrintAt(line, row0 + i, col, attr);
  }
}

void Screen::ClearArea(int top, int left, int bottom, int right, int attr) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) PutChar(buffer_, r, c, ' ', attr);
  }
}

void Screen::PaintArea(int top, int left, int bottom, int right, int attr) {
  if (KeepsAttribute(attr)) return;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (OnScreen(r, c)) buffer_.at(r, c).attr = static_cast<uint8_t>(attr);
    }
  }
}

// The sides stop short of the corners, which are put last. Cells inside the frame are not touched.
void Screen::DrawBox(int top, int left, int bottom, int right, int style, int attr) {
  const BoxGlyphs g = GlyphsForStyle(style);
  auto put = [&](int r, int c, uint8_t ch) { PutChar(buffer_, r, c, ch, attr); };
  for (int c = left + 1; c < right; ++c) {
    put(top, c, g.horizontal);
    put(bottom, c, g.horizontal);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(r, left, g.vertical);
    put(r, right, g.vertical);
  }
  put(top, left, g.topLeft);
  put(top, right, g.topRight);
  put(bottom, left, g.bottomLeft);
  put(bottom, right, g.bottomRight);
}

// Both edges count, so 1,1 to 25,80 is 25 * 80 = 2000 cells.
int Screen::AreaSize(int top, int left, int bottom, int right) {
  return (bottom - top + 1) * (right - left + 1);
}

std::vector<Cell> Screen::SaveArea(int top, int left, int bottom, int right) const {
  std::vector<Cell> saved;
  saved.reserve(static_cast<size_t>(std::max(AreaSize(top, left, bottom, right), 0)));
  for (int r = top; r <= bottom; ++r) {
    // Off-screen cells are stored as default cells to keep the positions in step with RestoreArea.
    for (int c = left; c <= right; ++c) saved.push_back(OnScreen(r, c) ? buffer_.at(r, c) : Cell{});
  }
  return saved;
}

// Needs the same corners as the SaveArea call. The index also advances over off-screen cells, and
// a list that is too short ends the copy early.
void Screen::RestoreArea(int top, int left, int bottom, int right, const std::vector<Cell>& saved) {
  size_t i = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c, ++i) {
      if (i >= saved.size()) return;
      if (OnScreen(r, c)) buffer_.at(r, c) = saved[i];
    }
  }
}

// Bit 128 is added to the foreground as 16: attribute 158 gives foreground 14 + 16 = 30 and
// background 1.
void Screen::SplitAttribute(int attr, int& foreground, int& background) {
  foreground = (attr & 15) + ((attr & 128) ? 16 : 0);
  background = (attr >> 4) & 7;
}

// Clamping keeps the cursor on a cell that exists.
void Screen::Locate(int row, int col) {
  buffer_.cursor.row = std::clamp(row, 1, kScreenRows);
  buffer_.cursor.col = std::clamp(col, 1, kScreenCols);
}

void Screen::SetCursorShape(int startLine, int endLine) {
  buffer_.cursor.startLine = startLine;
  buffer_.cursor.endLine = endLine;
}

void Screen::CursorShape(int& startLine, int& endLine) const {
  startLine = buffer_.cursor.startLine;
  endLine = buffer_.cursor.endLine;
}

void Screen::Cls(int attr) {
  ClearArea(1, 1, kScreenRows, kScreenCols, attr);
  Locate(1, 1);
}

// Off-screen columns read as blanks, so the result keeps the requested length.
std::string Screen::TextAt(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length; ++c) {
    text.push_back(OnScreen(row, c) ? static_cast<char>(buffer_.at(row, c).ch) : ' ');
  }
  return text;
}

void Screen::Flush() {
  terminal_.Present(buffer_);
}

// The result points into the caller's text and must not outlive it. A length of zero or less is
// caught before the cast, which would turn a negative one into a huge size.
std::string_view Substring(std::string_view text, int start, int length) {
  if (start < 1) start = 1;
  const auto from = static_cast<size_t>(start - 1);
  if (from >= text.size() || length <= 0) return {};
  return text.substr(from, static_cast<size_t>(length));
}

}  // namespace vd
