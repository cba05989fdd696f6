#pragma once
// The screen operations of the low-level layer over the cell grid. Texts are CP437
// byte strings; rows and columns are 1-based; attribute 255 (or -1) writes
// characters only. Writes outside the screen are clipped.

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_buffer.h"
#include "platform/terminal.h"

namespace vd {

constexpr int kKeepAttribute = 255;

struct ScreenInfoResult {
  int mode = 3;  // 80 x 25 colour text
  int page = 0;
  int columns = kScreenCols;
  int pageLengthBytes = 4096;
  int rows = kScreenRows;
};

class Screen {
 public:
  explicit Screen(Terminal& terminal) : terminal_(terminal) {}

  void PrintAt(std::string_view text, int row, int col, int attr);
  void PrintAtCursor(std::string_view text, int attr);
  // Writes `lineCount` texts from `first` on consecutive rows from the cursor, each
  // from character `startChar` (1-based), exactly `width` cells.
  void PrintLines(const std::string* first, int lineCount, int startChar, int width, int attr);
  void ClearArea(int top, int left, int bottom, int right, int attr);
  void PaintArea(int top, int left, int bottom, int right, int attr);
  void DrawBox(int top, int left, int bottom, int right, int style, int attr);
  static int AreaSize(int top, int left, int bottom, int right);
  // Cells row by row, left to right.
  std::vector<Cell> SaveArea(int top, int left, int bottom, int right) const;
  void RestoreArea(int top, int left, int bottom, int right, const std::vector<Cell>& saved);
  static void SplitAttribute(int attr, int& foreground, int& background);
  // A colour adapter of the enhanced kind or later (no retrace wait anywhere here).
  int DisplayAdapter() const { return adapter_; }
  void SetDisplayAdapter(int code) { adapter_ = code; }
  // Adapters 1 and 2 are monochrome, with a 14-line character cell.
  bool MonochromeAdapter() const { return adapter_ == 1 || adapter_ == 2; }
  ScreenInfoResult ScreenInfo() const { return {}; }

  // Cursor.
  void Locate(int row, int col);
  int CursorRow() const { return buffer_.cursor.row; }
  int CursorCol() const { return buffer_.cursor.col; }
  void SetCursorVisible(bool visible) { buffer_.cursor.visible = visible; }
  bool CursorVisible() const { return buffer_.cursor.visible; }
  void SetCursorShape(int startLine, int endLine);
  void CursorShape(int& startLine, int& endLine) const;

  // The ordinary clear screen: blanks in `attr`, cursor home.
  void Cls(int attr);

  Cell CellAt(int row, int col) const { return buffer_.at(row, col); }
  // Characters of a row segment, for reading a field back.
  std::string TextAt(int row, int col, int length) const;
  const ScreenBuffer& Buffer() const { return buffer_; }

  // Shows what changed since the last flush.
  void Flush();

 private:
  Terminal& terminal_;
  ScreenBuffer buffer_;
  int adapter_ = 9;
};

// The part of the text from `start` (0 counts as 1) with at most `length`
// characters; empty when the start lies beyond the end.
std::string_view Substring(std::string_view text, int start, int length);

}  // namespace vd
