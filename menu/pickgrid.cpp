#include "menu/pickgrid.h"

#include "platform/input_event.h"

namespace vd {

int GridColumn(int i) {
  return (i + kGridRows - 1) / kGridRows;
}

int GridRowOffset(int i) {
  return i - kGridRows * (GridColumn(i) - 1);
}

int GridScreenRow(int i) {
  return GridRowOffset(i) + 4;
}

int GridScreenColumn(int i) {
  return 13 * GridColumn(i) - 9;
}

namespace {

int Left(int count, int selected) {
  if (selected > kGridRows) return selected - kGridRows;
  const int columns = GridColumn(count);
  const int lastLength = GridRowOffset(count);
  if (selected == 1) {
    // With 20 names the last column holds 6, so Left from name 1 goes to 14, the foot of the last
    // full column.
    if (lastLength == kGridRows || columns == 1) return count;
    return kGridRows * (columns - 1);
  }
  // First column: the row above, in the last column that reaches that row.
  const int row = selected - 1;
  // With 20 names, Left from 3 goes to 16 and from 9 to 8, as the last column has no row 8.
  if (row <= lastLength) return kGridRows * (columns - 1) + row;
  return kGridRows * (columns - 2) + row;
}

int Right(int count, int selected) {
  if (selected == count) return 1;
  if (selected + kGridRows <= count) return selected + kGridRows;
  // With 20 names, 10 has no neighbour on its right and leads to 11, the start of the next row.
  const int nextRow = GridRowOffset(selected) + 1;
  if (nextRow <= kGridRows && nextRow <= count) return nextRow;
  return 1;
}

}  // namespace

int GridNavigate(int count, int selected, int code) {
  if (count < 1) return 0;
  if (selected < 0 || selected > count) selected = 0;
  switch (code) {
    case key::kHome:
      return 0;
    case key::kEnd:
      return count;
    case key::kUp:
      return selected <= 1 ? count : selected - 1;
    case key::kDown:
      return selected >= count ? 1 : selected + 1;
    case key::kLeft:
      return selected == 0 ? count : Left(count, selected);
    case key::kRight:
      return selected == 0 ? 1 : Right(count, selected);
    default:
      return selected;
  }
}

int GridClick(int count, int row, int col) {
  if (row == 4 && col >= 3 && col <= 12) return -1;
  if (row < 5 || row > 4 + kGridRows) return 0;
  // Columns 3-12, 16-25, 29-38, 42-51, 55-64, 68-77.
  for (int c = 1; c <= kGridColumns; ++c) {
    const int first = 13 * c - 10;
    if (col >= first && col <= first + 9) {
      const int name = (row - 4) + kGridRows * (c - 1);
      return name <= count ? name : 0;
    }
  }
  return 0;
}

}  // namespace vd
