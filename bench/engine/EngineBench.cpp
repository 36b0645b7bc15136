// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The shot search on a typical and a dense table: production search against
// the exhaustive loops.
//   typical: 6 scoring cells (30 spots with corners), 10 wall pieces, 4 pucks
//   dense:   30 scoring cells (150 spots), 40 blockers, 10 pucks

#include <benchmark/benchmark.h>

#include "engine/EngineTables.h"
#include "engine/OracleFindShot.h"

namespace corvane::test {
namespace {

template <typename Search>
void Run(benchmark::State& state, const TestTable& table, Search search) {
  ShotRandom random(1);
  std::size_t shots = 0;
  for (auto _ : state) {
    ShotSearchResult result = search(table.View(), random, ShotPickFn{});
    shots = result.shots.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["shots"] = static_cast<double>(shots);
}

void BM_Production_Typical(benchmark::State& state) {
  Run(state, TypicalTable(), SearchShots);
}
void BM_Oracle_Typical(benchmark::State& state) {
  Run(state, TypicalTable(), OracleFindShot);
}
void BM_Production_Dense(benchmark::State& state) {
  Run(state, DenseTable(), SearchShots);
}
void BM_Oracle_Dense(benchmark::State& state) {
  Run(state, DenseTable(), OracleFindShot);
}

BENCHMARK(BM_Production_Typical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_Typical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Production_Dense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_Dense)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane::test
