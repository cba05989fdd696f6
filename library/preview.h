#pragma once
// A saved document as the document program prepares it, for the tool's
// commands: loaded through the document engine and laid out into a string.

#include <string>
#include <string_view>

#include "document/engine.h"

namespace vd {

// The document program's text of an error number; a number outside its table
// is given as the number.
std::string ToolErrorText(int error);

// Lays out the document file `document` (its state file beside it names the
// segment files) with `settings`. False with the engine's messages in `err`;
// a failed output adds nothing to `out`.
bool RenderSavedDocument(DocumentFileAccess& files, const std::string& document,
                         std::string_view passwordKey, const LayoutSettings& settings,
                         std::string& out, std::string& err);

}  // namespace vd
