#pragma once
// A template search that can be repeated cheaply while its image is painted.
//
// Next() answers exactly what FindTemplate would answer on the image as it is
// now: the first candidate, in row-major order of its top-left corner, whose
// pixels all lie within the tolerance of the template's (pixels outside the
// source, kNoPixel, never match). It does not start over each time: every
// candidate before its resume point is known to fail, except the ones waiting
// in a recheck list. When the caller paints the image it reports the painted
// rectangle with Changed(), which puts the already-passed candidates that
// overlap it on the recheck list.
//
// Each candidate is first tested at one probe pixel of the template (the
// pixel of its least frequent colour), four candidates at a time, and only
// then compared whole.

#include <cstdint>
#include <vector>

#include "engine/TableModel.h"
#include "image/Bitmap.h"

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

 private:
  bool Matches(int x, int y) const;
  // First candidate index >= from whose probe pixel and whole picture match,
  // or -1.
  int ScanFrom(int from) const;

  const Bitmap& image_;
  const Bitmap* pattern_;
  int tolerance_;
  int w_ = 0;
  int h_ = 0;
  int columns_ = 0;  // candidate positions per row, 0 when nothing fits
  int rows_ = 0;
  int probeX_ = 0;
  int probeY_ = 0;
  Pixel probe_ = 0;
  // Candidates [0, next_) fail, except those in recheck_ (sorted, unique).
  int next_ = 0;
  std::vector<int> recheck_;
};

}  // namespace corvane
