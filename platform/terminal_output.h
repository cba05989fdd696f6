#pragma once
// The pure half of the terminal backend: how attribute bytes become terminal
// colours, which cells a frame must send, and which cursor a shape asks for.
// Kept apart from the curses code so that each rule has its own tests.

#include <cstdint>
#include <optional>
#include <string>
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

// What the terminal shows besides its cells, as far as this side knows: the
// look last set and where the cursor stands.
struct TerminalPen {
  std::optional<TerminalAttribute> look;  // nullopt: unknown
  int row = 0;                            // 1-based; 0 when unknown
  // kScreenCols + 1 after the last column was written on a terminal that holds
  // the wrap until the next character.
  int col = 0;
  void Forget() { *this = {}; }
};

// How an ECMA-48 terminal behaves at the right margin (terminfo am and xenl).
struct MarginTraits {
  bool autoMargin = true;
  bool wrapHeld = true;
  // The window goes on right of column 80: no margin there.
  bool widerThanScreen = false;
};

// Appends the SGR sequence that turns the look `from` (nullopt: unknown) into
// `to`, naming only what differs; nothing when they are the same.
void AppendLookChange(std::string& out, const std::optional<TerminalAttribute>& from,
                      const TerminalAttribute& to, ColorDepth depth);

// Appends the shortest cursor movement from the pen to (row, col) and moves the
// pen. `beforeWriting`: a character follows at once, so a held wrap to the next
// row's first column needs no movement.
void AppendMove(std::string& out, TerminalPen& pen, int row, int col, bool beforeWriting);

// Appends the cells of `next` that differ from `previous` (nullptr: every cell),
// as ECMA-48 movements, SGR changes and UTF-8 glyphs, leaving the look as the
// last cell needs it: the next frame starts from the pen, never from a reset.
void AppendCells(std::string& out, TerminalPen& pen, const ScreenBuffer* previous,
                 const ScreenBuffer& next, ColorDepth depth, MarginTraits margins);

enum class CursorStyle : uint8_t { kUnderline, kBlock };

// A shape over more than half the cell (8 scan lines, or 14 when the shape
// reaches below line 7) is a block.
CursorStyle CursorStyleFor(const CursorState& cursor);

}  // namespace vd
