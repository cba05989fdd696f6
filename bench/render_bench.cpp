// The output writer's speed and memory, measured on the real `verdano-lib render`:
// for documents of 10 to 10,000 preview pages it times the preview and both disk
// formats, reads the tool's peak memory, and times `cat` of the same output in the
// same run as the yardstick of what the disk takes.
//
//   render_bench [PATH-TO-verdano-lib]
//   render_bench --write PAGES DIR     (only writes the document, for profiling)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_document.h"
#include "bench/child_run.h"
#include "bench/figure.h"

namespace vd {
namespace {

double MBps(const Measure& m) {
  return m.seconds > 0 ? static_cast<double>(m.bytes) / 1e6 / m.seconds : 0;
}

}  // namespace
}  // namespace vd

int main(int argc, char** argv) {
  using namespace vd;
  if (argc == 4 && std::string(argv[1]) == "--write") {
    WriteBenchDocument(argv[3], std::atoi(argv[2]));
    return 0;
  }
  const std::string tool = argc > 1 ? argv[1] : VERDANO_LIB_PATH;
  char pattern[] = "/tmp/render_bench.XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) return 1;
  const std::string dir = made;
  struct Mode {
    const char* name;
    std::vector<std::string> args;
  };
  const std::vector<Mode> modes = {
      {"preview", {"render", "DOC.TST"}},
      {"disk format 1", {"render", "--print", "--cfg", "BIG.CFG", "--disk-format", "1", "DOC.TST"}},
      {"disk format 2", {"render", "--print", "--cfg", "BIG.CFG", "--disk-format", "2", "DOC.TST"}},
  };
  // Starting the tool (here: its usage message) is part of every figure; the last
  // column takes it out.
  double startup = 1e9;
  for (int i = 0; i < 5; ++i) startup = std::min(startup, Run(dir, {tool}, "/dev/null").seconds);
  std::printf("Start-up of verdano-lib: %.4f s\n\n", startup);
  Figure("render", "start-up s", "verdano-lib", startup);
  std::printf(
      "| pages | output | bytes | render s | render MB/s | render MB/s less start-up | render "
      "CPU s | render MB/s of CPU | peak KiB | cat s | cat MB/s | cat MB/s of CPU |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  int failures = 0;
  // The document is written by a child of its own: a spawned program's peak memory
  // starts from its parent's, so the driver keeps its own small.
  const std::string self = "/proc/self/exe";
  // About 6 MB and 58 MB of every output: 1,000 to 2,000 and 10,000 to 20,000 pages.
  for (const int pages : {10, 100, 1000, 2000, 10000, 20000}) {
    if (Run(dir, {self, "--write", std::to_string(pages), dir}, "/dev/null").status != 0) return 1;
    for (const Mode& mode : modes) {
      std::vector<std::string> args = {tool};
      args.insert(args.end(), mode.args.begin(), mode.args.end());
      const std::string out = dir + "/out.txt";
      // The fastest of five runs: the machine is shared.
      Measure render = Run(dir, args, out);
      Measure cat = Run(dir, {"cat", out}, dir + "/cat.txt");
      for (int again = 0; again < 4; ++again) {
        const Measure r = Run(dir, args, out);
        if (r.seconds < render.seconds) render.seconds = r.seconds;
        if (r.cpuSeconds < render.cpuSeconds) render.cpuSeconds = r.cpuSeconds;
        const Measure c = Run(dir, {"cat", out}, dir + "/cat.txt");
        if (c.seconds < cat.seconds) cat.seconds = c.seconds;
        if (c.cpuSeconds < cat.cpuSeconds) cat.cpuSeconds = c.cpuSeconds;
      }
      if (render.status != 0) ++failures;
      Measure work = render;
      work.seconds = std::max(render.seconds - startup, 1e-6);
      const auto cpuMBps = [](const Measure& m) {
        return m.cpuSeconds > 0 ? static_cast<double>(m.bytes) / 1e6 / m.cpuSeconds : 0;
      };
      std::printf(
          "| %d | %s | %lld | %.3f | %.0f | %.0f | %.3f | %.0f | %ld | %.3f | %.0f | %.0f |\n",
          pages, mode.name, render.bytes, render.seconds, MBps(render), MBps(work),
          render.cpuSeconds, cpuMBps(render), render.peakKiB, cat.seconds, MBps(cat), cpuMBps(cat));
      char size[32];
      std::snprintf(size, sizeof size, " (%.1f MB)", static_cast<double>(render.bytes) / 1e6);
      const std::string at = std::string(mode.name) + " at " + std::to_string(pages) + " pages";
      // Below 1,000 pages the tool's start is most of the time.
      if (pages >= 1000) Figure("render", at + size + ": MB/s", "verdano-lib", MBps(render));
      Figure("render", at + ": s", "verdano-lib", render.seconds);
      Figure("render", at + ": peak KiB", "verdano-lib", static_cast<double>(render.peakKiB));
      if (pages >= 1000) Figure("render", at + size + ": MB/s", "cat", MBps(cat));
    }
  }
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  std::printf("\nPeak memory of this driver, the floor of every figure above: %ld KiB\n",
              own.ru_maxrss);
  for (const char* name : {"BIG.4", "BIG.5", "BIG.CFG", "DOC.TST", "DOC.TS$", "out.txt", "cat.txt"})
    std::remove((dir + "/" + name).c_str());
  rmdir(dir.c_str());
  return failures == 0 ? 0 : 1;
}
