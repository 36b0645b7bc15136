// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <string>

#include "engine/EngineTables.h"
#include "engine/OracleFindShot.h"
#include "engine/ShotGeometry.h"

namespace corvane {
namespace {

using test::TestTable;

// Game origin of the small tables below: LaunchZone (152, 431, 438, 487),
// launch line y = 459, grab x from 167 to 422.
constexpr Point kOrigin{100, 100};
constexpr int kLaunchLine = 459;

// A 57 x 57 spot centred on c.
mainType Spot(int value, Point c) {
  const Rect r{c.x - 28, c.y - 28, c.x + 28, c.y + 28};
  return mainType(value, r, RectCenter(r));
}

TestTable SmallTable(std::vector<mainType> spots) {
  TestTable t;
  t.spots = std::move(spots);
  t.launchZone = test::LaunchZoneAt(kOrigin);
  t.readyPos = Point{300, kLaunchLine};
  return t;
}

// Runs the production search and the exhaustive loops with the same seed;
// they must agree on everything. Returns the production result.
ShotSearchResult Search(const TestTable& t, std::vector<Shot>* picks = nullptr,
                        std::uint64_t seed = 5) {
  ShotRandom r1(seed);
  ShotRandom r2(seed);
  std::vector<Shot> oraclePicks;
  std::vector<Shot> fastPicks;
  const ShotSearchResult oracle =
      test::OracleFindShot(t.View(), r1, [&](const Shot& s) { oraclePicks.push_back(s); });
  ShotSearchResult fast = SearchShots(t.View(), r2, [&](const Shot& s) { fastPicks.push_back(s); });
  EXPECT_EQ(fast.shots, oracle.shots);
  EXPECT_EQ(fast.pick, oracle.pick);
  EXPECT_EQ(fast.grab, oracle.grab);
  EXPECT_EQ(fastPicks, oraclePicks);
  if (picks) *picks = fastPicks;
  return fast;
}

bool AllAimAt(const std::vector<Shot>& shots, Point centre) {
  return std::all_of(shots.begin(), shots.end(), [&](const Shot& s) { return s.centre == centre; });
}

// ---------------------------------------------------------------------------
// Geometry

TEST(ShotGeometryTest, PullLength) {
  struct Case {
    int value;
    int kind;
    int pull;
  };
  // S = (300, 159), G = (300 + 160, 459): |S - G| = sqrt(160^2 + 300^2) = 340,
  // 0.255 * 340 + 1 = 87.7 -> 87.
  const Point s{300, 159};
  const Point g{460, 459};
  const Case cases[] = {
      {3, 3, 87}, {10, 3, 87}, {1, 3, 87 + 15}, {3, 2, 87 * 2}, {1, 2, (87 + 15) * 2}, {0, 2, 174},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PullLength(s, g, c.value, c.kind), c.pull) << c.value << " kind " << c.kind;
  }
  EXPECT_EQ(PullLength(Point{0, 0}, Point{0, 0}, 3, 3), 1);
}

TEST(ShotGeometryTest, AtMostAllowsOneHundredth) {
  EXPECT_TRUE(AtMost(0.5f, 1.0f));
  EXPECT_TRUE(AtMost(1.0f, 1.0f));
  EXPECT_TRUE(AtMost(1.009f, 1.0f));
  EXPECT_FALSE(AtMost(1.011f, 1.0f));
  EXPECT_FALSE(AtMost(15.5f, 15.0f));
}

TEST(ShotGeometryTest, LineThroughSpotAndGrab) {
  // The line through S = (100, 100) and G = (500, 400): m = 0.75, q = 25.
  const ShotLine line = LineThrough(Point{100, 100}, Point{500, 400});
  EXPECT_FLOAT_EQ(line.m, 0.75f);
  EXPECT_FLOAT_EQ(line.q, 25.0f);
  EXPECT_FLOAT_EQ(LineHeight(line, 300), 250.0f);
  EXPECT_FLOAT_EQ(DistanceFromLine(line, Point{125, 100}), 15.0f);
  const ShotLine vertical = LineThrough(Point{100, 100}, Point{100, 400});
  EXPECT_TRUE(vertical.vertical);
  EXPECT_FLOAT_EQ(DistanceFromLine(vertical, Point{93, 7}), 7.0f);
}

TEST(PathBlockedTest, Cases) {
  struct Case {
    const char* what;
    Point g;
    Point s;
    Rect r;
    int h;
    bool blocked;
  };
  const Point s{100, 100};
  const Point g{500, 400};  // line y = 0.75 x + 25
  const Case cases[] = {
      {"on the line between S and G", g, s, {290, 230, 310, 260}, 15, true},
      {"far from the line", g, s, {100, 300, 120, 320}, 15, false},
      {"one point at exactly the clearance", g, s, {125, 100, 125, 100}, 15, true},
      {"one point just beyond the clearance", g, s, {126, 100, 126, 100}, 15, false},
      {"the same point with a smaller clearance", g, s, {125, 100, 125, 100}, 10, false},
      {"near the line, wholly above the spot", g, s, {86, 40, 100, 84}, 15, false},
      {"reaching to 15 above the spot", g, s, {86, 40, 100, 85}, 15, true},
      {"beyond the spot, away from the grab point",
       Point{100, 400},
       Point{300, 100},
       {316, 90, 330, 110},
       15,
       false},
      {"beside the spot on the grab side",
       Point{100, 400},
       Point{300, 100},
       {280, 90, 300, 110},
       15,
       true},
      {"inverted rectangle has no samples", g, s, {310, 230, 290, 260}, 15, false},
      // Columns 1, 76, 151, 226, 301 and then exactly R.right.
      {"the last column sampled is R.right", g, s, {1, 253, 304, 253}, 0, true},
      {"the line between two columns", g, s, {1, 253, 303, 253}, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Engine::PathBlocked(c.g, c.s, c.r, c.h), c.blocked) << c.what;
  }
}

// ---------------------------------------------------------------------------
// The search

TEST(SearchTest, NoReadyPuckOrNoSpotsGiveNoShot) {
  TestTable noPuck = SmallTable({Spot(10, Point{300, 200})});
  noPuck.readyPos = kAbsentPoint;
  const ShotSearchResult a = Search(noPuck);
  EXPECT_TRUE(IsAbsent(a.grab));
  EXPECT_TRUE(a.shots.empty());

  const ShotSearchResult b = Search(SmallTable({}));
  EXPECT_TRUE(IsAbsent(b.grab));
  EXPECT_TRUE(b.shots.empty());

  // Only plain cells (value 0) in layout kind 3: nothing to aim at.
  const ShotSearchResult c = Search(SmallTable({Spot(0, Point{300, 200})}));
  EXPECT_TRUE(IsAbsent(c.grab));
}

TEST(SearchTest, ShotsLieOnTheLineOnePullFromTheGrabPoint) {
  const Point centre{300, 200};
  const ShotSearchResult r = Search(SmallTable({Spot(6, centre)}));
  ASSERT_FALSE(r.shots.empty());
  EXPECT_TRUE(AllAimAt(r.shots, centre));
  const auto it = std::find(r.shots.begin(), r.shots.end(), r.pick);
  EXPECT_NE(it, r.shots.end());
  EXPECT_EQ(r.grab, r.pick.grab);
  for (const Shot& s : r.shots) {
    EXPECT_EQ(s.grab.y, kLaunchLine);
    EXPECT_NE(s.grab.x, centre.x);  // gx = Sx gives no candidate
    EXPECT_GT(s.release.y, kLaunchLine);
    const int pull = PullLength(centre, s.grab, 6, 3);
    EXPECT_LE(std::fabs(Distance(s.grab, s.release) - static_cast<float>(pull)), 1.0f);
  }
}

TEST(SearchTest, GrabStraightBelowTheSpotGivesNoShot) {
  // A launch zone whose only grab x is the spot's x.
  TestTable t = SmallTable({Spot(10, Point{300, 200})});
  t.launchZone = Rect{285, 431, 316, 487};
  EXPECT_TRUE(Search(t).shots.empty());
  // One pixel wider: grab x 301 gives shots.
  t.launchZone.right = 317;
  const ShotSearchResult r = Search(t);
  ASSERT_FALSE(r.shots.empty());
  EXPECT_TRUE(
      std::all_of(r.shots.begin(), r.shots.end(), [](const Shot& s) { return s.grab.x == 301; }));
}

TEST(SearchTest, ValueOnePullIsFifteenLongerAndKindTwoDoublesIt) {
  const Point centre{300, 200};
  for (const int kind : {3, 2}) {
    for (const int value : {1, 3}) {
      TestTable t = SmallTable({Spot(value, centre)});
      t.layoutKind = kind;
      const ShotSearchResult r = Search(t);
      ASSERT_FALSE(r.shots.empty()) << value << " kind " << kind;
      for (const Shot& s : r.shots) {
        int pull = static_cast<int>(0.255 * static_cast<double>(Distance(centre, s.grab)) + 1.0);
        if (value == 1) pull += 15;
        if (kind == 2) pull *= 2;
        EXPECT_LE(std::fabs(Distance(s.grab, s.release) - static_cast<float>(pull)), 1.0f);
      }
    }
  }
}

TEST(SearchTest, MoreValuableSpotDropsLessValuableShots) {
  const Point three{200, 150};
  const Point six{380, 250};
  // The value-3 spot first: its shots are collected, then dropped.
  std::vector<Shot> picks;
  const ShotSearchResult a = Search(SmallTable({Spot(3, three), Spot(6, six)}), &picks);
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].centre, three);
  EXPECT_EQ(picks[1].centre, six);
  ASSERT_FALSE(a.shots.empty());
  EXPECT_TRUE(AllAimAt(a.shots, six));

  // The value-6 spot first: value-3 shots are never added. Its very first
  // candidate, taken untested, was dropped by the second; after the value-3
  // spot it was tested and kept.
  const ShotSearchResult b = Search(SmallTable({Spot(6, six), Spot(3, three)}));
  EXPECT_TRUE(AllAimAt(b.shots, six));
  EXPECT_EQ(b.shots, std::vector<Shot>(a.shots.begin() + 1, a.shots.end()));

  // Equal values: both spots' shots are kept, in order.
  const ShotSearchResult c = Search(SmallTable({Spot(6, three), Spot(6, six)}));
  EXPECT_GT(c.shots.size(), a.shots.size());
  EXPECT_EQ(c.shots.front().centre, three);
  EXPECT_EQ(c.shots.back().centre, six);
}

