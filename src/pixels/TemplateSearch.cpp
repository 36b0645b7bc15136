// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The template search.
//
// FindTemplate returns the first candidate, in row-major order of its top-left
// corner, whose pixels all match. Which pixels are compared first does not
// change that answer, so each candidate is first tested at one probe pixel
// (the template's rarest colour, which rarely matches by chance) and only then
// compared whole. This gives the plain scan's result at a fraction of its cost.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "pixels/Capture.h"
#include "pixels/TemplatePack.h"
#include "pixels/TemplateSearch.h"
#include "pixels/Templates.h"

namespace corvane {
namespace {

constexpr Pixel kColorBits = 0x00FFFFFFu;

bool WithinTolerance(Pixel hay, Pixel want, int tolerance) {
  if (IsNoPixel(hay)) return false;
  return std::abs(PixelRed(hay) - PixelRed(want)) <= tolerance &&
         std::abs(PixelGreen(hay) - PixelGreen(want)) <= tolerance &&
         std::abs(PixelBlue(hay) - PixelBlue(want)) <= tolerance;
}

struct Probe {
  int x = 0;
  int y = 0;
};

// The first pixel, in row order, of the template's least frequent colour.
Probe RarestPixel(const Bitmap& pattern) {
  std::unordered_map<Pixel, int> counts;
  for (int y = 0; y < pattern.Height(); ++y)
    for (int x = 0; x < pattern.Width(); ++x)
      ++counts[pattern.At(x, y) & kColorBits];
  Probe best;
  int bestCount = -1;
  for (int y = 0; y < pattern.Height(); ++y) {
    for (int x = 0; x < pattern.Width(); ++x) {
      const int count = counts[pattern.At(x, y) & kColorBits];
      if (bestCount < 0 || count < bestCount) {
        bestCount = count;
        best = {x, y};
      }
    }
  }
  return best;
}

// The probe pixel's colour as per-channel bounds, for a branch-free test
// that the compiler turns into vector code.
struct ProbeBounds {
  std::uint32_t lo[3];
  std::uint32_t span[3];
  explicit ProbeBounds(Pixel colour, int tolerance) {
    const int channels[3] = {PixelRed(colour), PixelGreen(colour), PixelBlue(colour)};
    for (int c = 0; c < 3; ++c) {
      const int lower = std::max(channels[c] - tolerance, 0);
      const int upper = std::min(channels[c] + tolerance, 255);
      lo[c] = static_cast<std::uint32_t>(lower);
      span[c] = static_cast<std::uint32_t>(upper - lower);
    }
  }
};

// hits[x] = 1 where row[x] lies within the bounds (kNoPixel never does);
// returns whether there was any.
bool MarkProbeHits(const Pixel* __restrict row, int n, const ProbeBounds& b,
                   std::uint32_t* __restrict hits) {
  std::uint32_t any = 0;
  for (int x = 0; x < n; ++x) {
    const Pixel p = row[x];
    // Bitwise, not short-circuit: no branches, so the loop vectorises.
    const std::uint32_t r = ((p >> 16) & 0xFF) - b.lo[0];
    const std::uint32_t g = ((p >> 8) & 0xFF) - b.lo[1];
    const std::uint32_t bl = (p & 0xFF) - b.lo[2];
    const std::uint32_t inside =
        static_cast<std::uint32_t>(p < 0x01000000u) & static_cast<std::uint32_t>(r <= b.span[0]) &
        static_cast<std::uint32_t>(g <= b.span[1]) & static_cast<std::uint32_t>(bl <= b.span[2]);
    hits[x] = inside;
    any |= inside;
  }
  return any != 0;
}

// Scans the part (x0, y0, W, H) of the haystack, which lies inside it.
template <typename Match>
bool Scan(const Bitmap& haystack, int x0, int y0, int W, int H, const Bitmap& pattern,
          int tolerance, Point& out, Match match) {
  const int w = pattern.Width();
  const int h = pattern.Height();
  if (pattern.IsNull() || W <= 0 || H <= 0 || w > W || h > H) return false;

  const Probe probe = RarestPixel(pattern);
  const ProbeBounds bounds(pattern.At(probe.x, probe.y) & kColorBits, tolerance);
  const int columns = W - w + 1;
  std::vector<std::uint32_t> hits(static_cast<std::size_t>(columns));
  for (int y = 0; y <= H - h; ++y) {
    if (!MarkProbeHits(haystack.Row(y0 + y + probe.y) + x0 + probe.x, columns, bounds,
                       hits.data())) {
      continue;
    }
    for (int x = 0; x < columns; ++x) {
      if (!hits[static_cast<std::size_t>(x)]) continue;
      bool all = true;
      for (int j = 0; j < h && all; ++j) {
        const Pixel* hay = haystack.Row(y0 + y + j) + x0 + x;
        const Pixel* want = pattern.Row(j);
        for (int i = 0; i < w; ++i) {
          if (!match(hay[i], want[i] & kColorBits)) {
            all = false;
            break;
          }
        }
      }
      if (all) {
        out = Point{x + w / 2, y + h / 2};
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool FindTemplate(const Bitmap& haystack, const Bitmap& pattern, Point& out) {
  return FindTemplateInPart(haystack, 0, 0, haystack.Width(), haystack.Height(), pattern, out);
}

bool FindTemplateInPart(const Bitmap& haystack, int x, int y, int width, int height,
                        const Bitmap& pattern, Point& out) {
  const int tolerance = MatchTolerance;
  if (tolerance < 0 || haystack.IsNull()) return false;
  bool found = false;
  if (tolerance == 0) {
    // kNoPixel has its high byte set, so it never equals a colour.
    found = Scan(haystack, x, y, width, height, pattern, 0, out,
                 [](Pixel hay, Pixel want) { return hay == want; });
  } else {
    found =
        Scan(haystack, x, y, width, height, pattern, tolerance, out,
             [tolerance](Pixel hay, Pixel want) { return WithinTolerance(hay, want, tolerance); });
  }
  if (found) NoteTemplateMatch(pattern);
  return found;
}

int MatchTolerance = 0;

bool FindTemplateInRect(WindowId window, const Bitmap& pattern, Point& out, int x1, int y1, int x2,
                        int y2) {
  if (InsideSnapshot(window, x1, y1, x2, y2)) {
    if (!FindTemplateInPart(WindowSnapshot, x1, y1, x2 - x1 + 1, y2 - y1 + 1, pattern, out)) {
      return false;
    }
    out.x += x1;
    out.y += y1;
    return true;
  }
  Bitmap region;
  GrabRect(window, x1, y1, x2, y2, region);
  if (!FindTemplate(region, pattern, out)) return false;
  out.x += x1;
  out.y += y1;
  return true;
}

bool FindResourceTemplate(WindowId window, int id, Point& out, int x1, int y1, int x2, int y2) {
  const Bitmap* pattern = LoadTemplate(id);
  return pattern != nullptr && FindTemplateInRect(window, *pattern, out, x1, y1, x2, y2);
}

bool FindResourceTemplateInBitmap(const Bitmap& bitmap, int id, Point& out) {
  const Bitmap* pattern = LoadTemplate(id);
  return pattern != nullptr && FindTemplate(bitmap, *pattern, out);
}

}  // namespace corvane
