// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "pixels/Outline.h"

namespace corvane {

void DrawOutline(Bitmap& bitmap, int x1, int y1, int x2, int y2, ColorRef colour) {
  const Pixel p = FromColorRef(colour);
  // Each pixel is clipped on its own, so a rectangle partly outside the bitmap is drawn only where
  // it lies inside.
  auto put = [&](int x, int y) {
    if (bitmap.Contains(x, y)) bitmap.Set(x, y, p);
  };
  // The top and bottom rows take in the corners, which the column loop then sets again in the same
  // colour.
  for (int x = x1; x <= x2; ++x) {
    put(x, y1);
    put(x, y2);
  }
  for (int y = y1; y <= y2; ++y) {
    put(x1, y);
    put(x2, y);
  }
}

void OutlineInBitmap(Bitmap& bitmap, int x1, int y1, int x2, int y2) {
  DrawOutline(bitmap, x1, y1, x2, y2, OutlineColor);
}

}  // namespace corvane
