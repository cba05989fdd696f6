#pragma once
// The 80 x 25 text screen as cells of (CP437 code, attribute byte): the one truth
// that every backend presents.

#include <array>
#include <cstdint>

namespace vd {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorState {
  int row = 1;  // 1-based
  int col = 1;
  bool visible = true;
  // Scan lines of the cursor as an 8-line colour cell (0..7) or a 14-line
  // monochrome cell (0..13); a shape over more than half the cell is a block.
  int startLine = 6;
  int endLine = 7;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

struct ScreenBuffer {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  CursorState cursor{};

  // Pre: 1 <= row <= 25, 1 <= col <= 80.
  Cell& at(int row, int col) { return cells[(row - 1) * kScreenCols + (col - 1)]; }
  const Cell& at(int row, int col) const { return cells[(row - 1) * kScreenCols + (col - 1)]; }
};

}  // namespace vd
