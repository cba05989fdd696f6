#pragma once
// Whole-file reading for the small value files, telling a failed open from a
// failed read: the programs report the two in different words.

#include <string>
#include <string_view>

#include "platform/dos.h"

namespace vd {

enum class LoadFailure { kNone, kOpen, kRead };

// On failure `error` holds the layer's error code (never 0).
LoadFailure LoadWholeFile(Dos& dos, std::string_view name, std::string& text, int& error);

}  // namespace vd
