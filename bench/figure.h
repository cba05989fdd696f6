#pragma once
// One measured figure as bench/run.sh collects it: a line
// "FIGURE|group|figure|program|value" on standard output, among any others.

#include <cstdio>
#include <string>

namespace vd {

inline void Figure(const std::string& group, const std::string& figure, const std::string& program,
                   double value) {
  std::printf("FIGURE|%s|%s|%s|%.6g\n", group.c_str(), figure.c_str(), program.c_str(), value);
  std::fflush(stdout);
}

}  // namespace vd