TEST(SearchTest, FirstCandidateIsTheFallbackWhenEverythingElseIsBlocked) {
  TestTable t = SmallTable({Spot(10, Point{300, 200})});
  const ShotSearchResult open = Search(t);
  ASSERT_GT(open.shots.size(), 1u);

  // A wall across the whole table between the spot and the launch line, in
  // pieces short enough that no line passes between their sample points.
  for (int x = 0; x < 700; x += 40)
    t.blockers.push_back(Rect{x, 300, x + 40, 320});
  const ShotSearchResult walled = Search(t);
  ASSERT_EQ(walled.shots.size(), 1u);
  EXPECT_EQ(walled.pick, walled.shots[0]);
  // It is the first candidate of the scan: lowest grab x, then lowest release x.
  EXPECT_EQ(walled.shots[0].grab.x, 167);

  // Pucks block the same way (clearance 10).
  TestTable pucks = SmallTable({Spot(10, Point{300, 200})});
  for (int x = 0; x <= 700; x += 20)
    pucks.pucks.push_back(test::PuckSquare(Point{x, 310}));
  EXPECT_EQ(Search(pucks).shots, walled.shots);
}

TEST(SearchTest, FallbackIsDroppedOnceAnotherShotPasses) {
  // The first spot is walled in (only its untested first candidate gets in);
  // the second is open.
  const Point walled{200, 200};
  const Point open{380, 380};
  TestTable t = SmallTable({Spot(3, walled), Spot(1, open)});
  t.blockers.push_back(Rect{150, 215, 250, 250});
  const ShotSearchResult r = Search(t);
  ASSERT_FALSE(r.shots.empty());
  EXPECT_TRUE(AllAimAt(r.shots, open));
}

