// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Drawing primitives of the stand-in renderer: pixel-exact, no blending, all
// clipped to the bitmap.

#include "image/Bitmap.h"
#include "standin/Geometry.h"

namespace corvane::standin {

void Put(Bitmap& bmp, int x, int y, Pixel p);
void Fill(Bitmap& bmp, const Rect& r, Pixel p);
// A frame `thickness` pixels wide along the inside of r.
void Frame(Bitmap& bmp, const Rect& r, Pixel p, int thickness = 1);
// Pixels (x, y) with (x - cx)² + (y - cy)² within [inner2, outer2].
void Ring(Bitmap& bmp, int cx, int cy, int inner2, int outer2, Pixel p);
inline void Disc(Bitmap& bmp, int cx, int cy, int outer2, Pixel p) {
  Ring(bmp, cx, cy, 0, outer2, p);
}
// A rectangle with quarter-circle corners of the given radius, filled, with a
// border of `border` pixels (0 for none).
void RoundRect(Bitmap& bmp, const Rect& r, int radius, Pixel fill, Pixel borderColour, int border);
void Line(Bitmap& bmp, int x1, int y1, int x2, int y2, Pixel p);

}  // namespace corvane::standin
