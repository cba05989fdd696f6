#pragma once
// The library tool run as its command line does, in a scratch folder.

#include <cstdlib>
#include <string>
#include <vector>

#include "library/libtool.h"
#include "tests/platform/temp_dir.h"

namespace vd::testing {

inline std::string FixtureLibrary() {
  const char* dir = std::getenv("VERDANO_TEST_DATA");
  return std::string(dir != nullptr ? dir : "tests/library") + "/fixtures/lib/library.yaml";
}

struct ToolRun {
  int status = 0;
  std::string out, err;
};

// Runs in `dir` as the current directory (its VERDANO.INI, if any, applies).
inline ToolRun Tool(const TempDir& dir, std::vector<std::string> args) {
  ToolRun run;
  run.status = RunLibraryToolIn(dir.path(), args, run.out, run.err);
  return run;
}

}  // namespace vd::testing
