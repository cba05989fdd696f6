#pragma once
// The output writer: pages of plain text with margins, footer lines and copies,
// for the prepared text file of the preview and for a print run.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "document/engine.h"

namespace vd {

// The fixed settings of the prepared text file.
LayoutSettings PreviewLayout();
// A print run's settings; a disk file in the document format has no left margin.
LayoutSettings PrintLayout(const PrintSettings& print);
// Checks a control-code entry: decimal sets of 1 to 255 separated by blanks,
// commas or "/" (separators at either end dropped, two in a row make an empty
// set, at most 22 sets). 0 when valid, with the text rewritten as the values
// joined by commas ("027 15/7" becomes "27,15,7"); -1 and the text unchanged
// when invalid.
int CheckControlCodes(std::string& codes);
// The byte values of a control-code text such as "27,15" (1 to 255, at most 22).
std::vector<uint8_t> ControlCodeBytes(std::string_view codes);

// Every copy of the document to the engine's output. Pre: the output is open and
// the data are loaded (ScanHeader).
RunResult GenerateDocument(DocumentEngine& engine, const LayoutSettings& settings);
// One character from the assembly, laid out by the document's layout mode.
void LayoutChar(DocumentEngine& engine, int c);
// Words of flowed text, each followed by a single blank, straight from the
// segment text for as long as they fit on the current line after other text,
// laid out as LayoutChar would lay out their characters. Stops before any
// character in `stops` (a word's end, markup) and before a word that does not
// fit, which is left in the word buffer. Pre: the word buffer is empty and no
// markup state, field or pacing is in force.
void LayOutWords(DocumentEngine& engine, const std::array<bool, 128>& stops);
// Ends the current page (footer, copy line, blank lines) and starts the next one.
void PageBreak(DocumentEngine& engine);

// Width of every line of the prepared text file.
constexpr int kPreviewLineWidth = 78;

}  // namespace vd
