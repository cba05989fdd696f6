#pragma once
// The output writer: pages of plain text with margins, footer lines and copies,
// for the prepared text file of the preview and for a print run.

#include <string_view>
#include <vector>

#include "common/config.h"
#include "document/engine.h"

namespace vd {

// The fixed settings of the prepared text file.
LayoutSettings PreviewLayout();
// A print run's settings; a disk file in the document format has no left margin.
LayoutSettings PrintLayout(const PrintSettings& print);
// The byte values of a control-code text such as "27,15" (1 to 255, at most 22).
std::vector<uint8_t> ControlCodeBytes(std::string_view codes);

// Every copy of the document to the engine's output. Pre: the output is open and
// the data are loaded (ScanHeader).
RunResult GenerateDocument(DocumentEngine& engine, const LayoutSettings& settings);
// One character from the assembly, laid out by the document's layout mode.
void LayoutChar(DocumentEngine& engine, int c);
// Ends the current page (footer, copy line, blank lines) and starts the next one.
void PageBreak(DocumentEngine& engine);

// Width of every line of the prepared text file.
constexpr int kPreviewLineWidth = 78;

}  // namespace vd
