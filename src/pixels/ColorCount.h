// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Colour counts: how many pixels of a picture or rectangle have a colour,
// each channel within a tolerance. Pixels outside the source (kNoPixel) are
// never counted.

#include "image/Bitmap.h"
#include "platform/Platform.h"

namespace corvane {

// Pixels whose blue, green and red each lie within `tolerance` of the colour's
// (inclusive bounds, no clamping).
int CountColor(const Bitmap& bitmap, ColorRef colour, int tolerance);
// CountColor over the part (x0, y0, width, height), which must lie inside.
int CountColorInPart(const Bitmap& bitmap, int x0, int y0, int width, int height, ColorRef colour,
                     int tolerance);
// CountColor on GrabRect of the inclusive rectangle (window coordinates).
int CountColorInRect(WindowId window, ColorRef colour, int x1, int y1, int x2, int y2,
                     int tolerance);

}  // namespace corvane
