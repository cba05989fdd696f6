#pragma once
// A saved document as the document program prepares it, for the tool's
// commands: loaded through the document engine and laid out into a sink as it
// is made.

#include <string>
#include <string_view>

#include "document/engine.h"
#include "document/output.h"

namespace vd {

// The document program's text of an error number; a number outside its table
// is given as the number.
std::string ToolErrorText(int error);

// Lays out the document file `document` (its state file beside it names the
// segment files) with `settings`, into `out` as it is made. False with the
// engine's messages in `err`; what a failed output wrote stays in `out`.
bool RenderSavedDocument(DocumentFileAccess& files, const std::string& document,
                         std::string_view passwordKey, const LayoutSettings& settings,
                         OutputSink& out, std::string& err);

}  // namespace vd
