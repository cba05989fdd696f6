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

// A fresh folder under /tmp made once per process.
inline const std::string& ScratchFolder(const char* name) {
  static const std::string dir = [name] {
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return dir;
}

}  // namespace vd::fuzz
