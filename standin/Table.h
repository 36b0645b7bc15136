// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The table of the stand-in game: the 5 × 6 grid of cells (offsets from the
// table's origin), cell values and blocked cells, wall pieces and bumpers,
// and the levels the game deals.

#include <array>
#include <vector>

#include "image/Bitmap.h"
#include "standin/Geometry.h"
#include "standin/Look.h"

namespace corvane::standin {

constexpr int kColumns = 5;
constexpr int kRows = 6;

// Cell (k, r) relative to the origin (ox, oy).
Rect CellRect(Point origin, int column, int row);
// The area that holds pucks and blockers, and the playfield the pucks move in.
Rect TableArea(Point origin);
Rect LaunchZoneAt(Point origin);

// Blocked cells, one kind per colour probe of the table reader.
enum class Block { kNone = 0, kBush = 1, kSun = 2, kIce = 3, kCrystal = 4, kTree = 5 };
// The obstacle a blocked cell puts on the table (also the rectangle the
// reader reports for it).
Rect BlockRect(Block b, const Rect& cell);
// The radius of the rounded corners the blocker is drawn with (0: square).
int BlockCorner(Block b);

// A wall piece or bumper template and the blocker rectangle reported around
// its match centre.
struct PieceSpec {
  int id;
  int w, h;
  int dl, dt, dr, db;
  bool bumper;
};
const std::vector<PieceSpec>& PieceSpecs();  // in the reader's search order
const PieceSpec* FindPiece(int id);

struct Piece {
  int id = 0;
  Point topLeft;  // game-picture coordinates
  Rect Drawn() const;
  Rect Reader() const;  // the reader's rectangle around the match centre
};

struct Level {
  std::array<int, 30> values{};  // row-major, row 0 at the far end
  std::array<Block, 30> blocks{};
  std::vector<Piece> pieces;  // walls and bumpers, drawn in this order
};

int LevelCount();
// Level i for the table at `origin`. Level 0 holds every wall piece once (the
// templates are cut from it); a game is dealt one of the others.
Level MakeLevel(int index, Point origin);
Level PracticeLevel(Point origin);

// ---- Sprites ------------------------------------------------------------------
// Draws piece `id` with its top-left corner at (x, y).
void DrawPiece(Bitmap& bmp, int id, int x, int y, Look look = Look::kStandard);
// Draws the cell's face (value colours and, when blocked, the blocker).
void DrawCell(Bitmap& bmp, const Rect& cell, int value, Block block, Look look = Look::kStandard);
// Pucks: discs of 19 × 19 pixels around the centre.
void DrawPuck(Bitmap& bmp, int cx, int cy, bool red, Look look = Look::kStandard);
constexpr int kPuckRadius2 = 90;  // pixels with dx² + dy² <= 90 belong to the disc
// The five 11 × 11 windows of a puck face that the puck templates show, as
// offsets of the window centre from the puck centre; ids per colour.
struct PuckWindow {
  int id;
  int dx, dy;
  bool red;
};
const std::array<PuckWindow, 10>& PuckWindows();

// Colours of the table.
constexpr Pixel kTableSurface = MakePixel(58, 112, 180);
constexpr Pixel kGridLine = MakePixel(44, 90, 150);
constexpr Pixel kLaunchZone = MakePixel(30, 50, 110);

}  // namespace corvane::standin