TEST(SearchTest, BlockersWhollyAboveTheSpotNeverBlock) {
  const Point centre{300, 200};
  const ShotSearchResult open = Search(SmallTable({Spot(10, centre)}));
  TestTable above = SmallTable({Spot(10, centre)});
  above.blockers.push_back(Rect{0, 0, 700, centre.y - 16});
  above.pucks.push_back(Rect{0, 0, 700, centre.y - 11});
  EXPECT_EQ(Search(above).shots, open.shots);
  // Reaching down to 15 above the centre, a blocker does block.
  TestTable reaching = SmallTable({Spot(10, centre)});
  reaching.blockers.push_back(Rect{280, 0, 320, centre.y - 15});
  EXPECT_LT(Search(reaching).shots.size(), open.shots.size());
}

TEST(SearchTest, LayoutKindTwoTakesTheFirstFiveRecordsWhateverTheirValue) {
  std::vector<mainType> spots;
  const int xs[6] = {180, 240, 300, 360, 420, 300};
  for (int i = 0; i < 5; ++i)
    spots.push_back(Spot(0, Point{xs[i], 150}));
  spots.push_back(Spot(10, Point{xs[5], 250}));  // sixth record: not searched
  TestTable t = SmallTable(spots);
  t.layoutKind = 2;
  std::vector<Shot> picks;
  const ShotSearchResult r = Search(t, &picks);
  EXPECT_EQ(picks.size(), 5u);
  ASSERT_FALSE(r.shots.empty());
  for (const Shot& s : r.shots)
    EXPECT_EQ(s.centre.y, 150);

  // Fewer than five records: the ones there are.
  t.spots.resize(2);
  picks.clear();
  Search(t, &picks);
  EXPECT_EQ(picks.size(), 2u);
}

