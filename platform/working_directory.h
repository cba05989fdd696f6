#pragma once
// The host directory the program was started in, for the drive map.

#include <optional>
#include <string>

namespace vd {

// Absolute path of the current directory; nullopt when it cannot be told (it
// was removed, or a component is unreadable).
std::optional<std::string> WorkingDirectory();

}  // namespace vd
