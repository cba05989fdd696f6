// The path check on hard random kinds (bench/hard_kind): the real `verdano-lib
// check` of kinds of 50 to 110 questions and 110 segments, and `test` of one
// path through them, with and without the whole-kind check; time and peak
// memory of each child, the slowest of the seeds per size.
//
//   pathcheck_bench [PATH-TO-verdano-lib] [SEEDS]
//   pathcheck_bench --write QUESTIONS SEED DIR   (only writes the kind)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/hard_kind.h"

namespace vd {
namespace {

constexpr int kSegments = 110;

// The fastest of three runs: the machine is shared.
Measure Best(const std::string& dir, const std::vector<std::string>& args,
             const std::string& errPath) {
  Measure best = Run(dir, args, dir + "/out.txt", errPath);
  for (int again = 0; again < 2; ++again) {
    const Measure m = Run(dir, args, dir + "/out.txt", errPath);
    best.seconds = std::min(best.seconds, m.seconds);
    best.cpuSeconds = std::min(best.cpuSeconds, m.cpuSeconds);
    best.peakKiB = std::max(best.peakKiB, m.peakKiB);
    best.status = std::max(best.status, m.status);
  }
  return best;
}

int Count(const std::string& path, const std::string& part) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace
}  // namespace vd

int main(int argc, char** argv) {
  using namespace vd;
  if (argc == 5 && std::string(argv[1]) == "--write") {
    return WriteHardKind(argv[4], std::atoi(argv[2]), kSegments,
                         static_cast<unsigned>(std::atoi(argv[3])))
               ? 0
               : 1;
  }
  // The children run in the scratch folder: a relative tool path is made absolute.
  char* resolved = realpath(argc > 1 ? argv[1] : VERDANO_LIB_PATH, nullptr);
  if (resolved == nullptr) return 1;
  const std::string tool = resolved;
  std::free(resolved);
  const int seeds = argc > 2 ? std::atoi(argv[2]) : 10;
  char pattern[] = "/tmp/pathcheck_bench.XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) return 1;
  const std::string dir = made;
  const std::string err = dir + "/err.txt";
  std::printf(
      "| questions | kinds | check s (slowest) | check s (median) | check peak KiB | warnings "
      "(mean) | gave up | test s | test s, no path check | test peak KiB |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  int failures = 0;
  const std::string self = "/proc/self/exe";
  for (const int questions : {50, 60, 80, 90, 110}) {
    std::vector<double> checks;
    long checkPeak = 0, testPeak = 0;
    double test = 0, quick = 0;
    int warnings = 0, gaveUp = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
      const std::vector<std::string> write = {self, "--write", std::to_string(questions),
                                              std::to_string(seed), dir};
      if (Run(dir, write, "/dev/null").status != 0) return 1;
      const Measure check = Best(dir, {tool, "check", "library.yaml"}, err);
      if (check.status != 0) ++failures;
      checks.push_back(check.seconds);
      checkPeak = std::max(checkPeak, check.peakKiB);
      warnings += Count(err, "warning: ");
      gaveUp += Count(err, "gave up");
      const std::vector<std::string> files = {"hard.yaml", "hard.answers.yaml",
                                              "hard.expected.txt"};
      std::vector<std::string> args = {tool, "test", "--update"};
      args.insert(args.end(), files.begin(), files.end());
      const Measure update = Run(dir, args, "/dev/null", err);
      if (update.status != 0) {
        // The drawn answers end the interview: no path to replay.
        continue;
      }
      args = {tool, "test"};
      args.insert(args.end(), files.begin(), files.end());
      const Measure replay = Best(dir, args, err);
      args.insert(args.begin() + 2, "--no-path-check");
      const Measure fast = Best(dir, args, err);
      if (replay.status != 0 || fast.status != 0) ++failures;
      test = std::max(test, replay.seconds);
      quick = std::max(quick, fast.seconds);
      testPeak = std::max({testPeak, replay.peakKiB, fast.peakKiB});
    }
    std::sort(checks.begin(), checks.end());
    std::printf("| %d | %d | %.4f | %.4f | %ld | %.1f | %d | %.4f | %.4f | %ld |\n", questions,
                seeds, checks.back(), checks[checks.size() / 2], checkPeak,
                static_cast<double>(warnings) / seeds, gaveUp, test, quick, testPeak);
  }
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  std::printf("\nPeak memory of this driver, the floor of every figure above: %ld KiB\n",
              own.ru_maxrss);
  for (const char* name : {"hard.yaml", "library.yaml", "hard.answers.yaml", "hard.expected.txt",
                           "out.txt", "err.txt"})
    std::remove((dir + "/" + name).c_str());
  rmdir(dir.c_str());
  return failures == 0 ? 0 : 1;
}
