// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The move engine: answers each ScreenState with an action list, either the
// prompt to click or the shot it found on the table.
//
// The shot is a slingshot pull: the player's puck is grabbed at a point G on
// the launch line and dragged back to a release point R; it flies from G away
// from R. The search aims the line from the spot centre S through G, sets the
// pull length from |S - G|, rejects shots that pass too close to a blocker or
// a puck, and picks at random among the admissible shots at the most valuable
// spots. It runs on a thread of its own on private copies of the table model;
// the window thread asks again on later ticks and takes the move once
// EngineBusy is false and HintPoints [0] is set.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "model/ActionList.h"
#include "model/TableModel.h"

namespace corvane {

// One admissible shot: grab point, release point, aimed spot centre.
struct Shot {
  Point grab;
  Point release;
  Point centre;
  bool operator==(const Shot&) const = default;
};

// Everything one search reads.
struct ShotTable {
  std::span<const mainType> spots;
  std::span<const Rect> pucks;
  std::span<const Rect> blockers;
  Point readyPos;
  Rect launchZone;
  int layoutKind = 0;
};

// What one search found.
struct ShotSearchResult {
  Point grab = kAbsentPoint;  // the picked shot's grab point, or absent
  Shot pick{};                // the picked shot (all absent when none)
  std::vector<Shot> shots;    // the final list of admissible shots, in order
};

// The search's pseudo-random generator; one pick is generator() modulo the
// list length.
using ShotRandom = std::mt19937_64;

// Called with each spot's pick while the search runs.
using ShotPickFn = std::function<void(const Shot&)>;

// The shot search on one table: every grab point on the launch line against
// every spot worth aiming at, keeping the admissible shots at the best value.
// Same result as the exhaustive scan of every grab and release point, found
// by solving where a release point can lie and by skipping what cannot
// change the result.
ShotSearchResult SearchShots(const ShotTable& table, ShotRandom& random,
                             const ShotPickFn& onPick = {});

class Engine {
 public:
  // Resets HintPoints.
  Engine();
  // Waits for a running search to finish.
  virtual ~Engine();

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Window thread: the answer to the current ScreenState (at least 15
  // characters): one prompt code 0 to 14, (MoveCode) once a move is ready, or
  // an empty list. Starts a search when the state, the ready puck or
  // ForceEvaluate asks for one and no search is running.
  ActionList Evaluate(const std::string& screenState);

  // The body of the search thread: seeds the generator, runs FindShot,
  // publishes the grab point in HintPoints [0] and clears EngineBusy.
  static void SearchThread(Engine* engine);

  // The search proper on the engine's copies: returns the grab point or
  // (-1, -1), and writes HintPoints [1] and [2] with each spot's pick.
  Point FindShot();

  // Whether the shot line from spot centre S through grab point G passes
  // within h pixels ("at most") of one of about 5 x 5 sample points of R.
  static bool PathBlocked(Point g, Point s, const Rect& r, int h);

  // Window thread, the engine's state (see Evaluate).
  const std::string& GetEngineState() const { return EngineState; }
  const std::string& GetLastState() const { return LastState; }
  Point GetLastReadyPos() const { return LastReadyPos; }

  // The final list of admissible shots of the last search, in the order
  // found (the move is one of them). Empty while a search runs and when the
  // last search found none. Any thread.
  std::vector<Shot> AdmissibleShots() const;

  // Blocks until a running search has finished.
  void WaitForSearch();

  // Figures: how many searches have finished, and the wall time of the last
  // one in microseconds (from the seeding to the move). Any thread.
  std::uint64_t SearchesFinished() const { return searches_.load(std::memory_order_relaxed); }
  std::int64_t LastSearchMicros() const {
    return lastSearchMicros_.load(std::memory_order_relaxed);
  }

  // Tests, while no search runs: a fixed seed for every later search instead
  // of the clock (whole seconds).
  void SetSeed(std::optional<std::uint64_t> seed) { seed_ = seed; }
  // Tests, while no search runs: called on the search thread before the
  // search begins.
  void SetSearchStartHook(std::function<void()> hook) { startHook_ = std::move(hook); }

 private:
  void StartSearch();

  // Copies of the table model, refreshed only while no search runs.
  std::vector<mainType> EngineSpots;
  std::vector<Rect> EnginePucks;
  std::vector<Rect> EngineBlockers;
  Point EngineReadyPos;
  std::string EngineState;
  // The state from which the current or last search started.
  std::string LastState;
  Point LastReadyPos{0, 0};
  // LaunchZone and LayoutKind as they were when the search started.
  Rect searchZone_;
  int searchLayoutKind_ = 0;

  std::optional<std::uint64_t> seed_;
  std::function<void()> startHook_;
  std::atomic<std::uint64_t> searches_{0};
  std::atomic<std::int64_t> lastSearchMicros_{0};
  ShotRandom random_;  // search thread only

  mutable std::mutex shotsMutex_;
  std::vector<Shot> shots_;

  std::thread thread_;
};

}  // namespace corvane
