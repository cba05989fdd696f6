#pragma once
// verdano-lib, the document library's tool: codes segment text files and renders
// saved documents as the document program lays them out.

#include <string>
#include <string_view>
#include <vector>

#include "document/output.h"

namespace vd {

// Runs one command line (without the program name). Files are reached through
// `files`; what the command prints goes to `out` as it is made (render streams a
// document of any length), messages to `err`. Returns the exit status: 0 done,
// 1 failed, 2 wrong usage. `pdfFont` is the font setting of a PDF (VERDANO.INI
// PDF.Font; empty: where it is found).
int RunLibraryTool(const std::vector<std::string>& args, DocumentFileAccess& files,
                   std::string_view passwordKey, OutputSink& out, std::string& err,
                   const std::string& pdfFont = {});

// The same with the platform settings (VERDANO.INI) of `startDirectory`: names
// resolve through its drive map and passwords unscramble with its key.
int RunLibraryToolIn(const std::string& startDirectory, const std::vector<std::string>& args,
                     OutputSink& out, std::string& err);

extern const char kLibraryToolUsage[];

}  // namespace vd
