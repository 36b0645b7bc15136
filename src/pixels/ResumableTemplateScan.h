// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A template search that can be repeated cheaply while its image is painted.
//
// Next() answers exactly what FindTemplate would answer on the image as it is
// now: the first candidate, in row-major order of its top-left corner, whose
// pixels all lie within the tolerance of the template's (pixels outside the
// source, kNoPixel, never match). It does not start over each time: every
// candidate before its resume point is known to fail, except the ones waiting
// in a recheck list. When the caller paints the image it reports the painted
// rectangle with Changed(), which puts the candidates that overlap it on the
// recheck list.
//
// Each candidate is first tested at one probe pixel of the template (the
// pixel of its least frequent colour) and only then compared whole. Alone, a
// scan tests the probe pixel of every candidate, four at a time.
// IndexProbes() instead chooses each scan's probe among its template's rare
// colours by a sample of the image, finds the probe hits of several scans of
// one image in a single pass over it, and each scan then visits only its own
// hits.

#include <cstdint>
#include <span>
#include <vector>

#include "image/Bitmap.h"
#include "model/Geometry.h"

namespace corvane {

class ResumableTemplateScan {
 public:
  // `image` and `pattern` must outlive the scan; `image` may change between
  // calls as long as every change is reported with Changed(). A null pattern,
  // or one larger than the image, never matches.
  ResumableTemplateScan(const Bitmap& image, const Bitmap* pattern, int tolerance);

  // The first matching candidate on the image as it is now: true and the
  // match's centre (x + w / 2, y + h / 2), or false.
  bool Next(Point& centre);

  // The image changed inside the inclusive rectangle.
  void Changed(int x1, int y1, int x2, int y2);
  // Pixels inside the inclusive rectangle were painted in `colour` (and no
  // other pixel changed): only candidates that a pixel of that colour can
  // now complete are tested again.
  void Painted(int x1, int y1, int x2, int y2, Pixel colour);

  // Lists the probe hits of up to 32 fresh scans (none of them searched yet)
  // of the same image in one pass over it.
  static void IndexProbes(std::span<ResumableTemplateScan*> scans);

 private:
  struct ColourCount {
    Pixel colour;
    int count;
  };

  struct Offset {
    int i;
    int j;
  };

  void SetProbe(Pixel colour);
  void MergeRechecks(std::size_t before);
  bool Matches(int index) const;
  // First candidate in [from, to) whose probe pixel and whole picture match,
  // or -1.
  int ScanFrom(int from, int to);
  int ScanRows(int from, int to) const;

  const Bitmap& image_;
  const Bitmap* pattern_;
  int tolerance_;
  int w_ = 0;
  int h_ = 0;
  int columns_ = 0;  // candidate positions per row, 0 when nothing fits
  int rows_ = 0;
  int total_ = 0;
  int probeX_ = 0;
  int probeY_ = 0;
  Pixel probe_ = 0;
  std::vector<ColourCount> colours_;  // the template's colours, rarest first
  Pixel paintColour_ = 0;
  std::vector<Offset> paintOffsets_;  // template pixels paintColour_ matches
  // Candidates [0, next_) fail, except those in recheck_ (sorted, unique;
  // it may also hold later candidates touched by a change).
  int next_ = 0;
  std::vector<int> recheck_;
  // With an index: the candidates whose probe pixel held when it was made,
  // in order, and the first one not yet passed.
  bool indexed_ = false;
  std::vector<int> hits_;
  std::size_t hit_ = 0;
};

}  // namespace corvane
