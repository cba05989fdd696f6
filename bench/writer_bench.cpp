// The output writer alone, in this process: `verdano-lib render` run as a call on
// bench_document's lease into a sink that only counts, so that neither a program's
// start nor the disk is in the figure. render_bench measures the whole tool.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_document.h"
#include "library/libtool.h"

namespace vd {
namespace {

class CountingSink final : public OutputSink {
 public:
  bool Write(std::string_view bytes) override {
    count += static_cast<long long>(bytes.size());
    return true;
  }
  bool Close() override { return true; }
  int Error() const override { return 0; }

  long long count = 0;
};

// One scratch folder per length, written once and removed when the run ends.
class Documents {
 public:
  ~Documents() {
    for (const auto& [pages, dir] : dirs_) std::filesystem::remove_all(dir);
  }
  const std::string& At(int pages) {
    auto it = dirs_.find(pages);
    if (it != dirs_.end()) return it->second;
    char name[] = "/tmp/vd-writer-bench-XXXXXX";
    const std::string dir = mkdtemp(name) != nullptr ? name : "";
    if (!dir.empty()) WriteBenchDocument(dir, pages);
    return dirs_.emplace(pages, dir).first->second;
  }

 private:
  std::map<int, std::string> dirs_;
};

Documents documents;

const std::vector<std::string> kOutputs[] = {
    {"render", "DOC.TST"},
    {"render", "--print", "--cfg", "BIG.CFG", "--disk-format", "1", "DOC.TST"},
    {"render", "--print", "--cfg", "BIG.CFG", "--disk-format", "2", "DOC.TST"},
};

// Arguments: preview pages; output 0 = preview, 1 and 2 = the disk formats.
void BM_Render(benchmark::State& state) {
  const std::string& dir = documents.At(static_cast<int>(state.range(0)));
  if (dir.empty() || chdir(dir.c_str()) != 0) {
    state.SkipWithError("no scratch folder");
    return;
  }
  long long bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    std::string err;
    if (RunLibraryToolIn(dir, kOutputs[state.range(1)], sink, err) != 0) {
      state.SkipWithError(err.c_str());
      return;
    }
    bytes += sink.count;
  }
  state.SetBytesProcessed(bytes);
  state.counters["output bytes"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Render)
    ->ArgNames({"pages", "output"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1, 2}})
    // On a shared machine the fastest of the repetitions is the writer's own figure.
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vd
