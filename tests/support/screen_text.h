#pragma once
// Reading a screen back in tests: texts of rows, and snapshots of a window's
// characters and attributes that print as two grids when an assertion fails.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/screen_buffer.h"

namespace vd::testing {

// The characters of `length` cells from (row, col), cut at the right edge.
std::string RowText(const ScreenBuffer& screen, int row, int col, int length);

// True when some screen shows `text` at (row, col).
bool AnyShows(const std::vector<ScreenBuffer>& screens, int row, int col, const std::string& text);
// True when some screen shows `text` anywhere on one row.
bool AnyShowsSomewhere(const std::vector<ScreenBuffer>& screens, const std::string& text);

// The cells of rows top..bottom, columns left..right (inclusive, 1-based).
struct WindowSnapshot {
  std::vector<std::string> chars;  // a row each, CP437 bytes
  std::vector<std::string> attrs;  // a row each, two hex digits a cell
  friend bool operator==(const WindowSnapshot&, const WindowSnapshot&) = default;
};
WindowSnapshot Snapshot(const ScreenBuffer& screen, int top, int left, int bottom, int right);
// A snapshot of the given rows of characters, every cell in `attr`.
WindowSnapshot SnapshotOf(const std::vector<std::string>& chars, int attr);
// A snapshot whose attributes are drawn as rows of letters, each letter standing
// for the attribute `legend` gives it.
WindowSnapshot SnapshotOf(const std::vector<std::string>& chars,
                          const std::vector<std::string>& attrLetters,
                          const std::map<char, int>& legend);
// GoogleTest prints a snapshot as its character grid (in UTF-8) and its attribute grid.
void PrintTo(const WindowSnapshot& snapshot, std::ostream* out);

}  // namespace vd::testing
