#pragma once
// The long document the output benchmarks share: a flowed lease of 100 segments
// with an answer field and a page number in every paragraph.

#include <string>

namespace vd {

// Writes a document of about `pages` preview pages into `dir`: DOC.TST with its
// state file DOC.TS$, the segment files BIG.4 and BIG.5, and print settings
// BIG.CFG for the disk formats.
void WriteBenchDocument(const std::string& dir, int pages);

}  // namespace vd
