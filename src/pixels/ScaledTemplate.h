// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Looking for a picture drawn larger than the template: what a browser shows
// at a page zoom or a display scale above 100 %. Only the diagnosis of a game
// that cannot be found uses it (the game is read at 100 % only), so it
// answers "is it there at this scale", not where exactly.

#include "image/Bitmap.h"
#include "model/Geometry.h"

namespace corvane {

// The picture resampled to round(width × scale) × round(height × scale)
// pixels, bilinearly (as browsers scale images); null for a null picture or
// a scale below 0.1 or above 8.
Bitmap ScaleBitmap(const Bitmap& picture, double scale);

// Whether `pattern` (a scaled template) appears in `haystack`: its inner
// pixels, those whose neighbours all have their colour (interpolation leaves
// them as they are), within `tolerance` per channel, and at most a seventh of
// all its pixels further off, at a place that shows two clearly different
// colours (a plain area never matches). True and the match's centre in `out`.
bool FindScaledTemplate(const Bitmap& haystack, const Bitmap& pattern, int tolerance, Point& out);

}  // namespace corvane
