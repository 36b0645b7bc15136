// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The table of the stand-in against the table reader's rules: cell colours,
// blocked-cell probes, wall and bumper templates, puck templates.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "Reference.h"
#include "States.h"
#include "standin/Table.h"

namespace corvane::standin {
namespace {

using namespace reference;
using testing::RepresentativeStates;

// Practice and table screens both draw the table, so both are read.
bool IsTable(const GroundTruth& t) {
  return t.screen == ScreenKind::kTable || t.screen == ScreenKind::kPractice;
}

// Cells are row-major: the column is cell % kColumns and the row is cell / kColumns. A cell counts
// as covered only when an overlay exists and meets its rectangle.
bool Covered(const GroundTruth& t, int cell) {
  return t.overlay && t.overlay->Intersects(CellRect(t.origin, cell % kColumns, cell / kColumns));
}

TEST(StandinTable, CellValuesAndProbesHoldOnTheRightCells) {
  int checkedStates = 0;
  for (auto& [name, game] : RepresentativeStates()) {
    const GroundTruth truth = game.Truth();
    if (!IsTable(truth)) continue;
    ++checkedStates;
    const CellReading reading = CellPass(game.Render(), truth.origin);
    std::vector<Rect> expectedBlocked;
    for (int cell = 0; cell < 30; ++cell) {
      if (Covered(truth, cell)) continue;
      EXPECT_EQ(reading.values[cell], truth.cellValues[cell]) << name << " cell " << cell;
      // Probe numbers 1 to 5 map to array slots 0 to 4. A truth probe of 0 means no probe may hold
      // on that cell.
      for (int probe = 1; probe <= 5; ++probe)
        EXPECT_EQ(reading.probes[cell][probe - 1], truth.cellProbe[cell] == probe)
            << name << " cell " << cell << " probe " << probe;
    }
    // Blocked cells come in append order, so the list is compared in truth.blockers order, and
    // only without an overlay. Entries with template id 0 are the blockers the cell pass reports.
    if (!truth.overlay) {
      for (const BlockerTruth& b : truth.blockers)
        if (b.templateId == 0) expectedBlocked.push_back(b.reader);
      EXPECT_EQ(reading.blocked, expectedBlocked) << name;
    }
  }
  EXPECT_GE(checkedStates, 10);
}

// Across all levels every cell value and every block kind from 0 to 5 appears, and no others.
TEST(StandinTable, EveryLevelUsesEveryValueAndBlock) {
  std::set<int> values;
  std::set<int> probes;
  for (int i = 0; i < LevelCount(); ++i) {
    const Level l = MakeLevel(i, {100, 80});
    for (int c = 0; c < 30; ++c) {
      values.insert(l.values[c]);
      probes.insert(static_cast<int>(l.blocks[c]));
    }
  }
  EXPECT_EQ(values, (std::set<int>{0, 1, 3, 6, 10}));
  EXPECT_EQ(probes, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(StandinTable, BlockerPassFindsEveryWallAndBumper) {
  for (auto& [name, game] : RepresentativeStates()) {
    const GroundTruth truth = game.Truth();
    // Practice screens and screens with an overlay are skipped here.
    if (truth.screen != ScreenKind::kTable || truth.overlay) continue;
    // Expected: per template in the reader's order, the pieces by the
    // row-major order of their top-left corners.
    std::vector<std::tuple<int, int, int, Rect>> pieces;
    const auto& specs = PieceSpecs();
    for (const BlockerTruth& b : truth.blockers) {
      if (b.templateId == 0) continue;
      // The order is the template's index in PieceSpecs; an id not found there gives specs.size()
      // and sorts last.
      const int order =
          static_cast<int>(std::find_if(specs.begin(), specs.end(),
                                        [&](const PieceSpec& s) { return s.id == b.templateId; }) -
                           specs.begin());
      pieces.emplace_back(order, b.drawn.y1, b.drawn.x1, b.reader);
    }
    // Sorted by template order, then by the drawn piece's top, then by its left, which is the
    // row-major order the pass is expected to report.
    std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
             std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    std::vector<Rect> expected;
    for (auto& p : pieces)
      expected.push_back(std::get<3>(p));
    EXPECT_EQ(BlockerPass(game.Render(), truth.origin), expected) << name;
  }
}

TEST(StandinTable, PuckPassFindsEveryPuckOnce) {
  int withPucks = 0;
  for (auto& [name, game] : RepresentativeStates()) {
    const GroundTruth truth = game.Truth();
    if (!IsTable(truth) || truth.overlay) continue;
    std::vector<Point> found;
    for (const Rect& r : PuckPass(game.Render(), truth.origin))
      found.push_back(r.Center());
    std::vector<Point> expected = truth.pucks;
    // Both lists are sorted by (y, x), so only the order is ignored: a puck found twice or missed
    // still fails.
    auto less = [](Point a, Point b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); };
    std::sort(found.begin(), found.end(), less);
    std::sort(expected.begin(), expected.end(), less);
    EXPECT_EQ(found, expected) << name;
    if (!expected.empty()) ++withPucks;
  }
  EXPECT_GE(withPucks, 2);
}

TEST(StandinTable, WallTemplatesMatchNothingButWalls) {
  for (auto& [name, game] : RepresentativeStates()) {
    const GroundTruth truth = game.Truth();
    if (!IsTable(truth)) continue;
    const Bitmap bmp = game.Render();
    const Rect area = TableArea(truth.origin);
    for (const PieceSpec& s : PieceSpecs())
      for (Point at : FindAll(bmp, FreshTemplates().at(s.id), s.bumper ? 120 : 25, area)) {
        const bool drawn =
            std::any_of(truth.blockers.begin(), truth.blockers.end(), [&](const BlockerTruth& b) {
              return b.templateId == s.id && b.drawn.x1 == at.x && b.drawn.y1 == at.y;
            });
        EXPECT_TRUE(drawn) << name << ": " << s.id << " at " << at.x << "," << at.y;
      }
  }
}

}  // namespace
}  // namespace corvane::standin
