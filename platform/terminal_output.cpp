/*
 * Builds the text that brings a terminal from one frame to the next; nothing is sent here.
 * AppendCells asks PlanChanges for the runs to redraw, then for each cell places the cursor with
 * AppendMove, sets the look with MapAttribute and AppendLookChange, and appends the glyph. The
 * TerminalPen carries cursor and look from cell to cell and from frame to frame. It must match the
 * real terminal, so it has to be forgotten once anything else has written there.
 */
#include "platform/terminal_output.h"

#include <string_view>

#include "platform/cp437.h"

namespace vd {
namespace {

// DOS colour order to the terminal's: blue and red, cyan and brown (yellow) swap.
constexpr int kTerminalColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Backgrounds a monochrome screen shows as reverse video: the light ones.
bool IsLightBackground(int dosColor) {
  // These are DOS numbers, tested before kTerminalColor reorders them: green, cyan, brown and
  // light grey.
  return dosColor == 2 || dosColor == 3 || dosColor == 6 || dosColor == 7;
}

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// CSI n X, with n left out when it is 1.
std::string CsiCount(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(s, n);
  s.push_back(final);
  return s;
}

// A parameter left out counts as 1: (1, 1) gives ESC [ H, (5, 1) gives ESC [ 5 H and (1, 9) gives
// ESC [ 1 ; 9 H.
std::string CursorPosition(int row, int col) {
  std::string s = "\x1b[";
  if (row != 1 || col != 1) AppendNumber(s, row);
  if (col != 1) {
    s.push_back(';');
    AppendNumber(s, col);
  }
  s.push_back('H');
  return s;
}

void AddParameter(std::string& params, int n) {
  if (!params.empty()) params.push_back(';');
  AppendNumber(params, n);
}

// Colours 0 to 7 become 30 to 37 and 8 to 15 become 90 to 97, so 12 gives 94.
int ForegroundCode(int color) {
  return color < 8 ? 30 + color : 90 + (color - 8);
}

}  // namespace

void AppendLookChange(std::string& out, const std::optional<TerminalAttribute>& from,
                      const TerminalAttribute& to, ColorDepth depth) {
  if (from && *from == to) return;
  const bool colors = depth != ColorDepth::kMonochrome;
  std::string params;
  // Without colours the terminal may lack the codes that end one attribute
  // (22, 24, 25, 27): a reset and the whole look instead.
  const bool turnsOff = from && ((from->bold && !to.bold) || (from->underline && !to.underline) ||
                                 (from->blink && !to.blink) || (from->reverse && !to.reverse));
  // With an unknown starting look there is nothing to compare with, so the whole look is set after
  // a reset.
  const bool whole = !from || (!colors && turnsOff);
  if (whole) {
    const bool plain = !to.bold && !to.underline && !to.blink && !to.reverse;
    if (!colors && plain) {
      out += "\x1b[m";
      return;
    }
    params = "0";
    if (to.bold) AddParameter(params, 1);
    if (to.underline) AddParameter(params, 4);
    if (to.blink) AddParameter(params, 5);
    if (to.reverse) AddParameter(params, 7);
    // The reset brings back the terminal's own default colours, which need not be 7 on 0, so both
    // colours are named even for a plain look.
    if (colors) {
      AddParameter(params, ForegroundCode(to.foreground));
      AddParameter(params, 40 + to.background);
    }
  } else {
    // Each difference adds one parameter: from bold blue (4) to plain red (1) on the same
    // background gives ESC [ 22 ; 31 m.
    if (from->bold != to.bold) AddParameter(params, to.bold ? 1 : 22);
    if (from->underline != to.underline) AddParameter(params, to.underline ? 4 : 24);
    if (from->blink != to.blink) AddParameter(params, to.blink ? 5 : 25);
    if (from->reverse != to.reverse) AddParameter(params, to.reverse ? 7 : 27);
    if (colors && from->foreground != to.foreground) {
      AddParameter(params, ForegroundCode(to.foreground));
    }
    if (colors && from->background != to.background) AddParameter(params, 40 + to.background);
    // Only the blank drawn for an invisible cell differs.
    if (params.empty()) return;
  }
  out += "\x1b[" + params + "m";
}

void AppendMove(std::string& out, TerminalPen& pen, int row, int col, bool beforeWriting) {
  const bool known = pen.row != 0 && pen.col != 0;
  if (known && pen.row == row && pen.col == col) return;
  const bool held = known && pen.col > kScreenCols;
  // The next character makes the terminal wrap by itself, so only the pen moves. Without a
  // character to follow, the cursor would really still be at the margin, hence the test of
  // beforeWriting.
  if (held && beforeWriting && row == pen.row + 1 && col == 1) {
    pen.row = row;
    pen.col = col;
    return;
  }
  // The absolute position works from anywhere, so it is the fallback and the length to beat.
  std::string best = CursorPosition(row, col);
  // Relative movements are exact only from a cursor that holds no wrap.
  if (known && !held) {
    std::string relative;
    // From column 5 to 9 in row 10, ESC [ 4 C takes 4 bytes against 7 for ESC [ 10 ; 9 H. On a tie
    // the absolute form stays.
    if (pen.row == row) {
      relative = col > pen.col ? CsiCount(col - pen.col, 'C')
                 : col == 1    ? std::string("\r")
                               : CsiCount(pen.col - col, 'D');
    } else if (pen.col == col) {
      relative = row > pen.row ? CsiCount(row - pen.row, 'B') : CsiCount(pen.row - row, 'A');
    }
    if (!relative.empty() && relative.size() < best.size()) best = relative;
  }
  out += best;
  pen.row = row;
  pen.col = col;
}

void AppendCells(std::string& out, TerminalPen& pen, const ScreenBuffer* previous,
                 const ScreenBuffer& next, ColorDepth depth, MarginTraits margins) {
  // A terminal that wraps at once would scroll after the bottom right cell.
  const bool lastCellScrolls = margins.autoMargin && !margins.wrapHeld;
  for (const CellRun& run : PlanChanges(previous, next)) {
    for (int col = run.col; col < run.col + run.length; ++col) {
      // The cell is left undrawn, and the pen stays where it was.
      if (lastCellScrolls && run.row == kScreenRows && col == kScreenCols) continue;
      AppendMove(out, pen, run.row, col, true);
      const Cell& cell = next.at(run.row, col);
      const TerminalAttribute look = MapAttribute(cell.attr, depth);
      AppendLookChange(out, pen.look, look, depth);
      pen.look = look;
      AppendUtf8(out, look.invisible ? U' ' : Cp437Glyph(cell.ch));
      if (col < kScreenCols) {
        // Counts on each glyph filling exactly one terminal column.
        ++pen.col;
      } else if (margins.widerThanScreen) {
        pen.row = pen.col = 0;  // rare enough to place the cursor afresh
      } else if (!margins.autoMargin) {
        // The cursor stays on the last column.
      } else if (margins.wrapHeld) {
        // Column 81 records the held wrap, which AppendMove recognises by being past kScreenCols.
        pen.col = kScreenCols + 1;
      } else {
        // The terminal has wrapped already. The row cannot pass 25 here, because the bottom right
        // cell was skipped under these same margin traits.
        ++pen.row;
        pen.col = 1;
      }
    }
  }
}

// Foregrounds times 8 backgrounds. The highest pair in 16 colours is 1 + 15 * 8 + 7 = 128.
int ColorPairCount(ColorDepth depth) {
  switch (depth) {
    case ColorDepth::kMonochrome:
      return 0;
    case ColorDepth::kColors8:
      return 64;
    case ColorDepth::kColors16:
      return 128;
  }
  return 0;
}

// Example 0x1E, bright brown on blue: in 16 colours foreground 3 + 8 = 11, background 4, pair 1 +
// 88 + 4 = 93; in 8 colours foreground 3 with bold, pair 1 + 24 + 4 = 29.
TerminalAttribute MapAttribute(uint8_t attr, ColorDepth depth) {
  const int fg = attr & 7;
  const bool bright = (attr & 8) != 0;
  const int bg = (attr >> 4) & 7;
  TerminalAttribute out;
  out.blink = (attr & 128) != 0;
  if (depth == ColorDepth::kMonochrome) {
    // As a monochrome display adapter shows attributes.
    if (fg == 0 && bg == 0) {
      // The bright bit is not looked at, so 0x08 is as invisible as 0x00.
      out.invisible = true;
      out.blink = false;
      return out;
    }
    out.reverse = IsLightBackground(bg);
    out.bold = bright;
    // Reverse wins over underline: 0x01 is underlined, 0x71 is only reversed.
    out.underline = !out.reverse && fg == 1;
    return out;
  }
  out.background = kTerminalColor[bg];
  out.foreground = kTerminalColor[fg];
  if (bright && depth == ColorDepth::kColors16) {
    out.foreground += 8;
  } else {
    out.bold = bright;
  }
  out.pair = 1 + out.foreground * 8 + out.background;
  return out;
}

std::vector<CellRun> PlanChanges(const ScreenBuffer* previous, const ScreenBuffer& next) {
  std::vector<CellRun> runs;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (previous == nullptr) {
      runs.push_back({row, 1, kScreenCols});
      continue;
    }
    int start = 0, last = 0;  // current run, 0 when none
    for (int col = 1; col <= kScreenCols; ++col) {
      if (previous->at(row, col) == next.at(row, col)) continue;
      // Changes in columns 10 and 14 are 4 apart and share one run of length 5, unchanged cells
      // included; with 10 and 15 the first run is closed.
      if (start != 0 && col - last > kRunMergeGapCells) {
        runs.push_back({row, start, last - start + 1});
        start = 0;
      }
      if (start == 0) start = col;
      last = col;
    }
    // Closes the run still open at the end of the row; a run never crosses into the next row.
    if (start != 0) runs.push_back({row, start, last - start + 1});
  }
  return runs;
}

CursorStyle CursorStyleFor(const CursorState& cursor) {
  // The cell height is inferred from the shape: any line above 7 can only belong to the 14-line
  // cell.
  const int cellLines = (cursor.startLine > 7 || cursor.endLine > 7) ? 14 : 8;
  // A start below the end wraps round the cell, as the display adapter draws it.
  const int span = cursor.endLine >= cursor.startLine
                       ? cursor.endLine - cursor.startLine + 1
                       : cellLines - cursor.startLine + cursor.endLine + 1;
  // Exactly half is still an underline: start 6, end 1 wraps to 8 - 6 + 1 + 1 = 4 of 8 lines. The
  // default 6 to 7 covers 2 lines.
  return span * 2 > cellLines ? CursorStyle::kBlock : CursorStyle::kUnderline;
}

}  // namespace vd
