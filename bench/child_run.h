#pragma once
// Runs a program as a child and measures it: wall and CPU time and peak memory
// (read with wait4), for the drivers that time the real tools.

#include <string>
#include <vector>

namespace vd {

struct Measure {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the child: steady on a busy machine
  long peakKiB = 0;
  long long bytes = 0;  // of the standard output
  int status = 0;
};

double Now();

// Runs argv in `dir` with its standard output on `outPath` and its standard
// error on `errPath`.
Measure Run(const std::string& dir, const std::vector<std::string>& args,
            const std::string& outPath, const std::string& errPath = "/dev/null");

}  // namespace vd
