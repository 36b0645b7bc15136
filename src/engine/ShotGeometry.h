// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The shot search's geometry: single-precision operations on integer pixel
// inputs, every step rounded to float in the order written, so that every
// build agrees on every threshold (the engine is compiled without fused
// multiply-add contraction and without fast-math). Only the pull length is
// taken in double precision.

#include <cmath>

#include "model/TableModel.h"

namespace corvane {

// |A - B|: the square root of the integer sum of squares.
inline float Distance(Point a, Point b) {
  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

// The line through A and B: slope m = (By - Ay) / (Bx - Ax), intercept
// q = Ay - Ax * m, and sqrt(m * m + 1) for the distance of a point.
struct ShotLine {
  bool vertical = false;  // Bx == Ax: only ax is meaningful
  int ax = 0;
  float m = 0.0f;
  float q = 0.0f;
  float norm = 1.0f;  // sqrt(m * m + 1)
};

inline ShotLine LineThrough(Point a, Point b) {
  ShotLine line;
  line.ax = a.x;
  if (b.x == a.x) {
    line.vertical = true;
    return line;
  }
  line.m = static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
  const float axm = static_cast<float>(a.x) * line.m;
  line.q = static_cast<float>(a.y) - axm;
  const float mm = line.m * line.m;
  const float mm1 = mm + 1.0f;
  line.norm = std::sqrt(mm1);
  return line;
}

// The line's height at x: x * m + q (not for a vertical line).
inline float LineHeight(const ShotLine& line, int x) {
  const float xm = static_cast<float>(x) * line.m;
  return xm + line.q;
}

// Distance of P from the line: |Px - Ax| for a vertical line, otherwise
// |q + (Px * m - Py)| / sqrt(m * m + 1).
inline float DistanceFromLine(const ShotLine& line, Point p) {
  if (line.vertical) return static_cast<float>(std::abs(p.x - line.ax));
  const float pxm = static_cast<float>(p.x) * line.m;
  const float inner = pxm - static_cast<float>(p.y);
  const float sum = line.q + inner;
  return std::fabs(sum) / line.norm;
}

// The "at most" test of a against b: a < b, or |a - b| < 0.01 (the difference
// taken in float, compared in double).
inline bool AtMost(float a, float b) {
  const float diff = a - b;
  return a < b || static_cast<double>(std::fabs(diff)) < 0.01;
}

// The pull length from spot centre S to grab point G: trunc(0.255 * |S - G| +
// 1.0) in double precision; 15 more for a value-1 spot; doubled in layout
// kind 2.
inline int PullLength(Point s, Point g, int value, int layoutKind) {
  int pull = static_cast<int>(0.255 * static_cast<double>(Distance(s, g)) + 1.0);
  if (value == 1) pull += 15;
  if (layoutKind == 2) pull *= 2;
  return pull;
}

// The length test: a release point whose squared distance from G is d2 lies
// one pull length from G, within 1.0.
inline bool LengthFits(int d2, int pull) {
  const float length = std::sqrt(static_cast<float>(d2));
  const float off = length - static_cast<float>(pull);
  return !(std::fabs(off) > 1.0f);
}

// Steps 2 to 5 of the release test for one release x: the release point
// (rx, ry) on the line through S and G (ry truncated toward zero and capped at
// ly + pull) must lie below the launch line, within 1 pixel of the line ("at
// most") and one pull length (within 1.0) from G. `line` is the line through
// S and G, not vertical. Sets *ry when the release point is admissible.
inline bool ReleasePointFits(const ShotLine& line, Point g, int ly, int pull, int rx, int* ry) {
  int y = static_cast<int>(LineHeight(line, rx));
  if (y > ly + pull) y = ly + pull;
  if (y <= ly) return false;
  const Point release{rx, y};
  if (!AtMost(DistanceFromLine(line, release), 1.0f)) return false;
  const int dx = release.x - g.x;
  const int dy = release.y - g.y;
  if (!LengthFits(dx * dx + dy * dy, pull)) return false;
  *ry = y;
  return true;
}

}  // namespace corvane
