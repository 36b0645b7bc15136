// The table reader's three passes on a kind-3 table in a 1280 × 1024 window
// (snapshot given): production passes against the literal ones.

#include <benchmark/benchmark.h>

#include "engine/TableReader.h"
#include "engine/TableReaderOracle.h"
#include "engine/TableReaderTables.h"
#include "platform/virtual/VirtualDesktop.h"
#include "screen/Capture.h"

namespace corvane {
namespace {

constexpr WindowId kGame = 4242;
// kOrigin is where PaintKind3Table draws the table in the snapshot, and every pass is handed this
// same point, so the passes look for the table exactly where it was painted.
constexpr Point kOrigin{400, 300};

template <typename Passes>
void Run(benchmark::State& state, Passes passes) {
  VirtualDesktop desktop(1920, 1080);
  PlatformScope scope(desktop);
  testing::TableReaderTemplates templates;
  // The snapshot is one pixel wider and taller than the 1280 × 1024 window. It is filled before
  // the timing loop, so the loop times only the passes reading this given picture.
  WindowSnapshot = Bitmap(1281, 1025);
  testing::PaintKind3Table(WindowSnapshot, kOrigin, templates);
  for (auto _ : state) {
    passes();
    // Keeping the blocker list's data observable stops the compiler from dropping the passes'
    // writes to the table model.
    benchmark::DoNotOptimize(BlockerRects.data());
  }
  // The counts are read after the last iteration, so they show what one run of the timed passes
  // left in the model.
  state.counters["blockers"] = static_cast<double>(BlockerRects.size());
  state.counters["spots"] = static_cast<double>(TableSpots.size());
  state.counters["pucks"] = static_cast<double>(PuckRects.size());
  // Clearing the snapshot and the model keeps the next benchmark from starting with this one's
  // picture or results.
  WindowSnapshot = Bitmap();
  ResetTableModel();
}

void BM_TableReader_ThreePasses(benchmark::State& state) {
  Run(state, [] {
    BlockerPass(kGame, kOrigin);
    CellPass(kGame, kOrigin);
    PuckPass(kGame, kOrigin);
  });
}
void BM_TableReader_BlockerPass(benchmark::State& state) {
  Run(state, [] { BlockerPass(kGame, kOrigin); });
}
void BM_TableReader_CellPass(benchmark::State& state) {
  Run(state, [] { CellPass(kGame, kOrigin); });
}
void BM_TableReader_PuckPass(benchmark::State& state) {
  Run(state, [] { PuckPass(kGame, kOrigin); });
}
void BM_LiteralTableReader_ThreePasses(benchmark::State& state) {
  Run(state, [] {
    oracle::LiteralBlockerPass(kGame, kOrigin);
    oracle::LiteralCellPass(kGame, kOrigin);
    oracle::LiteralPuckPass(kGame, kOrigin);
  });
}

BENCHMARK(BM_TableReader_ThreePasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReader_BlockerPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReader_CellPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReader_PuckPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralTableReader_ThreePasses)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
