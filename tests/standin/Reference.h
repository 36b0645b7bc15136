// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Plain reference versions of the screen readers' pixel rules, for checking
// the stand-in's pictures: template search with a per-channel tolerance,
// colour counts, the table reader's cell, blocker and puck passes, and the
// position detectors.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "standin/Geometry.h"

namespace corvane::standin::reference {

using Templates = std::map<int, Bitmap>;
// Fresh cut of every template.
const Templates& FreshTemplates();

bool MatchAt(const Bitmap& hay, const Bitmap& tpl, int x, int y, int tol);
// Top-left corners of every match whose template lies inside `region`.
std::vector<Point> FindAll(const Bitmap& hay, const Bitmap& tpl, int tol, const Rect& region);
std::vector<Point> FindAll(const Bitmap& hay, const Bitmap& tpl, int tol);
// First match in row-major order inside region: its centre (x + w/2, y + h/2).
std::optional<Point> FindFirst(const Bitmap& hay, const Bitmap& tpl, int tol, const Rect& region);
int CountColor(const Bitmap& bmp, const Rect& r, int red, int green, int blue, int tol);

struct CellReading {
  std::array<int, 30> values{};
  std::vector<Rect> blocked;                     // in append order
  std::array<std::array<bool, 5>, 30> probes{};  // which blocked probe held
};
CellReading CellPass(const Bitmap& bmp, Point origin);
std::vector<Rect> BlockerPass(const Bitmap& bmp, Point origin);
std::vector<Rect> PuckPass(const Bitmap& bmp, Point origin);

// Game-area location over the whole picture: kind 0 when nothing matches.
struct Location {
  int kind = 0;
  Point origin;
};
Location Locate(const Bitmap& bmp);
// The same search confined to one rectangle (a phase of the anchor search).
Location Locate(const Bitmap& bmp, const Rect& region);
std::array<Rect, 19> PositionRects(Point origin);

// The in-picture detectors of one layout kind: state string and the click
// rectangles of the positions found.
struct Scan {
  std::string state = std::string(19, '.');
  std::array<Rect, 19> rects{};
  std::optional<Point> readyPuck;
};
Scan ScanPicture(const Bitmap& bmp, int kind, Point origin);
// The button detectors of a prompt window picture (origin (1, 1)).
Scan ScanPrompt(const Bitmap& bmp, const std::vector<int>& positions);

}  // namespace corvane::standin::reference
