#pragma once
// The message tables of the three programs' error handlers: the short text of a
// file or device error number that a failed step shows behind its own words.

#include <optional>
#include <string>

#include "platform/dos_errors.h"

namespace vd {

// The main program knows every number: those outside its table share one text.
std::string MainErrorText(int code);
// nullopt: the number is not in the table and the program's fatal box follows.
// With InstallType 2 "File not found" and "Disk not ready" point to INSTALL.
std::optional<std::string> InterviewErrorText(int code, int installType);
std::optional<std::string> DocumentErrorText(int code);

}  // namespace vd
