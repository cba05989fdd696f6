#pragma once
// Assembly: which segments a document uses, and the markup of their text.

#include <array>
#include <string_view>

#include "document/engine.h"

namespace vd {

inline constexpr std::array<std::string_view, 40> kOrdinalWords = {
    "FIRST",        "SECOND",         "THIRD",         "FOURTH",        "FIFTH",
    "SIXTH",        "SEVENTH",        "EIGHTH",        "NINTH",         "TENTH",
    "ELEVENTH",     "TWELFTH",        "THIRTEENTH",    "FOURTEENTH",    "FIFTEENTH",
    "SIXTEENTH",    "SEVENTEENTH",    "EIGHTEENTH",    "NINETEENTH",    "TWENTIETH",
    "TWENTY-FIRST", "TWENTY-SECOND",  "TWENTY-THIRD",  "TWENTY-FOURTH", "TWENTY-FIFTH",
    "TWENTY-SIXTH", "TWENTY-SEVENTH", "TWENTY-EIGHTH", "TWENTY-NINTH",  "THIRTIETH",
    "THIRTY-FIRST", "THIRTY-SECOND",  "THIRTY-THIRD",  "THIRTY-FOURTH", "THIRTY-FIFTH",
    "THIRTY-SIXTH", "THIRTY-SEVENTH", "THIRTY-EIGHTH", "THIRTY-NINTH",  "FORTIETH"};

// Segments 1 to S of one copy, from the first character after the header block.
// Stops early on a cancel or a failure.
RunResult AssembleSegments(DocumentEngine& engine);
// True when some condition row of segment s holds for the question states.
bool SelectSegment(const DocumentData& data, int segment);
// One character c of an included segment, with its value u before the reduction.
void EmitChar(DocumentEngine& engine, int c, int u);
// Resets the markup and layout state at the start of a segment.
void StartSegment(LayoutState& layout);

}  // namespace vd
