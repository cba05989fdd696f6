#pragma once
// Splitting one fuzz input into several files, and a scratch folder per target.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd::fuzz {

// The separator between the parts of an input that stands for several files:
// a byte pair the system's text files never hold.
inline constexpr std::string_view kPartSeparator = "\xFF\xFE";

// `count` parts; missing ones are empty, the last takes the rest.
inline std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const size_t at = rest.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + kPartSeparator.size());
  }
  parts.emplace_back(rest);
  parts.resize(count);
  return parts;
}

// A fresh scratch folder made once per process.
inline const std::string& ScratchFolder(const char* name) {
  static const std::string dir = [name] {
    // In memory where the host has it: the writers sync every file they
    // replace, and on a disk that makes a target wait on the disk each run.
    for (const char* base : {"/dev/shm/", "/tmp/"}) {
      std::string pattern = std::string(base) + name + ".XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) return pattern;
    }
    return std::string("/tmp");
  }();
  return dir;
}

}  // namespace vd::fuzz
