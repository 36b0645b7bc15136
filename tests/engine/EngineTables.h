// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Tables for the engine's tests and benchmarks, laid out as the table reader
// leaves them: 30 cell records in row order, four corner records after each
// scoring cell, wall pieces and pucks as rectangles around their matches.

#include <array>
#include <random>
#include <vector>

#include "engine/Engine.h"

namespace corvane::test {

struct TestTable {
  std::vector<mainType> spots;
  std::vector<Rect> pucks;
  std::vector<Rect> blockers;
  Point readyPos;
  Rect launchZone;
  int layoutKind = 3;

  ShotTable View() const {
    return ShotTable{spots, pucks, blockers, readyPos, launchZone, layoutKind};
  }
  // Copies the table into the live table model.
  void Install() const;
};

// Cell (k, r) of the grid at game origin o.
Rect CellRect(Point o, int k, int r);
// LaunchZone at game origin o.
Rect LaunchZoneAt(Point o);

// The 30 cells with their values (row-major, index 5 * r + k), scoring cells
// followed by their corner records.
std::vector<mainType> GridSpots(Point o, const std::array<int, 30>& values);

// A wall piece, bumper or corner piece around match position p (kind 0 to 3).
Rect WallPiece(Point p, int kind);
// The 20 x 20 square around a puck at p.
Rect PuckSquare(Point p);

// 6 scoring cells, 10 wall pieces, 4 pucks.
TestTable TypicalTable();
// All 30 cells scoring, 40 blockers, 10 pucks.
TestTable DenseTable();

// A random table for the differential test: random origin (edge positions
// included), layout kinds 3 and 2, grid or free spots, random blockers and
// pucks, sometimes no ready puck or no spots. Kept small enough for the
// exhaustive search (at most about 15 spots searched).
TestTable RandomTable(std::mt19937& random);

}  // namespace corvane::test
