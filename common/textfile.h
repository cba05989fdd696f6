#pragma once
// Whole-file reading and writing for the small value files. Reading tells a
// failed open from a failed read: the programs report the two in different words.

#include <string>
#include <string_view>

#include "platform/dos.h"

namespace vd {

enum class LoadFailure { kNone, kOpen, kRead };

// On failure `error` holds the layer's error code (never 0).
LoadFailure LoadWholeFile(Dos& dos, std::string_view name, std::string& text, int& error);
// Replaces the file whole and atomically (Dos::WriteFileAtomic); on failure the
// old file stays and `error` holds the layer's error code (never 0).
bool SaveWholeFile(Dos& dos, std::string_view name, std::string_view text, int& error);

// What is wrong with a file and where, for the line after a failed step's own
// words: "VERDANO.CFG line 7: a number was expected". `line` 0 leaves the line out.
std::string FileFaultText(std::string_view fileName, int error, int line = 0);

}  // namespace vd
