// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "pixels/ScaledTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace corvane {

namespace {

// Rounds the linear mix to the nearest integer. For example, 100 to 200 at t = 0.25 gives 125.
int Mix(int a, int b, double t) {
  return static_cast<int>(std::lround(a + (b - a) * t));
}

Pixel Lerp(Pixel a, Pixel b, double t) {
  return MakePixel(Mix(PixelRed(a), PixelRed(b), t), Mix(PixelGreen(a), PixelGreen(b), t),
                   Mix(PixelBlue(a), PixelBlue(b), t));
}

// Returns false when either pixel is kNoPixel, so pixels outside the source never match, whatever
// the tolerance.
bool Near(Pixel a, Pixel b, int tolerance) {
  if (IsNoPixel(a) || IsNoPixel(b)) return false;
  return std::abs(PixelRed(a) - PixelRed(b)) <= tolerance &&
         std::abs(PixelGreen(a) - PixelGreen(b)) <= tolerance &&
         std::abs(PixelBlue(a) - PixelBlue(b)) <= tolerance;
}

struct Probe {
  int x;
  int y;
  Pixel colour;
};

// Pixels whose 3 × 3 neighbourhood has one colour: scaling keeps them.
std::vector<Probe> InnerPixels(const Bitmap& p) {
  std::vector<Probe> out;
  // Border pixels are skipped because they lack a full neighbourhood. A pattern less than 3 pixels
  // wide or high has no inner pixels, and FindScaledTemplate then rejects it.
  for (int y = 1; y + 1 < p.Height(); ++y) {
    for (int x = 1; x + 1 < p.Width(); ++x) {
      const Pixel c = p.At(x, y);
      bool uniform = !IsNoPixel(c);
      for (int dy = -1; dy <= 1 && uniform; ++dy) {
        for (int dx = -1; dx <= 1 && uniform; ++dx) {
          uniform = p.At(x + dx, y + dy) == c;
        }
      }
      if (uniform) out.push_back({x, y, c});
    }
  }
  return out;
}

// A few probes spread over the inner pixels, the rarest colours first, so
// that most places fail at the first one.
std::vector<Probe> FirstProbes(const std::vector<Probe>& inner) {
  std::vector<Probe> sorted = inner;
  auto count = [&](Pixel c) {
    return std::count_if(inner.begin(), inner.end(), [c](const Probe& p) { return p.colour == c; });
  };
  // Pixels whose colour is equally common keep their row order.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Probe& a, const Probe& b) {
    return count(a.colour) < count(b.colour);
  });
  constexpr std::size_t kProbes = 6;
  std::vector<Probe> out;
  // The sorted list is sampled evenly. For example, 30 inner pixels give a step of 5 and probes 0,
  // 5, ..., 25. With fewer than 6 pixels the step is 1 and all of them are taken.
  const std::size_t step = std::max<std::size_t>(1, sorted.size() / kProbes);
  for (std::size_t i = 0; i < sorted.size() && out.size() < kProbes; i += step) {
    out.push_back(sorted[i]);
  }
  return out;
}

}  // namespace

Bitmap ScaleBitmap(const Bitmap& picture, double scale) {
  // The negated range test also rejects NaN. A scale outside 0.1 to 8 gives a null bitmap.
  if (picture.IsNull() || !(scale >= 0.1 && scale <= 8.0)) return Bitmap();
  // Each side is rounded and kept at least 1. For example, 10 × 4 at scale 0.5 gives 5 × 2.
  const int w = std::max(1, static_cast<int>(std::lround(picture.Width() * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(picture.Height() * scale)));
  Bitmap out(w, h);
  const int maxX = picture.Width() - 1;
  const int maxY = picture.Height() - 1;
  for (int y = 0; y < h; ++y) {
    // Output pixel centres map back to source pixel centres. At scale 2, y = 3 maps to 1.25: rows
    // 1 and 2 are mixed with weight 0.25. At the last row y1 equals y0, so that row mixes with
    // itself.
    const double sy = std::clamp((y + 0.5) / scale - 0.5, 0.0, static_cast<double>(maxY));
    const int y0 = static_cast<int>(sy);
    const int y1 = std::min(y0 + 1, maxY);
    for (int x = 0; x < w; ++x) {
      const double sx = std::clamp((x + 0.5) / scale - 0.5, 0.0, static_cast<double>(maxX));
      const int x0 = static_cast<int>(sx);
      const int x1 = std::min(x0 + 1, maxX);
      // This is bilinear filtering: two horizontal mixes, one per source row, then one vertical
      // mix between them.
      const Pixel top = Lerp(picture.At(x0, y0), picture.At(x1, y0), sx - x0);
      const Pixel bottom = Lerp(picture.At(x0, y1), picture.At(x1, y1), sx - x0);
      out.Set(x, y, Lerp(top, bottom, sy - y0));
    }
  }
  return out;
}

bool FindScaledTemplate(const Bitmap& haystack, const Bitmap& pattern, int tolerance, Point& out) {
  if (haystack.IsNull() || pattern.IsNull()) return false;
  if (pattern.Width() > haystack.Width() || pattern.Height() > haystack.Height()) return false;
  const std::vector<Probe> inner = InnerPixels(pattern);
  if (inner.empty()) return false;
  const std::vector<Probe> first = FirstProbes(inner);
  const int total = pattern.Width() * pattern.Height();
  // Up to a seventh of all pixels may differ, to allow for edges that scaling blurs. For example,
  // a 21 × 21 pattern allows 63 pixels off.
  const int allowed = total / 7;
  for (int y = 0; y + pattern.Height() <= haystack.Height(); ++y) {
    for (int x = 0; x + pattern.Width() <= haystack.Width(); ++x) {
      auto probeFits = [&](const Probe& p) {
        return Near(haystack.At(x + p.x, y + p.y), p.colour, tolerance);
      };
      // The few rare-colour probes reject most places cheaply. Every inner pixel must then be near
      // its colour before the full count runs.
      if (!std::all_of(first.begin(), first.end(), probeFits)) continue;
      if (!std::all_of(inner.begin(), inner.end(), probeFits)) continue;
      int off = 0;
      // A plain place (the black of a window's part off the screen) would
      // pass for any pattern that is mostly one colour: the place must show
      // two clearly different colours.
      bool twoColours = false;
      const Pixel corner = haystack.At(x, y);
      // The count stops at the first row after which more than the allowed number are off.
      for (int py = 0; py < pattern.Height() && off <= allowed; ++py) {
        for (int px = 0; px < pattern.Width(); ++px) {
          const Pixel seen = haystack.At(x + px, y + py);
          if (!Near(seen, pattern.At(px, py), tolerance)) ++off;
          // A place counts as showing two colours when some pixel differs from its top-left pixel
          // by more than twice the tolerance.
          if (!twoColours && !Near(seen, corner, 2 * tolerance)) twoColours = true;
        }
      }
      if (off <= allowed && twoColours) {
        // The first passing place in row-major order wins. Its centre is returned as x + w / 2, y
        // + h / 2.
        out = {x + pattern.Width() / 2, y + pattern.Height() / 2};
        return true;
      }
    }
  }
  return false;
}

}  // namespace corvane
