#pragma once
// The pure half of the terminal backend: how attribute bytes become terminal
// colours, which cells a frame must send, and which cursor a shape asks for.
// Kept apart from the curses code so that each rule has its own tests.

#include <cstdint>
#include <vector>

#include "platform/screen_buffer.h"

namespace vd {

enum class ColorDepth : uint8_t {
  kMonochrome,  // no colours: reverse, bold and underline stand in
  kColors8,     // 8 colours: bright foregrounds are bold
  kColors16,    // 16 colours: bright foregrounds are colours 8-15
};

struct TerminalAttribute {
  int foreground = 7;  // terminal colour number: 0 black, 1 red, 2 green, 3 yellow, 4 blue ...
  int background = 0;  // 0-7
  int pair = 0;        // colour pair holding (foreground, background); 0 in monochrome
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // draw a blank in place of the character
  friend bool operator==(const TerminalAttribute&, const TerminalAttribute&) = default;
};

// The one mapping of an attribute byte (DOS colour order: black, blue, green,
// cyan, red, magenta, brown, light grey, then the bright ones; background in
// bits 4-6, blink in bit 7) to what the terminal is told.
TerminalAttribute MapAttribute(uint8_t attr, ColorDepth depth);

// Colour pairs MapAttribute uses: 1 .. ColorPairCount(depth), pair 1 + fg * 8 + bg.
int ColorPairCount(ColorDepth depth);

// Cells [col, col + length) of a row that are sent together.
struct CellRun {
  int row = 1;  // 1-based
  int col = 1;
  int length = 0;
  friend bool operator==(const CellRun&, const CellRun&) = default;
};

// Changed cells closer than this are sent as one run: a cursor move costs more.
constexpr int kRunMergeGapCells = 4;

// What must be sent to turn `previous` into `next`, row by row, left to right;
// with no previous screen, every row whole.
std::vector<CellRun> PlanChanges(const ScreenBuffer* previous, const ScreenBuffer& next);

enum class CursorStyle : uint8_t { kUnderline, kBlock };

// A shape over more than half the cell (8 scan lines, or 14 when the shape
// reaches below line 7) is a block.
CursorStyle CursorStyleFor(const CursorState& cursor);

}  // namespace vd
