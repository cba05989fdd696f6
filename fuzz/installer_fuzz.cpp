// The installer's reader of the compiled library: any menu files over a library
// of one kind, installed with --force into a scratch office. Nothing may be
// written outside the office.
#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/fuzz_parts.h"
#include "library/installer.h"
#include "library/kindfiles.h"
#include "platform/hostfile.h"

namespace {

int Entries(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) {
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
  }
  closedir(d);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = vd::fuzz::ScratchFolder("installer_fuzz");
  const std::string lib = root + "/lib";
  static const bool made = [&lib] {
    mkdir(lib.c_str(), 0777);
    for (const char* suffix : vd::kDataFileSuffixes) std::ofstream(lib + "/KIND." + suffix) << "x";
    return true;
  }();
  (void)made;
  const std::vector<std::string> menus = vd::fuzz::SplitParts(data, size, 5);
  for (size_t n = 0; n < menus.size(); ++n) {
    std::ofstream(lib + "/GROUP" + std::to_string(n) + ".MNU", std::ios::binary) << menus[n];
  }
  const std::string office = root + "/office";
  vd::RemoveHostTree(office);
  std::string out, err;
  std::vector<std::string> args = {"--force", "office"};
  if (size % 2 == 1) args.push_back("--floppy");
  (void)vd::RunInstaller(args, {lib, root, true}, out, err);
  // The library folder and the office only.
  if (Entries(root) > 2) std::abort();
  return 0;
}
