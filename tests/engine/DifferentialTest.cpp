// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Production search against the exhaustive loops on many random tables: the
// same final list of admissible shots in the same order, the same pick.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/EngineTables.h"
#include "engine/OracleFindShot.h"

#ifndef CORVANE_ENGINE_DIFF_TABLES
#define CORVANE_ENGINE_DIFF_TABLES 2000
#endif

namespace corvane::test {
namespace {

// The number of tables: CORVANE_ENGINE_DIFF_TABLES in the environment, else
// the build's default (smaller in sanitizer builds).
int TableCount() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs yet
  if (const char* env = std::getenv("CORVANE_ENGINE_DIFF_TABLES")) {
    const int n = static_cast<int>(std::strtol(env, nullptr, 10));
    if (n > 0) return n;
  }
  return CORVANE_ENGINE_DIFF_TABLES;
}

std::string Describe(const TestTable& t) {
  std::string s =
      "kind " + std::to_string(t.layoutKind) + ", zone (" + std::to_string(t.launchZone.left) +
      ", " + std::to_string(t.launchZone.top) + "), ready (" + std::to_string(t.readyPos.x) + ", " +
      std::to_string(t.readyPos.y) + "), " + std::to_string(t.spots.size()) + " spots, " +
      std::to_string(t.blockers.size()) + " blockers, " + std::to_string(t.pucks.size()) + " pucks";
  return s;
}

TEST(EngineDifferentialTest, ProductionMatchesExhaustiveSearch) {
  std::mt19937 tables(20261212);
  const int count = TableCount();
  int withShots = 0;
  int single = 0;
  int kind2 = 0;
  int far = 0;
  std::size_t totalShots = 0;
  for (int i = 0; i < count; ++i) {
    const TestTable t = RandomTable(tables);
    const std::uint64_t seed = tables();
    std::vector<Shot> oraclePicks;
    std::vector<Shot> fastPicks;
    ShotRandom r1(seed);
    ShotRandom r2(seed);
    const ShotSearchResult oracle =
        OracleFindShot(t.View(), r1, [&](const Shot& s) { oraclePicks.push_back(s); });
    const ShotSearchResult fast =
        SearchShots(t.View(), r2, [&](const Shot& s) { fastPicks.push_back(s); });
    ASSERT_EQ(fast.shots, oracle.shots) << "table " << i << ": " << Describe(t);
    ASSERT_EQ(fast.grab, oracle.grab) << "table " << i;
    ASSERT_EQ(fast.pick, oracle.pick) << "table " << i;
    ASSERT_EQ(fastPicks, oraclePicks) << "table " << i;
    if (!oracle.shots.empty()) ++withShots;
    if (oracle.shots.size() == 1) ++single;
    if (t.layoutKind == 2 && !oracle.shots.empty()) ++kind2;
    if (t.launchZone.left > 4000 && !oracle.shots.empty()) ++far;
    totalShots += oracle.shots.size();
  }
  // The generator must cover tables without shots, with a single (often the
  // untested fallback) shot, in layout kind 2 and far out on the desktop.
  EXPECT_GT(withShots, count / 3);
  EXPECT_LT(withShots, count);
  EXPECT_GT(single, 0);
  EXPECT_GT(kind2, 0);
  EXPECT_GT(far, 0);
  std::printf(
      "%d tables: %d with shots (%d with one, %d in layout kind 2, %d far out), %zu shots\n", count,
      withShots, single, kind2, far, totalShots);
}

}  // namespace
}  // namespace corvane::test
