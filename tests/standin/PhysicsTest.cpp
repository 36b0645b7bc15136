// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The stand-in's puck physics on its own: friction, launch by the pull,
// bounces off cushions, walls, bumpers, rounded blockers and other pucks, and
// determinism.

#include <gtest/gtest.h>

#include <cmath>

#include "States.h"
#include "standin/Game.h"
#include "standin/Physics.h"

namespace corvane::standin {
namespace {

using physics::Obstacle;
using testing::Scripted;

const Rect kField{0, 0, 999, 999};

Puck MovingPuck(double x, double y, double vx, double vy) {
  Puck p;
  p.x = x;
  p.y = y;
  p.vx = vx;
  p.vy = vy;
  return p;
}

Level OpenLevel() {
  Level l;
  l.blocks.fill(Block::kNone);
  return l;
}

// A straight shot up the open table from grab x with the given pull; the
// rest point (nullopt when the puck left the table).
std::optional<Point> ShootUp(int x, int pull, const Level& level = OpenLevel()) {
  Game g(Scripted(ScreenKind::kTable));
  g.SetLevel(level);
  g.MakeReady(x);
  const Point grab{x, Game::LaunchLineY()};
  g.MouseMove(grab);
  g.MouseDown(grab);
  g.MouseMove({x, grab.y + pull});
  g.MouseUp({x, grab.y + pull});
  EXPECT_EQ(g.Phase(), TablePhase::kMoving) << "pull " << pull;
  for (int i = 0; i < 3600 && g.Phase() == TablePhase::kMoving; ++i)
    g.Step();
  return g.LastRest();
}

TEST(StandinPhysics, FrictionSlowsEveryFrameUntilThePuckRests) {
  std::vector<Puck> pucks{MovingPuck(100, 900, 0, -8)};
  double speed = 8, travelled = 0, y = 900;
  int frames = 0;
  while (pucks[0].Moving()) {
    physics::StepFrame(pucks, {}, kField);
    const double now = std::hypot(pucks[0].vx, pucks[0].vy);
    EXPECT_LT(now, speed);
    travelled += y - pucks[0].y;
    y = pucks[0].y;
    speed = now;
    ASSERT_LT(++frames, 3600);
  }
  EXPECT_NEAR(travelled, physics::FreeTravel(8), 1e-6);
  EXPECT_DOUBLE_EQ(pucks[0].x, 100);  // a straight slide stays straight
}

TEST(StandinPhysics, RestPointMovesFartherWithEveryLongerPull) {
  // Up the open table from the launch line: the longer the pull, the
  // farther it slides, until the far cushion stops it.
  const Point o = OriginOf(ScreenKind::kTable);
  std::optional<Point> previous;
  int checked = 0;
  for (int pull = 6; pull <= 110; pull += 4) {
    const std::optional<Point> rest = ShootUp(o.x + 195, pull);
    EXPECT_NEAR(physics::FreeTravel(physics::LaunchSpeed(pull, false)), Game::Reach(pull, false),
                1e-9);
    if (!rest) continue;  // short of the foul line: off the table
    EXPECT_EQ(rest->x, o.x + 195) << "pull " << pull;
    if (previous && Game::LaunchLineY() - Game::Reach(pull, false) > o.y - 56 + 10) {
      EXPECT_LT(rest->y, previous->y) << "pull " << pull;
      ++checked;
    }
    previous = rest;
  }
  EXPECT_GE(checked, 15);
  // The launch speed grows with the pull; the practice table's band is half as stiff.
  EXPECT_LT(physics::LaunchSpeed(20, false), physics::LaunchSpeed(40, false));
  EXPECT_DOUBLE_EQ(physics::LaunchSpeed(40, true), physics::LaunchSpeed(40, false) / 2);
}

TEST(StandinPhysics, PucksBounceOffCushionsAndWallsByTheirShapes) {
  struct Case {
    const char* name;
    Obstacle obstacle;
    Puck puck;
    bool (*restsWhereExpected)(const Puck&);
  };
  const Case cases[] = {
      {"wall from the left", Obstacle::Box({200, 100, 206, 300}, 0.5), MovingPuck(150, 200, 3, 0),
       [](const Puck& p) { return p.x < 200 - 9 && p.y == 200; }},
      {"wall from below", Obstacle::Box({100, 200, 300, 207}, 0.5), MovingPuck(180, 260, 0, -3),
       [](const Puck& p) { return p.y > 207 + 9 && p.x == 180; }},
      {"bumper head on", Obstacle::Disc(200, 200, 5.5, 0.95), MovingPuck(200, 260, 0, -3),
       [](const Puck& p) { return p.y > 200 + 14 && p.x == 200; }},
      {"bumper off centre", Obstacle::Disc(200, 200, 5.5, 0.95), MovingPuck(207, 260, 0, -3),
       [](const Puck& p) { return p.x > 207; }},
      // Straight down onto the top face, 3 pixels inside the left edge: a
      // square box sends it straight back, a rounded corner off to the left.
      {"square corner", Obstacle::Box({200, 200, 252, 252}, 0.3), MovingPuck(203, 150, 0, 3),
       [](const Puck& p) { return p.x == 203 && p.y < 200 - 9; }},
      {"rounded corner", Obstacle::Box({200, 200, 252, 252}, 0.3, 10), MovingPuck(203, 150, 0, 3),
       [](const Puck& p) { return p.x < 203 - 1 && p.y < 200; }},
  };
  for (const Case& c : cases) {
    std::vector<Puck> pucks{c.puck};
    for (int frame = 0; frame < 3600 && pucks[0].Moving(); ++frame) {
      physics::StepFrame(pucks, {c.obstacle}, kField);
      Puck probe = pucks[0];
      probe.vx = probe.vy = 0;
      // Never inside the shape (at most touching after a push-out).
      if (physics::Collide(probe, c.obstacle)) {
        EXPECT_NEAR(probe.x, pucks[0].x, 1e-6) << c.name;
        EXPECT_NEAR(probe.y, pucks[0].y, 1e-6) << c.name;
      }
    }
    EXPECT_FALSE(pucks[0].Moving()) << c.name;
    EXPECT_TRUE(c.restsWhereExpected(pucks[0]))
        << c.name << ": rests at " << pucks[0].x << ", " << pucks[0].y;
  }

  // One collision in detail: the normal component reverses, scaled by the
  // restitution; the tangential one is kept.
  Puck p = MovingPuck(200 - 0.5 - 9, 150, 4, 1);  // overlapping the wall's left face
  ASSERT_TRUE(physics::Collide(p, Obstacle::Box({200, 100, 206, 300}, 0.5)));
  EXPECT_DOUBLE_EQ(p.vx, -2);
  EXPECT_DOUBLE_EQ(p.vy, 1);
  EXPECT_DOUBLE_EQ(p.x, 200 - 0.5 - physics::kPuckRadius);

  // The cushions keep every puck on the field.
  std::vector<Puck> fast{MovingPuck(300, 300, 13, -11), MovingPuck(200, 200, -9, 12)};
  const Rect field{100, 100, 400, 500};
  for (int frame = 0; frame < 600; ++frame) {
    physics::StepFrame(fast, {}, field);
    for (const Puck& q : fast) {
      EXPECT_GE(q.x, field.x1 - 0.5 + physics::kPuckRadius - 1e-9);
      EXPECT_LE(q.x, field.x2 + 0.5 - physics::kPuckRadius + 1e-9);
      EXPECT_GE(q.y, field.y1 - 0.5 + physics::kPuckRadius - 1e-9);
      EXPECT_LE(q.y, field.y2 + 0.5 - physics::kPuckRadius + 1e-9);
    }
  }
}

TEST(StandinPhysics, PuckHitsPuckAsEqualMassesDo) {
  // Head on: the struck puck takes most of the speed, in the same direction;
  // the momentum is kept; the striker goes on slowly the same way.
  Puck a = MovingPuck(100, 200, 0, -4);
  Puck b = MovingPuck(100, 200 - 18, 0, 0);
  ASSERT_TRUE(physics::CollidePucks(a, b));
  EXPECT_NEAR(a.vy + b.vy, -4, 1e-12);
  EXPECT_NEAR(b.vy, -4 * (1 + physics::kPuckBounce) / 2, 1e-12);
  EXPECT_NEAR(a.vy, -4 * (1 - physics::kPuckBounce) / 2, 1e-12);
  EXPECT_NEAR(a.vx, 0, 1e-12);
  EXPECT_NEAR(b.vx, 0, 1e-12);
  EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 2 * physics::kPuckRadius, 1e-9);

