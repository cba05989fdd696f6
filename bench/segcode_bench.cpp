// Decoding a document's segment text is on the path from "print" to the first page.

#include <benchmark/benchmark.h>

#include <string>

#include "common/segcode.h"

namespace vd {
namespace {

// About the size of a long document's segment text: paragraphs of ordinary prose.
std::string SampleText(size_t bytes) {
  const std::string paragraph =
      "The Tenant shall pay the rent on the first day of each month, without deduction, "
      "to the Landlord at the address given above or as the Landlord directs in writing.\r\n";
  std::string text;
  while (text.size() < bytes) text += paragraph;
  return text;
}

void BM_EncodeSegmentText(benchmark::State& state) {
  const std::string text = SampleText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeSegmentText(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EncodeSegmentText)->Arg(64 << 10);

void BM_DecodeSegmentText(benchmark::State& state) {
  const std::string data = EncodeSegmentText(SampleText(static_cast<size_t>(state.range(0))));
  std::string text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeSegmentText(data, text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeSegmentText)->Arg(64 << 10);

}  // namespace
}  // namespace vd
