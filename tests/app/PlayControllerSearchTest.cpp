// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The play controller while the engine's search thread runs: Show Hint and
// the autoplay step hand over to their 20 ms timers and finish once the
// search has ended.
#include <gtest/gtest.h>

#include "app/ControllerFixture.h"
#include "input/MoveExecution.h"
#include "settings/Settings.h"

namespace corvane::testing {
namespace {

using Kind = DesktopEvent::Kind;

class PlayControllerSearchTest : public ControllerTest {};

TEST_F(PlayControllerSearchTest, ShowHintWaitsForTheSearch) {
  AlwaysHint = false;
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  HoldSearches();
  display_ = FakeDisplay();
  controller_.OnShowHint();
  EXPECT_TRUE(EngineBusy.load());
  EXPECT_TRUE(host_.IsRunning(kTimerShowHintFinish));
  Run(200);
  EXPECT_TRUE(display_.actions.empty());
  EXPECT_TRUE(host_.IsRunning(kTimerShowHintFinish));
  ReleaseSearches();
  engine_.WaitForSearch();
  Run(20);
  EXPECT_FALSE(host_.IsRunning(kTimerShowHintFinish));
  // An empty table has no move: nothing is shown.
  EXPECT_TRUE(display_.actions.empty());
}

TEST_F(PlayControllerSearchTest, AStepWaitsForTheSearchWhileTheWatchdogRuns) {
  AlwaysHint = false;  // the autoplay step starts the search
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  HoldSearches();
  controller_.OnAutoPlay();
  ASSERT_TRUE(RunUntil([] { return EngineBusy.load(); }, 2000));
  EXPECT_FALSE(controller_.ScanReady);
  EXPECT_TRUE(host_.IsRunning(kTimerStepFinish));
  const std::size_t scans = display_.states.size();
  const int steps = host_.Fired(kTimerAutoPlayStep);
  Run(3000);
  EXPECT_EQ(display_.states.size(), scans);  // no step while the search runs
  EXPECT_GT(host_.Fired(kTimerAutoPlayStep), steps + 5);
  ReleaseSearches();
  engine_.WaitForSearch();
  Run(20);
  EXPECT_FALSE(host_.IsRunning(kTimerStepFinish));
  EXPECT_TRUE(controller_.ScanReady);
  Run(400);
  EXPECT_GT(display_.states.size(), scans);
}

TEST_F(PlayControllerSearchTest, ShowHintShowsTheMoveOnceTheSearchHasFinished) {
  AlwaysHint = false;
  game_.scene = Scene::kTable;
  ASSERT_TRUE(RunUntilLocated());
  HoldSearches();
  display_ = FakeDisplay();
  controller_.OnShowHint();
  ASSERT_TRUE(host_.IsRunning(kTimerShowHintFinish));
  Run(100);
  EXPECT_TRUE(display_.actions.empty());
  ReleaseSearches();
  engine_.WaitForSearch();
  Run(20);
  ASSERT_TRUE(HintPoints.HasMove());
  EXPECT_FALSE(host_.IsRunning(kTimerShowHintFinish));
  ASSERT_EQ(display_.actions.size(), 1u);
  EXPECT_EQ(display_.actions[0], (ActionList{MoveCode}));
  EXPECT_EQ(display_.states.back()[kPosReadyPuck], 'X');
  EXPECT_TRUE(game_.shots.empty());
}

TEST_F(PlayControllerSearchTest, PlayHintOnTheTablePlaysTheSearchedShotAndEnds) {
  AlwaysHint = false;
  game_.scene = Scene::kTable;
  game_.next = {{Scene::kTable, Scene::kIdle}};
  ASSERT_TRUE(RunUntilLocated());
  const ScreenPoint user = desktop_.CursorPos();
  desktop_.ClearEvents();
  controller_.OnPlayHint();
  ASSERT_TRUE(RunUntilStopped(5000));
  ASSERT_EQ(game_.shots.size(), 1u);
  const auto points = HintPoints.Get();
  EXPECT_EQ(game_.shots[0].first, points[0]);
  EXPECT_EQ(game_.shots[0].second, points[1]);
  // Press at the grab point, through the half-way point and one pixel off
  // the release point, release, and back to where the user left the cursor.
  using K = Kind;
  std::vector<K> kinds;
  for (const auto& e : desktop_.Events())
    if (e.kind != K::kActivate) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::kMove, K::kButtonDown, K::kMove, K::kMove, K::kMove,
                                   K::kButtonUp, K::kMove}));
  EXPECT_EQ(desktop_.CursorPos(), user);
  EXPECT_TRUE(controller_.ScanReady);
  EXPECT_FALSE(host_.IsRunning(kTimerAutoPlayStep));
}

}  // namespace
}  // namespace corvane::testing
