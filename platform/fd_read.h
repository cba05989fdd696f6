#pragma once
// Reading a host descriptor to its end: the one whole-file reader under both
// the DOS-style files and the host paths of the command-line tools.

#include <optional>
#include <string>

namespace vd {

// Everything from the descriptor's position to its end; nullopt with the
// layer's error number when a read fails or the data pass kMaxWholeFileBytes
// (out of string space, 14). The descriptor stays open.
std::optional<std::string> ReadFdToEnd(int fd, int& error);

}  // namespace vd