TEST(SearchTest, PickIsUniformOverTheFinalList) {
  // A narrow launch zone: a handful of shots.
  TestTable t = SmallTable({Spot(10, Point{300, 200})});
  t.launchZone = Rect{285, 431, 320, 487};
  const std::size_t n = Search(t).shots.size();
  ASSERT_GE(n, 3u);
  std::vector<int> hits(n, 0);
  ShotRandom random(1);
  const std::vector<Shot> shots = SearchShots(t.View(), random).shots;
  for (int i = 0; i < 200 * static_cast<int>(n); ++i) {
    const Shot pick = SearchShots(t.View(), random).pick;
    ++hits[std::find(shots.begin(), shots.end(), pick) - shots.begin()];
  }
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_GT(hits[i], 140) << i;
    EXPECT_LT(hits[i], 260) << i;
  }
}

// ---------------------------------------------------------------------------
// Evaluate and the search thread

class EvaluateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTableModel();
    test::TypicalTable().Install();
  }
  void TearDown() override { ResetTableModel(); }

  static constexpr const char* kIdle = "................X..";
};

TEST_F(EvaluateTest, LowestPromptWinsAndResetsTheHint) {
  struct Case {
    std::string state;
    ActionList expected;
  };
  const Case cases[] = {
      {"...X.....X.........", {3}},
      {"X.............X....", {0}},
      {"..............X....", {14}},
  };
  Engine engine;
  engine.SetSeed(1);
  for (const Case& c : cases) {
    // A finished search with a move first.
    ForceEvaluate = true;
    engine.Evaluate(kIdle);
    engine.WaitForSearch();
    ASSERT_EQ(engine.Evaluate(kIdle), ActionList{MoveCode});
    ASSERT_EQ(engine.GetLastState(), kIdle);

    EXPECT_EQ(engine.Evaluate(c.state), c.expected) << c.state;
    EXPECT_FALSE(HintPoints.HasMove());
    EXPECT_TRUE(IsAbsent(HintPoints[1]));
    EXPECT_TRUE(engine.GetLastState().empty());
  }
}

TEST_F(EvaluateTest, PositionsFifteenAndAboveAreNotPrompts) {
  Engine engine;
  engine.SetSeed(1);
  EXPECT_EQ(engine.Evaluate("...............XXXX"), ActionList{});
  engine.WaitForSearch();
  EXPECT_EQ(engine.Evaluate("...............XXXX"), ActionList{MoveCode});
}

TEST_F(EvaluateTest, SameStateTwiceReusesTheMoveAndForceEvaluateSearchesAgain) {
  std::atomic<int> searches{0};
  Engine engine;
  engine.SetSeed(3);
  engine.SetSearchStartHook([&] { ++searches; });

  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{});  // the search starts
  engine.WaitForSearch();
  EXPECT_EQ(searches, 1);
  const auto move = HintPoints.Get();
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{MoveCode});
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{MoveCode});
  engine.WaitForSearch();
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(HintPoints.Get(), move);

  ForceEvaluate = true;
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{});
  EXPECT_FALSE(ForceEvaluate);
  engine.WaitForSearch();
  EXPECT_EQ(searches, 2);
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{MoveCode});

  // A moved ready puck searches again, so does a changed state.
  ReadyPuckPos.x += 5;
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{});
  engine.WaitForSearch();
  EXPECT_EQ(searches, 3);
  EXPECT_EQ(engine.GetLastReadyPos(), ReadyPuckPos);
  EXPECT_EQ(engine.Evaluate("...............X.X."), ActionList{});
  engine.WaitForSearch();
  EXPECT_EQ(searches, 4);
  EXPECT_EQ(engine.GetLastState(), "...............X.X.");
}

