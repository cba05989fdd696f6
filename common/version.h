#pragma once
// The release the programs and tools report.

#include <string_view>

namespace vd {

inline constexpr std::string_view kVerdanoVersion = "2.0";

}  // namespace vd
