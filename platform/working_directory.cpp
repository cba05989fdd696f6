/*
 * Lets getcwd allocate a buffer of the needed size, copies it out and frees it.
 */
#include "platform/working_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace vd {

std::optional<std::string> WorkingDirectory() {
  std::unique_ptr<char, decltype(&free)> path(getcwd(nullptr, 0), &free);
  if (!path) return std::nullopt;
  return std::string(path.get());
}

}  // namespace vd
