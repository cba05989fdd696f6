#pragma once
// Geometry and keyboard/mouse navigation of the document picker's grid: up to 84
// names in 6 columns of 14, filled column by column.

namespace vd {

constexpr int kGridRows = 14;
constexpr int kGridColumns = 6;
constexpr int kMaxListedFiles = kGridRows * kGridColumns;

// Column (1..6) and row offset (1..14) of name i (1-based).
int GridColumn(int i);
int GridRowOffset(int i);
// Screen row and column where name i is written, and where its 10-column
// highlight bar starts (one column before the name).
int GridScreenRow(int i);
int GridScreenColumn(int i);

// The name selected after `code` (a key:: code, as the file-name field's
// navigation exits report it) among `count` names when `selected` (0 for none)
// was; keys that do not move give `selected` back.
int GridNavigate(int count, int selected, int code);

// What a left click at (row, col) means for the grid: -1 the no-selection bar
// (as Home), 1..count the name under the pointer, 0 nothing.
int GridClick(int count, int row, int col);

}  // namespace vd
