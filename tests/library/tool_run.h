#pragma once
// The library tool run as its command line does, in a scratch folder.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/output.h"
#include "library/libtool.h"
#include "platform/hostfs.h"
#include "tests/support/faulty_host_fs.h"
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

// The fixture library's sources copied into `dir`/src, with a text question
// "town" asked before "married"; the will's source as now written.
inline std::string FixtureSourcesWithTown(const TempDir& dir) {
  std::filesystem::copy(std::filesystem::path(FixtureLibrary()).parent_path(), dir / "src");
  std::string source = ReadHostFile(dir / "src/will.yaml");
  source.insert(source.find("  - name: married"), "  - name: town\n    type: text\n    text: Q?\n");
  dir.Write("src/will.yaml", source);
  return source;
}

// Every file below `folder` by path, with its bytes.
inline std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  std::map<std::string, std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) found[e.path().string()] = ReadHostFile(e.path().string());
  return found;
}

// The fault for a test's trace.
inline std::string FaultText(const FaultyHostFileSystem::Fault& fault) {
  return "call " + std::to_string(static_cast<int>(fault.call)) + " #" + std::to_string(fault.nth) +
         " errno " + std::to_string(fault.error);
}

// `run()` with the tools' writes on a host file system that fails so.
template <class Run>
auto WithFailingToolWrites(const FaultyHostFileSystem::Fault& fault, Run run) {
  FaultyHostFileSystem fs;
  fs.Inject(fault);
  SetToolHostFileSystem(&fs);
  auto result = run();
  SetToolHostFileSystem(nullptr);
  return result;
}

}  // namespace vd::testing