TEST_F(EvaluateTest, TheCallThatStartsASearchAnswersEmpty) {
  // A search that ends at once (one grab point) may publish before Evaluate
  // returns; the starting call still answers with the empty list.
  LaunchZone = Rect{285, 431, 317, 487};
  TableSpots = {mainType(10, Rect{272, 172, 328, 228}, Point{300, 200})};
  Engine engine;
  for (int i = 0; i < 50; ++i) {
    ForceEvaluate = true;
    ASSERT_EQ(engine.Evaluate(kIdle), ActionList{});
    engine.WaitForSearch();
    ASSERT_EQ(engine.Evaluate(kIdle), ActionList{MoveCode});
  }
}

TEST_F(EvaluateTest, PublishedMoveIsThePickOfTheFinalList) {
  Engine engine;
  engine.SetSeed(42);
  engine.Evaluate(kIdle);
  engine.WaitForSearch();
  ASSERT_EQ(engine.Evaluate(kIdle), ActionList{MoveCode});
  EXPECT_FALSE(EngineBusy);

  ShotRandom random(42);
  const ShotSearchResult expected = SearchShots(test::TypicalTable().View(), random);
  const std::vector<Shot> shots = engine.AdmissibleShots();
  EXPECT_EQ(shots, expected.shots);
  const auto hint = HintPoints.Get();
  EXPECT_EQ((Shot{hint[0], hint[1], hint[2]}), expected.pick);
}

TEST_F(EvaluateTest, NoReadyPuckOrNoSpotsGiveNoMove) {
  Engine engine;
  ReadyPuckPos = kAbsentPoint;
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{});
  engine.WaitForSearch();
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{});
  EXPECT_FALSE(HintPoints.HasMove());

  // A scan outside layout kinds 2 and 3 leaves no spots and no ready puck.
  TableSpots.clear();
  ReadyPuckPos = Point{300, 459};
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{});
  engine.WaitForSearch();
  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{});
  EXPECT_TRUE(engine.AdmissibleShots().empty());
}

TEST_F(EvaluateTest, WhileSearchingCopiesStayAndPromptsAreStillReported) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> searches{0};
  Engine engine;
  engine.SetSeed(9);
  engine.SetSearchStartHook([&, released] {
    ++searches;
    released.wait();
  });

  EXPECT_EQ(engine.Evaluate(kIdle), ActionList{});
  EXPECT_TRUE(EngineBusy);

  // The window thread rewrites the live model during the search.
  const TestTable typical = test::TypicalTable();
  TableSpots.clear();
  ReadyPuckPos = Point{250, 459};
  LaunchZone = Rect{0, 0, 100, 40};
  LayoutKind = 1;
  EXPECT_EQ(engine.Evaluate("..............."), ActionList{});
  EXPECT_EQ(engine.GetEngineState(), kIdle);  // copies left alone
  EXPECT_EQ(engine.Evaluate(".....X........."), ActionList{5});
  EXPECT_TRUE(engine.GetLastState().empty());

  release.set_value();
  engine.WaitForSearch();
  EXPECT_EQ(searches, 1);
  // The search ran on the model as it was when it started.
  ShotRandom random(9);
  EXPECT_EQ(engine.AdmissibleShots(), SearchShots(typical.View(), random).shots);
  // It published a move after the prompt.
  EXPECT_TRUE(HintPoints.HasMove());
}

TEST_F(EvaluateTest, DestroyingTheEngineWaitsForTheSearch) {
  test::DenseTable().Install();
  {
    Engine engine;
    engine.Evaluate(kIdle);
  }
  EXPECT_FALSE(EngineBusy);
  EXPECT_TRUE(HintPoints.HasMove());
}

TEST_F(EvaluateTest, WindowThreadPollsWhileTheSearchRuns) {
  // The controller's pattern: ask on every tick until the move is there,
  // reading HintPoints and EngineBusy while the search writes them.
  test::DenseTable().Install();
  Engine engine;
  ActionList actions = engine.Evaluate(kIdle);
  int polls = 0;
  while (actions.empty()) {
    const bool busy = EngineBusy;
    const auto hint = HintPoints.Get();
    if (!busy) {
      ASSERT_TRUE(hint[0].x > -1);
    }
    actions = engine.Evaluate(kIdle);
    ++polls;
  }
  EXPECT_EQ(actions, ActionList{MoveCode});
  EXPECT_GT(polls, 0);
}

}  // namespace
}  // namespace corvane
