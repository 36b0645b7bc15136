// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The table model: the shared picture of the game table that one scan leaves
// behind, and the move the engine chose.
//
// All positions are integer pixels in game-window coordinates: relative to the
// top-left corner of the game window's whole rectangle (frame included), x to
// the right, y downwards. Rectangles are inclusive (left, top, right, bottom).
// A point or rectangle whose coordinates are all -1 is absent.
//
// Every list and value here is one process-wide instance that lives for the
// whole run. The window thread fills the lists (table reader, screen-state
// scan); the engine copies them while no search runs and searches the copies
// on its own thread, so the window thread may refill the live lists at any
// time. The engine's outputs, HintPoints and EngineBusy, are the only values
// that two threads share; both are synchronised (see HintPointSet).

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "model/Geometry.h"

namespace corvane {

// A scoring spot: a place the engine may aim at.
class mainType {
 public:
  mainType() = default;
  mainType(int spotValue, const Rect& spotRect, Point aim)
      : value(spotValue), rect(spotRect), center(aim) {}
  mainType(const mainType&) = default;
  mainType& operator=(const mainType&) = default;
  virtual ~mainType() = default;

  bool operator==(const mainType& other) const {
    return value == other.value && rect == other.rect && center == other.center;
  }

  std::int32_t value = 0;  // points: 10, 6, 3, 1, or 0 for a plain cell
  Rect rect;               // the spot's rectangle
  Point center;            // the spot's aiming point
};

// The engine's move: [0] grab point on the launch line, [1] release point,
// [2] centre of the aimed spot. A move is present only when [0] is present.
//
// The search thread writes [1] and [2] while it runs and [0] last; readers on
// the window thread may look at any time. Every access takes a short lock, so
// a reader never sees a half-written point, and Get() returns all three as
// they were at one moment.
class HintPointSet {
 public:
  static constexpr std::size_t kSize = 3;

  // Point i (0 to 2), read under the lock.
  Point operator[](std::size_t i) const;
  // All three points at one moment.
  std::array<Point, kSize> Get() const;
  // True when a move is ready: [0] has both coordinates above -1.
  bool HasMove() const;

  void Set(std::size_t i, Point p);
  // Sets all six coordinates to -1.
  void Reset();

 private:
  mutable std::mutex mutex_;
  std::array<Point, kSize> points_{};
};

// Scoring spots in row order; a cell with value above 0 is followed by its
// four corner records.
extern std::vector<mainType> TableSpots;
// One 20 x 20 square around each puck lying on the table.
extern std::vector<Rect> PuckRects;
// Walls, bumpers and blocked cells.
extern std::vector<Rect> BlockerRects;
// The band at the foot of the table from which the player shoots.
extern Rect LaunchZone;
// Where the player's puck waits in LaunchZone, or (-1, -1).
extern Point ReadyPuckPos;
// Which screen of the game the last game-area location recognised (0 to 6).
extern int LayoutKind;
// The engine's move.
extern HintPointSet HintPoints;
// True while a search thread runs (cleared with release ordering, read with
// acquire ordering).
extern std::atomic<bool> EngineBusy;
// The next engine call searches even if nothing changed.
extern bool ForceEvaluate;

// The launch line: LaunchZone.top + (LaunchZone.bottom - LaunchZone.top) / 2.
constexpr int LaunchLineY(const Rect& launchZone) {
  return launchZone.top + (launchZone.bottom - launchZone.top) / 2;
}

// Puts every value above back to its start value (empty lists, absent
// rectangle and points, layout kind 0, engine idle). For tests.
void ResetTableModel();

}  // namespace corvane
