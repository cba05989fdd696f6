#pragma once
// verdano-lib paths: a small set of answer scripts that together ask every
// question that can be asked and print every segment that can print, each a
// real path whose answers the interview accepts, with its expected document.

#include <string>
#include <string_view>

#include "document/output.h"

namespace vd {

// Writes BASE-n.answers.yaml and BASE-n.expected.txt into `outDir` (host
// paths); 0 done, 1 with the messages in `err`.
int WritePathScripts(DocumentFileAccess& files, const std::string& source,
                     const std::string& outDir, std::string_view passwordKey, std::string& out,
                     std::string& err);

}  // namespace vd
