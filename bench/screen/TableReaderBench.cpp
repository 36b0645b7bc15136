// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The table reader's three passes on a kind-3 table in a 1280 × 1024 window
// (snapshot given): production passes against the literal ones.
//   Standin: the stand-in game's table (level 1, eight pucks) with the real
//            templates from the resources.
//   Synthetic: a painted table with synthetic templates.

#include <benchmark/benchmark.h>

#include "pixels/Capture.h"
#include "pixels/Templates.h"
#include "platform/virtual/VirtualDesktop.h"
#include "resources/Resources.h"
#include "screen/TableReader.h"
#include "screen/TableReaderOracle.h"
#include "screen/TableReaderTables.h"
#include "standin/Game.h"

namespace corvane {
namespace {

constexpr WindowId kGame = 4242;
// Both kinds of table are placed so that their origin falls on this point, and the passes are
// given it.
constexpr Point kOrigin{400, 300};

enum class Table { kStandin, kSynthetic };

template <typename Passes>
void Run(benchmark::State& state, Table table, Passes passes) {
  VirtualDesktop desktop(1920, 1080);
  PlatformScope scope(desktop);
  testing::TableReaderTemplates templates;
  // The snapshot is one pixel larger than the 1280 × 1024 window and filled with a uniform light
  // grey, so pixels outside the table have a known colour.
  WindowSnapshot = Bitmap(1281, 1025, MakePixel(235, 235, 235));
  Point origin = kOrigin;
  if (table == Table::kSynthetic) {
    testing::PaintKind3Table(WindowSnapshot, kOrigin, templates);
  } else {
    // Every blocker template and every puck template is overridden with its resource picture, so
    // the passes match against those pictures.
    for (const BlockerTemplate& t : BlockerTemplates())
      SetTemplateOverride(t.id, ResourceBitmap(t.id));
    for (int id : PuckTemplateIds())
      SetTemplateOverride(id, ResourceBitmap(id));
    standin::Options options;
    options.start = standin::ScreenKind::kTable;
    options.randomPrompts = false;
    options.opponent = false;
    options.level = 1;
    standin::Game game(options);
    // Eight fixed puck positions, with every second one flagged by AddPuck's second argument, so
    // each run reads the same table.
    const standin::Point pucks[] = {{180, 60},  {300, 120}, {240, 200}, {420, 300},
                                    {200, 330}, {330, 250}, {160, 390}, {390, 170}};
    for (int i = 0; i < 8; ++i)
      game.AddPuck(pucks[i], i % 2 == 1);
    game.MakeReady(-1, false);
    const standin::Point o = game.Truth().origin;
    // The render is shifted so that the game's own origin lands on kOrigin. For example, an origin
    // at (20, 40) is blitted at (380, 260).
    WindowSnapshot.Blit(game.Render(), kOrigin.x - o.x, kOrigin.y - o.y);
    origin = kOrigin;
  }
  for (auto _ : state) {
    // Each iteration repeats the passes on the unchanged snapshot and model state.
    passes(origin);
    benchmark::DoNotOptimize(BlockerRects.data());
  }
  // The counts come from the model after the last iteration, so they describe one run of the timed
  // passes.
  state.counters["blockers"] = static_cast<double>(BlockerRects.size());
  state.counters["spots"] = static_cast<double>(TableSpots.size());
  state.counters["pucks"] = static_cast<double>(PuckRects.size());
  // Clearing the snapshot and the model keeps the next benchmark from seeing this table or these
  // results.
  WindowSnapshot = Bitmap();
  ResetTableModel();
}

// Runs the production passes in the order blocker, cell, then puck.
void ThreePasses(Point o) {
  BlockerPass(kGame, o);
  CellPass(kGame, o);
  PuckPass(kGame, o);
}
// Runs the literal passes in the same order, so the two can be timed against each other on the
// same table.
void LiteralThreePasses(Point o) {
  oracle::LiteralBlockerPass(kGame, o);
  oracle::LiteralCellPass(kGame, o);
  oracle::LiteralPuckPass(kGame, o);
}

void BM_TableReader_Standin_ThreePasses(benchmark::State& state) {
  Run(state, Table::kStandin, ThreePasses);
}
void BM_TableReader_Standin_BlockerPass(benchmark::State& state) {
  Run(state, Table::kStandin, [](Point o) { BlockerPass(kGame, o); });
}
void BM_TableReader_Standin_CellPass(benchmark::State& state) {
  Run(state, Table::kStandin, [](Point o) { CellPass(kGame, o); });
}
void BM_TableReader_Standin_PuckPass(benchmark::State& state) {
  Run(state, Table::kStandin, [](Point o) { PuckPass(kGame, o); });
}
void BM_LiteralTableReader_Standin_ThreePasses(benchmark::State& state) {
  Run(state, Table::kStandin, LiteralThreePasses);
}
void BM_TableReader_Synthetic_ThreePasses(benchmark::State& state) {
  Run(state, Table::kSynthetic, ThreePasses);
}
void BM_LiteralTableReader_Synthetic_ThreePasses(benchmark::State& state) {
  Run(state, Table::kSynthetic, LiteralThreePasses);
}

// Each benchmark calls Run afresh, so every one builds its own desktop, templates and snapshot.
BENCHMARK(BM_TableReader_Standin_ThreePasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReader_Standin_BlockerPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReader_Standin_CellPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReader_Standin_PuckPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralTableReader_Standin_ThreePasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReader_Synthetic_ThreePasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralTableReader_Synthetic_ThreePasses)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
