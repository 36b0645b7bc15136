// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "pixels/ColorCount.h"

#include "pixels/Capture.h"

namespace corvane {

int CountColor(const Bitmap& bitmap, ColorRef colour, int tolerance) {
  // The whole bitmap is counted as one part starting at (0, 0).
  return CountColorInPart(bitmap, 0, 0, bitmap.Width(), bitmap.Height(), colour, tolerance);
}

int CountColorInPart(const Bitmap& bitmap, int x0, int y0, int width, int height, ColorRef colour,
                     int tolerance) {
  const int red = ColorRefRed(colour);
  const int green = ColorRefGreen(colour);
  const int blue = ColorRefBlue(colour);
  int count = 0;
  for (int y = y0; y < y0 + height; ++y) {
    const Pixel* row = bitmap.Row(y);
    for (int x = x0; x < x0 + width; ++x) {
      const Pixel p = row[x];
      // kNoPixel is skipped before any channel test, so padding from a crop is never counted,
      // however large the tolerance.
      if (IsNoPixel(p)) continue;
      const int r = PixelRed(p);
      const int g = PixelGreen(p);
      const int b = PixelBlue(p);
      // The bounds are not clamped to 0..255. For example, blue 250 with tolerance 10 accepts 240
      // to 260, which in practice means 240 to 255.
      if (b >= blue - tolerance && b <= blue + tolerance && g >= green - tolerance &&
          g <= green + tolerance && r >= red - tolerance && r <= red + tolerance) {
        ++count;
      }
    }
  }
  return count;
}

int CountColorInRect(WindowId window, ColorRef colour, int x1, int y1, int x2, int y2,
                     int tolerance) {
  // A rectangle that lies inside the snapshot is counted in place, with no copy. Otherwise
  // GrabRect builds a copy from the live screen or a padded crop, and the whole copy is counted.
  if (InsideSnapshot(window, x1, y1, x2, y2)) {
    return CountColorInPart(WindowSnapshot, x1, y1, x2 - x1 + 1, y2 - y1 + 1, colour, tolerance);
  }
  Bitmap region;
  GrabRect(window, x1, y1, x2, y2, region);
  return CountColor(region, colour, tolerance);
}

}  // namespace corvane
