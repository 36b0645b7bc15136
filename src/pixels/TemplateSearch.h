// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The template search: the first place where a picture appears in another,
// each colour channel within the process-wide MatchTolerance, reported by the
// centre of the match.
//
// Coordinates and rectangles are as in Capture.h (window coordinates,
// inclusive rectangles; kNoPixel never matches).

#include "image/Bitmap.h"
#include "model/Geometry.h"
#include "platform/Platform.h"

namespace corvane {

// Largest difference per colour channel that FindTemplate accepts; 0 (exact)
// between the screen readers' operations. Set it with a ToleranceScope.
extern int MatchTolerance;

// Sets MatchTolerance for the life of the scope and puts it back to 0 on
// every path out.
class ToleranceScope {
 public:
  explicit ToleranceScope(int tolerance) { MatchTolerance = tolerance; }
  ~ToleranceScope() { MatchTolerance = 0; }
  ToleranceScope(const ToleranceScope&) = delete;
  ToleranceScope& operator=(const ToleranceScope&) = delete;
};

// First match of `pattern` in `haystack` in row-major order of the top-left
// corner, each channel within MatchTolerance. True and the match's centre
// (x + w / 2, y + h / 2) in `out`; false leaves `out` untouched.
bool FindTemplate(const Bitmap& haystack, const Bitmap& pattern, Point& out);

// FindTemplate over the part (x, y, width, height) of `haystack`, which must
// lie inside it; the centre relative to (x, y). Searches without a copy.
bool FindTemplateInPart(const Bitmap& haystack, int x, int y, int width, int height,
                        const Bitmap& pattern, Point& out);

// FindTemplate on GrabRect of the rectangle; the centre in window coordinates.
bool FindTemplateInRect(WindowId window, const Bitmap& pattern, Point& out, int x1, int y1, int x2,
                        int y2);
// The same with the template bitmap of a resource id (false when there is none).
bool FindResourceTemplate(WindowId window, int id, Point& out, int x1, int y1, int x2, int y2);
bool FindResourceTemplateInBitmap(const Bitmap& bitmap, int id, Point& out);

}  // namespace corvane
