// What a keystroke costs on the terminal side: planning the cells to send.

#include <benchmark/benchmark.h>

#include "platform/screen_buffer.h"
#include "platform/terminal_output.h"

namespace vd {
namespace {

ScreenBuffer Backdrop() {
  ScreenBuffer screen;
  for (Cell& cell : screen.cells) cell = {0xB0, 7};
  return screen;
}

// A typed character changes one cell: the plan must stay one short run.
void BM_PlanOneChangedCell(benchmark::State& state) {
  const ScreenBuffer previous = Backdrop();
  ScreenBuffer next = previous;
  next.at(12, 40) = {'x', 30};
  for (auto _ : state) {
    std::vector<CellRun> runs = PlanChanges(&previous, next);
    benchmark::DoNotOptimize(runs);
  }
}
BENCHMARK(BM_PlanOneChangedCell);

// A redrawn window: every other cell of a 16-row block changes.
void BM_PlanWindowRedraw(benchmark::State& state) {
  const ScreenBuffer previous = Backdrop();
  ScreenBuffer next = previous;
  for (int row = 6; row <= 21; ++row) {
    for (int col = 2; col <= 76; col += 2) next.at(row, col) = {'a', 31};
  }
  for (auto _ : state) {
    std::vector<CellRun> runs = PlanChanges(&previous, next);
    benchmark::DoNotOptimize(runs);
  }
}
BENCHMARK(BM_PlanWindowRedraw);

void BM_PlanFirstFrame(benchmark::State& state) {
  const ScreenBuffer next = Backdrop();
  for (auto _ : state) {
    std::vector<CellRun> runs = PlanChanges(nullptr, next);
    benchmark::DoNotOptimize(runs);
  }
}
BENCHMARK(BM_PlanFirstFrame);

}  // namespace
}  // namespace vd