  // Glancing: the struck puck leaves along the line of centres, the striker
  // is deflected to the other side, momentum kept on both axes, energy lost.
  Puck c = MovingPuck(100, 200, 0, -4);
  Puck d = MovingPuck(110, 200 - 15, 0, 0);
  ASSERT_TRUE(physics::CollidePucks(c, d));
  EXPECT_NEAR(c.vx + d.vx, 0, 1e-12);
  EXPECT_NEAR(c.vy + d.vy, -4, 1e-12);
  EXPECT_GT(d.vx, 0);
  EXPECT_LT(d.vy, 0);
  EXPECT_NEAR(d.vx * -15 - d.vy * 10, 0, 1e-9);  // along (10, -15)
  EXPECT_LT(c.vx, 0);
  EXPECT_LT(c.vx * c.vx + c.vy * c.vy + d.vx * d.vx + d.vy * d.vy, 16);

  // Pucks moving apart are only separated, not pushed together.
  Puck e = MovingPuck(100, 200, 0, 2);
  Puck f = MovingPuck(100, 190, 0, -2);
  physics::CollidePucks(e, f);
  EXPECT_DOUBLE_EQ(e.vy, 2);
  EXPECT_DOUBLE_EQ(f.vy, -2);

  // On the table: a shot into a resting puck knocks it on up the table and
  // stops short of where it would have gone alone.
  const Point o = OriginOf(ScreenKind::kTable);
  const std::optional<Point> alone = ShootUp(o.x + 195, 60);
  ASSERT_TRUE(alone);
  Game g(Scripted(ScreenKind::kTable));
  g.SetLevel(OpenLevel());
  const Point lying{o.x + 195, o.y + 250};
  g.AddPuck(lying, true);
  g.MakeReady(o.x + 195);
  const Point grab{o.x + 195, Game::LaunchLineY()};
  g.MouseDown(grab);
  g.MouseUp({grab.x, grab.y + 60});
  for (int i = 0; i < 3600 && g.Phase() == TablePhase::kMoving; ++i)
    g.Step();
  ASSERT_TRUE(g.LastRest());
  EXPECT_GT(g.LastRest()->y, alone->y + 20);
  ASSERT_EQ(g.Pucks().size(), 2u);
  EXPECT_LT(g.Pucks()[0].Center().y, lying.y - 20);
}

TEST(StandinPhysics, IdenticalStartsGiveIdenticalRuns) {
  const std::vector<Obstacle> obstacles = {Obstacle::Box({200, 100, 206, 300}, 0.5),
                                           Obstacle::Disc(150, 150, 5.5, 0.95),
                                           Obstacle::Box({250, 250, 300, 300}, 0.3, 12)};
  const auto run = [&] {
    std::vector<Puck> pucks{MovingPuck(120, 380, 3.1, -7.7), MovingPuck(160, 200, 0, 0),
                            MovingPuck(230, 330, -1, -2)};
    std::vector<double> trace;
    for (int frame = 0; frame < 900; ++frame) {
      physics::StepFrame(pucks, obstacles, {100, 50, 400, 420});
      for (const Puck& p : pucks) {
        trace.push_back(p.x);
        trace.push_back(p.y);
      }
    }
    return trace;
  };
  const std::vector<double> a = run(), b = run();
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace corvane::standin
