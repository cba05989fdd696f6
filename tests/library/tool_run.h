#pragma once
// The library tool run as its command line does, in a scratch folder.

#include <cstdlib>
#include <string>
#include <vector>

#include "library/libtool.h"
#include "document/output.h"
#include "tests/support/temp_dir.h"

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
  StringSink out;
  run.status = RunLibraryToolIn(dir.path(), args, out, run.err);
  run.out = out.Text();
  return run;
}

}  // namespace vd::testing
