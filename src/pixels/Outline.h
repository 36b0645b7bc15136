// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Outlines drawn into bitmaps: the table reader's mark over a match it has
// taken, and the frames of diagnostic pictures.

#include "image/Bitmap.h"

namespace corvane {

// Colours of the outlines drawn into bitmaps (COLORREF).
constexpr ColorRef OutlineColor = MakeColorRef(0, 255, 0);
constexpr ColorRef FoundColor = MakeColorRef(255, 0, 0);

// Draws the one-pixel border of the inclusive rectangle into the bitmap,
// clipped to it.
void DrawOutline(Bitmap& bitmap, int x1, int y1, int x2, int y2, ColorRef colour);
// The table reader's mark over a match it has taken: the border in OutlineColor.
void OutlineInBitmap(Bitmap& bitmap, int x1, int y1, int x2, int y2);

}  // namespace corvane
