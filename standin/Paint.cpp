// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Paint.h"

#include <cstdlib>

namespace corvane::standin {

// Every primitive here draws through this check, so shapes that run past the bitmap's edges are
// clipped pixel by pixel instead of failing.
void Put(Bitmap& bmp, int x, int y, Pixel p) {
  if (bmp.Contains(x, y)) bmp.Set(x, y, p);
}

// Converts the inclusive corners to a width and height: a default Rect (x2 = y2 = -1 from x1 = y1
// = 0) gives 0 × 0.
void Fill(Bitmap& bmp, const Rect& r, Pixel p) {
  bmp.FillRect(r.x1, r.y1, r.Width(), r.Height(), p);
}

void Frame(Bitmap& bmp, const Rect& r, Pixel p, int thickness) {
  for (int t = 0; t < thickness; ++t) {
    const Rect i{r.x1 + t, r.y1 + t, r.x2 - t, r.y2 - t};
    // Stops once the insets cross, so a frame thicker than half the rectangle just fills it. For a
    // 5 × 5 rectangle with thickness 4, t = 0, 1 and 2 are drawn (t = 2 is the single centre
    // pixel) and t = 3 returns.
    if (i.x1 > i.x2 || i.y1 > i.y2) return;
    Fill(bmp, {i.x1, i.y1, i.x2, i.y1}, p);
    Fill(bmp, {i.x1, i.y2, i.x2, i.y2}, p);
    Fill(bmp, {i.x1, i.y1, i.x1, i.y2}, p);
    Fill(bmp, {i.x2, i.y1, i.x2, i.y2}, p);
  }
}

void Ring(Bitmap& bmp, int cx, int cy, int inner2, int outer2, Pixel p) {
  // r ends as the smallest integer with r² > outer2, so the square scan below covers every pixel
  // within the outer radius. For example, outer2 = 90 gives r = 10.
  int r = 0;
  while (r * r <= outer2)
    ++r;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int d2 = dx * dx + dy * dy;
      if (d2 >= inner2 && d2 <= outer2) Put(bmp, cx + dx, cy + dy, p);
    }
}

namespace {

// Whether (x, y) lies inside the rounded rectangle shrunk by `inset`.
bool InsideRounded(const Rect& r, int radius, int inset, int x, int y) {
  const Rect i{r.x1 + inset, r.y1 + inset, r.x2 - inset, r.y2 - inset};
  if (!i.Contains(x, y)) return false;
  // The corner radius shrinks with the inset, so a border keeps the same thickness around the
  // curved corners as along the straight edges.
  const int rad = radius - inset;
  if (rad <= 0) return true;
  // Corner centres.
  const int cxl = i.x1 + rad, cxr = i.x2 - rad, cyt = i.y1 + rad, cyb = i.y2 - rad;
  int dx = 0, dy = 0;
  if (x < cxl) dx = cxl - x;
  if (x > cxr) dx = x - cxr;
  if (y < cyt) dy = cyt - y;
  if (y > cyb) dy = y - cyb;
  // A point level with the straight part of an edge (dx or dy zero) is inside. Only the four
  // corner squares need the circle test.
  if (dx == 0 || dy == 0) return true;
  return dx * dx + dy * dy <= rad * rad;
}

}  // namespace

void RoundRect(Bitmap& bmp, const Rect& r, int radius, Pixel fill, Pixel borderColour, int border) {
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      if (!InsideRounded(r, radius, 0, x, y)) continue;
      // With border 0 this test equals the outer one, so every drawn pixel gets the fill.
      const bool inner = InsideRounded(r, radius, border, x, y);
      Put(bmp, x, y, inner ? fill : borderColour);
    }
}

// Integer line stepping for all directions. Both endpoints are drawn, and each step moves one
// pixel in x, y or both.
void Line(Bitmap& bmp, int x1, int y1, int x2, int y2, Pixel p) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Put(bmp, x1, y1, p);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

}  // namespace corvane::standin
