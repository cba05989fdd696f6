#include "platform/terminal_output.h"

namespace vd {
namespace {

// DOS colour order to the terminal's: blue and red, cyan and brown (yellow) swap.
constexpr int kTerminalColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Backgrounds a monochrome screen shows as reverse video: the light ones.
bool IsLightBackground(int dosColor) {
  return dosColor == 2 || dosColor == 3 || dosColor == 6 || dosColor == 7;
}

}  // namespace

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

TerminalAttribute MapAttribute(uint8_t attr, ColorDepth depth) {
  const int fg = attr & 7;
  const bool bright = (attr & 8) != 0;
  const int bg = (attr >> 4) & 7;
  TerminalAttribute out;
  out.blink = (attr & 128) != 0;
  if (depth == ColorDepth::kMonochrome) {
    // As a monochrome display adapter shows attributes.
    if (fg == 0 && bg == 0) {
      out.invisible = true;
      out.blink = false;
      return out;
    }
    out.reverse = IsLightBackground(bg);
    out.bold = bright;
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
      if (start != 0 && col - last > kRunMergeGapCells) {
        runs.push_back({row, start, last - start + 1});
        start = 0;
      }
      if (start == 0) start = col;
      last = col;
    }
    if (start != 0) runs.push_back({row, start, last - start + 1});
  }
  return runs;
}

CursorStyle CursorStyleFor(const CursorState& cursor) {
  const int cellLines = (cursor.startLine > 7 || cursor.endLine > 7) ? 14 : 8;
  // A start below the end wraps round the cell, as the display adapter draws it.
  const int span = cursor.endLine >= cursor.startLine
                       ? cursor.endLine - cursor.startLine + 1
                       : cellLines - cursor.startLine + cursor.endLine + 1;
  return span * 2 > cellLines ? CursorStyle::kBlock : CursorStyle::kUnderline;
}

}  // namespace vd
