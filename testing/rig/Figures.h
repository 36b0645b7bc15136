// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Figures of a run against the stand-in, shared by the session on the virtual
// desktop (corvane-demo, the long-run test) and the showcase in a real
// browser (corvane-showcase, the end-to-end test): wall times of kinds of
// work, and the shots as aimed and as they came to rest.

#include <cstdint>
#include <vector>

#include "model/Geometry.h"
#include "standin/Game.h"
#include "standin/Geometry.h"

namespace corvane::rig {

// Wall time of one kind of work (a timer handler, the engine's searches).
struct Durations {
  int count = 0;
  double totalMs = 0;
  double maxMs = 0;

  double MeanMs() const { return count > 0 ? totalMs / count : 0; }
  void Add(double ms);
};

// One shot of the player's puck. The showcase, which sees the game only
// through its server, fills the cells alone.
struct ShotRecord {
  int aimedCell = -1;  // the table cell (0..29) aimed at, -1 off the cells
  int restCell = -1;   // the cell where the puck came to rest, -1 off the cells
  bool rested = false;
  int points = 0;  // what the shot scored
  // On the virtual desktop, also:
  std::uint64_t pressMs = 0;    // virtual time of the press on the puck
  std::uint64_t releaseMs = 0;  // and of the release that launched it
  std::uint64_t restMs = 0;     // when the pucks stopped
  Point aimed;                  // HintPoints [2] at the press, browser window coordinates
  // The engine's own path test found the straight path from the grab point
  // to the aimed spot clear of every blocker and puck the table reader
  // reported (the shot was not the engine's untested fallback).
  bool openPath = false;
  bool promptOpen = false;  // a prompt window was open at the press or the release
  // ... and it was already open when the program last looked at the screen
  // before the press (so it could have seen it).
  bool promptSeen = false;
  // The ready puck at the press was not the one that waited when the program
  // last looked (it had taken a puck still moving through the launch zone
  // for the ready one, and the next puck came up before its press).
  bool puckMoved = false;
};

// How often a shot came to rest in the cell it was aimed at, over the shots
// that rested and were aimed at a cell (with openOnly, only those whose
// path the engine judged open).
struct AimFigure {
  int shots = 0;
  int inCell = 0;
  double Share() const { return shots > 0 ? static_cast<double>(inCell) / shots : 0; }
};
AimFigure AimAccuracy(const std::vector<ShotRecord>& shots, bool openOnly = false);

// Whether the engine's path test (Engine::PathBlocked with its clearances:
// 15 pixels from blockers, 10 from pucks) finds the line from the spot
// centre through the grab point clear of the table model's blockers and
// pucks as the last scan left them. Window coordinates.
bool EngineJudgesPathOpen(Point grab, Point centre);

// What the statistics' counting rules make of a run's ends: a game counts
// unless its end was shown only through a "Play Again?" window or on the
// game-over screen with its anchor in the left third; the score and tokens
// are read only where the results (marker 211) showed, which every end of
// ordinary play shows first. (The scripted at-once button and screen forms
// show no numbers of their own; their readings are left out.)
struct CountedByRules {
  int games = 0;
  int highScore = 0;
  int tokens = 0;
  bool operator==(const CountedByRules&) const = default;
};
CountedByRules CountByRules(const std::vector<standin::EndRecord>& ends);

// The stand-in's own totals of a run.
struct GameTotals {
  int games = 0;
  int bestScore = 0;
  int tokens = 0;
  double averageScore = 0;
};
GameTotals TotalsOf(const std::vector<standin::EndRecord>& ends);

// The stand-in's table cell (0..29, row by row) under a point of the game
// picture, -1 for none.
int TableCellAt(standin::Point p);

}  // namespace corvane::rig
