#pragma once
// What every program's main does around its own work: take over the real
// terminal, build the Platform over the current directory, and give the
// terminal back however the program ends.

#include <functional>

#include "platform/platform.h"

namespace vd {

// Runs `program` on the terminal and returns its exit status; 1 with a message
// on standard error when there is no terminal to run on. The terminal is given
// back with Finish({}) unless the program finished it itself.
int RunProgram(const std::function<int(Platform&)>& program);

}  // namespace vd
