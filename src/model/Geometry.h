// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Points and rectangles in game-window coordinates: integer pixels relative to
// the top-left corner of the game window's whole rectangle (frame included),
// x to the right, y downwards. Rectangles are inclusive (left, top, right,
// bottom). A point or rectangle whose coordinates are all -1 is absent.

namespace corvane {

// A point in game-window pixels; (-1, -1) is absent.
struct Point {
  int x = -1;
  int y = -1;
  bool operator==(const Point&) const = default;
};

// An inclusive rectangle in game-window pixels; all -1 is absent.
struct Rect {
  int left = -1;
  int top = -1;
  int right = -1;
  int bottom = -1;
  bool operator==(const Rect&) const = default;
};

constexpr Point kAbsentPoint{-1, -1};

// True when both coordinates are -1.
constexpr bool IsAbsent(Point p) {
  return p.x == -1 && p.y == -1;
}

// The one centre rule of the table model: x = left + (right - left + 1) / 2,
// y = top + (bottom - top + 1) / 2, integer division toward zero.
constexpr Point RectCenter(const Rect& r) {
  return Point{r.left + (r.right - r.left + 1) / 2, r.top + (r.bottom - r.top + 1) / 2};
}

}  // namespace corvane
