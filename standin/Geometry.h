// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Points and inclusive rectangles of the stand-in game, in pixels of the
// game picture (or of a prompt window's picture).

#include <algorithm>

namespace corvane::standin {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Inclusive rectangle (x1, y1, x2, y2), as the screen readers use them.
struct Rect {
  int x1 = 0;
  int y1 = 0;
  int x2 = -1;
  int y2 = -1;

  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  bool Contains(Point p) const { return Contains(p.x, p.y); }
  bool Contains(const Rect& r) const {
    return r.x1 >= x1 && r.x2 <= x2 && r.y1 >= y1 && r.y2 <= y2;
  }
  bool Intersects(const Rect& r) const {
    return r.x1 <= x2 && r.x2 >= x1 && r.y1 <= y2 && r.y2 >= y1;
  }
  Point Center() const { return {x1 + Width() / 2, y1 + Height() / 2}; }
  Rect Shifted(int dx, int dy) const { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
  bool operator==(const Rect&) const = default;
};

// The w × h rectangle whose top-left corner is (x, y).
inline Rect RectAt(int x, int y, int w, int h) {
  return {x, y, x + w - 1, y + h - 1};
}

// The w × h rectangle whose template-search centre (x + w / 2, y + h / 2) is c.
inline Rect RectCenteredAt(Point c, int w, int h) {
  return RectAt(c.x - w / 2, c.y - h / 2, w, h);
}

}  // namespace corvane::standin
