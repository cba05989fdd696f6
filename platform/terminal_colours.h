#pragma once
// Whether the user's terminal shows colours, for choosing a display type
// before any program runs on it (the installer): COLORTERM, then TERM's
// terminfo entry.

#include <string_view>

namespace vd {

// The decision on its inputs: a non-empty COLORTERM means colour; otherwise
// the terminfo entry's colour count must be at least 8 (`terminfoColours` is
// -1 when TERM is unset or has no entry).
bool ShowsColour(std::string_view colorterm, int terminfoColours);

// The colour count of the terminfo entry `term`; -1 when there is none.
int TerminfoColours(const char* term);

// ShowsColour for this process's TERM and COLORTERM.
bool TerminalShowsColour();

}  // namespace vd
