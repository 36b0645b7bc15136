// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The move engine against the stand-in: the table read from the stand-in's
// pictures by the reader's rules, the engine's shot played with the mouse,
// and the puck lands on a spot worth what the engine aimed at.

#include <gtest/gtest.h>

#include <string>

#include "Reference.h"
#include "States.h"
#include "engine/Engine.h"
#include "standin/Table.h"

namespace corvane::standin {
namespace {

using testing::Scripted;

corvane::Rect ToModel(const Rect& r) {
  return {r.x1, r.y1, r.x2, r.y2};
}

struct ReadTable {
  std::vector<mainType> spots;
  std::vector<corvane::Rect> pucks;
  std::vector<corvane::Rect> blockers;
};

// The table model as the reader's three passes build it.
ReadTable Read(const Bitmap& bmp, Point o) {
  ReadTable t;
  for (const Rect& r : reference::BlockerPass(bmp, o))
    t.blockers.push_back(ToModel(r));
  const reference::CellReading cells = reference::CellPass(bmp, o);
  for (const Rect& r : cells.blocked)
    t.blockers.push_back(ToModel(r));
  for (int i = 0; i < 30; ++i) {
    const Rect c = CellRect(o, i % kColumns, i / kColumns);
    auto add = [&](const Rect& r) {
      const corvane::Rect m = ToModel(r);
      t.spots.emplace_back(cells.values[i], m, RectCenter(m));
    };
    add(c);
    if (cells.values[i] > 0) {
      add({c.x1, c.y1, c.x1 + 20, c.y1 + 20});
      add({c.x2 - 20, c.y1, c.x2, c.y1 + 20});
      add({c.x1, c.y2 - 16, c.x1 + 20, c.y2});
      add({c.x2 - 20, c.y2 - 16, c.x2, c.y2});
    }
  }
  for (const Rect& r : reference::PuckPass(bmp, o))
    t.pucks.push_back(ToModel(r));
  return t;
}

TEST(StandinWithEngine, EngineShotsScoreWhatTheyAimAt) {
  int shots = 0, scored = 0;
  std::string misses;
  for (int level = 1; level < LevelCount(); ++level) {  // level 0 is the wall gallery
    for (int seed = 1; seed <= 4; ++seed) {
      Game g(Scripted(ScreenKind::kTable, level));
      g.MakeReady(150 + 40 * seed, seed % 2 == 0);
      if (seed > 2) g.AddPuck(CellRect({100, 80}, seed, 2).Center(), true);
      const Bitmap bmp = g.Render();
      const GroundTruth truth = g.Truth();
      const reference::Scan scan = reference::ScanPicture(bmp, 3, truth.origin);
      ASSERT_TRUE(scan.readyPuck);
      const ReadTable t = Read(bmp, truth.origin);
      const Rect zone = LaunchZoneAt(truth.origin);
      ShotTable table{t.spots,       t.pucks, t.blockers, {scan.readyPuck->x, scan.readyPuck->y},
                      ToModel(zone), 3};
      ShotRandom random(static_cast<std::uint64_t>(seed));
      const ShotSearchResult result = SearchShots(table, random);
      ASSERT_FALSE(IsAbsent(result.grab)) << "level " << level;
      // Value of the aimed spot: the cell that contains its centre.
      int aimed = 0;
      for (int i = 0; i < 30; ++i)
        if (CellRect(truth.origin, i % kColumns, i / kColumns)
                .Contains(Point{result.pick.centre.x, result.pick.centre.y}))
          aimed = truth.cellValues[i];
      // As the program's move execution plays it: half a second at the grab
      // point (the waiting puck slides under the pointer), then the press.
      g.MouseMove({result.grab.x, result.grab.y});
      g.Step(kFramesPerSecond / 2);
      g.MouseDown({result.grab.x, result.grab.y});
      g.MouseMove({result.pick.release.x, result.pick.release.y});
      g.MouseUp({result.pick.release.x, result.pick.release.y});
      for (int i = 0; i < 3600 && g.Phase() == TablePhase::kMoving; ++i)
        g.Step();
      ++shots;
      if (g.LastPoints() == aimed) {
        ++scored;
      } else {
        misses += "level " + std::to_string(level) + " seed " + std::to_string(seed) + ": aimed " +
                  std::to_string(aimed) + ", scored " + std::to_string(g.LastPoints()) + "\n";
      }
    }
  }
  // Blockers are avoided by the engine, so nearly every shot lands where aimed.
  EXPECT_GE(scored * 10, shots * 9) << scored << " of " << shots << "\n" << misses;
}

TEST(StandinWithEngine, PracticeShotsWithTheDoubledPullReachTheFarRow) {
  for (int x : {170, 250, 330}) {
    Game g(Scripted(ScreenKind::kPractice));
    g.MakeReady(x, false);
    const Bitmap bmp = g.Render();
    const GroundTruth truth = g.Truth();
    const reference::Scan scan = reference::ScanPicture(bmp, 2, truth.origin);
    ASSERT_TRUE(scan.readyPuck);
    ReadTable t = Read(bmp, truth.origin);
    t.blockers.clear();  // the practice scan runs the cell pass alone
    for (const Rect& r : reference::CellPass(bmp, truth.origin).blocked)
      t.blockers.push_back(ToModel(r));
    ShotTable table{t.spots,
                    t.pucks,
                    t.blockers,
                    {scan.readyPuck->x, scan.readyPuck->y},
                    ToModel(LaunchZoneAt(truth.origin)),
                    2};
    ShotRandom random(5);
    const ShotSearchResult result = SearchShots(table, random);
    ASSERT_FALSE(IsAbsent(result.grab));
    g.MouseMove({result.grab.x, result.grab.y});
    g.Step(kFramesPerSecond / 2);
    g.MouseDown({result.grab.x, result.grab.y});
    g.MouseUp({result.pick.release.x, result.pick.release.y});
    for (int i = 0; i < 3600 && g.Phase() == TablePhase::kMoving; ++i)
      g.Step();
    ASSERT_TRUE(g.LastRest());
    EXPECT_NEAR(g.LastRest()->x, result.pick.centre.x, 5);
    EXPECT_NEAR(g.LastRest()->y, result.pick.centre.y, 5);
  }
}

}  // namespace
}  // namespace corvane::standin
