// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/TableReader.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "pixels/Capture.h"
#include "pixels/Outline.h"
#include "pixels/ResumableTemplateScan.h"
#include "pixels/TemplateSearch.h"
#include "pixels/Templates.h"

namespace corvane {
namespace {

constexpr std::array<BlockerTemplate, 22> kBlockerTemplates{{
    {187, 10, 10, -6, -6, 6, 6, 25},     {188, 7, 48, -6, -27, 6, 27, 25},
    {201, 7, 51, -6, -31, 6, 29, 25},    {206, 8, 45, -6, -33, 6, 29, 25},
    {223, 7, 44, -6, -27, 6, 26, 25},    {207, 8, 45, -6, -24, 6, 33, 25},
    {196, 42, 6, -24, -7, 24, 6, 25},    {197, 46, 5, -27, -6, 27, 6, 25},
    {208, 53, 7, -30, -6, 30, 6, 25},    {202, 44, 8, -27, -6, 27, 6, 25},
    {224, 45, 8, -29, -6, 31, 6, 25},    {203, 42, 8, -30, -6, 27, 6, 25},
    {205, 47, 8, -30, -6, 30, 6, 25},    {204, 42, 8, -22, -6, 30, 6, 25},
    {213, 35, 8, -22, -6, 30, 6, 25},    {189, 17, 17, -32, -33, 12, 13, 25},
    {190, 18, 18, -14, -13, 32, 32, 25}, {191, 11, 11, -25, -20, 20, 28, 120},
    {194, 15, 17, -32, -13, 14, 32, 25}, {199, 8, 39, -6, -27, 6, 27, 25},
    {219, 7, 46, -6, -29, 6, 29, 25},    {200, 18, 16, -12, -35, 32, 11, 25},
}};

constexpr std::array<int, 10> kPuckTemplateIds{179, 180, 181, 185, 184, 192, 182, 183, 186, 193};

constexpr int kBlockerTolerance = 25;

// Paints the ring over a match centre (px, py) of the image and tells every
// scan of that image.
void TakeMatch(Bitmap& image, Point centre, std::span<ResumableTemplateScan> scans) {
  OutlineInBitmap(image, centre.x - 1, centre.y - 1, centre.x + 1, centre.y + 1);
  for (ResumableTemplateScan& scan : scans)
    scan.Painted(centre.x - 1, centre.y - 1, centre.x + 1, centre.y + 1,
                 FromColorRef(OutlineColor));
}

// ---- Cell pass colours --------------------------------------------------------
//
// Every probe of a cell counts one colour over one of two rectangles, and the
// inner rectangle lies inside the value rectangle. The pass therefore visits
// each pixel of the value rectangle once and counts all twelve colours
// together: per channel a table gives the set of colours whose range holds
// that channel value, and a pixel matches the colours in all three sets.
// The counts are exactly those of separate colour counts, so applying the
// rules to them in their order gives the same result.

struct ProbeColour {
  int r, g, b, tolerance;
};

enum ProbeIndex {
  kValue10,
  kValue6,
  kValue3,
  kValue1A,
  kValue1B,
  kInnerFirst,
  kBlock1A = kInnerFirst,
  kBlock1B,
  kBlock2,
  kBlock3,
  kBlock4,
  kBlock5A,
  kBlock5B,
  kProbeCount
};

constexpr std::array<ProbeColour, kProbeCount> kProbeColours{{
    {191, 220, 192, 2},  // value 10
    {49, 161, 198, 10},  // value 6
    {218, 236, 40, 10},  // value 3
    {48, 51, 32, 5},     // value 1, first colour
    {75, 81, 45, 6},     // value 1, second colour
    {116, 144, 119, 4},  // blocked cells
    {129, 179, 126, 4},
    {252, 251, 83, 5},
    {193, 220, 247, 1},
    {146, 255, 249, 2},
    {192, 150, 78, 5},
    {58, 184, 51, 7},
}};

constexpr std::uint16_t kValueMask = (1u << kInnerFirst) - 1;

struct ChannelTables {
  std::array<std::uint16_t, 256> red{};
  std::array<std::uint16_t, 256> green{};
  std::array<std::uint16_t, 256> blue{};
};

constexpr ChannelTables MakeChannelTables() {
  ChannelTables t;
  for (int i = 0; i < kProbeCount; ++i) {
    const ProbeColour& c = kProbeColours[static_cast<std::size_t>(i)];
    const auto bit = static_cast<std::uint16_t>(1u << i);
    for (int v = 0; v < 256; ++v) {
      const auto index = static_cast<std::size_t>(v);
      if (v >= c.r - c.tolerance && v <= c.r + c.tolerance) t.red[index] |= bit;
      if (v >= c.g - c.tolerance && v <= c.g + c.tolerance) t.green[index] |= bit;
      if (v >= c.b - c.tolerance && v <= c.b + c.tolerance) t.blue[index] |= bit;
    }
  }
  return t;
}

constexpr ChannelTables kChannelTables = MakeChannelTables();

// Adds to `counts` the pixels of the inclusive rectangle (in `grid`
// coordinates) that match each colour in `mask`.
void CountColours(const Bitmap& grid, int x1, int y1, int x2, int y2, std::uint16_t mask,
                  std::array<int, kProbeCount>& counts) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, grid.Width() - 1);
  y2 = std::min(y2, grid.Height() - 1);
  for (int y = y1; y <= y2; ++y) {
    const Pixel* row = grid.Row(y);
    for (int x = x1; x <= x2; ++x) {
      const Pixel p = row[x];
      unsigned hits = static_cast<unsigned>(kChannelTables.red[(p >> 16) & 0xFF] &
                                            kChannelTables.green[(p >> 8) & 0xFF] &
                                            kChannelTables.blue[p & 0xFF] & mask);
      if (hits == 0 || IsNoPixel(p)) continue;
      while (hits != 0) {
        ++counts[static_cast<std::size_t>(__builtin_ctz(hits))];
        hits &= hits - 1;
      }
    }
  }
}

void IndexProbes(std::vector<ResumableTemplateScan>& scans) {
  std::vector<ResumableTemplateScan*> pointers;
  for (ResumableTemplateScan& scan : scans)
    pointers.push_back(&scan);
  ResumableTemplateScan::IndexProbes(pointers);
}

void AppendSpot(int value, const Rect& rect) {
  TableSpots.emplace_back(value, rect, RectCenter(rect));
}

}  // namespace

Rect TableAreaRect(Point o) {
  return Rect{o.x + 53, o.y - 56, o.x + 340, o.y + 331};
}

std::span<const BlockerTemplate> BlockerTemplates() {
  return kBlockerTemplates;
}

std::span<const int> PuckTemplateIds() {
  return kPuckTemplateIds;
}

void CellPass(WindowId target, Point o) {
  TableSpots.clear();

  // One copy of the whole grid; the cells are read out of it.
  const int gx = o.x + 48;
  const int gy = o.y - 56;
  Bitmap grid;
  GrabRect(target, gx, gy, o.x + 105 + 60 * 4, o.y + 1 + 59 * 5, grid);

  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < 5; ++k) {
      const int x0 = o.x + 48 + 60 * k;
      const int x1 = o.x + 105 + 60 * k;
      const int y0 = o.y - 56 + 59 * r;
      const int y1 = o.y + 1 + 59 * r;
      const int x0a = k == 0 ? x0 + 7 : x0;
      const int x1a = k == 4 ? x1 - 7 : x1;
      const int y0a = r == 0 ? y0 + 3 : y0;

      // Value rectangle (x0a, y0a, x1a - 3, y1 - 3); inner rectangle
      // (x0a + 7, y0a + 7, x1a - 7, y1 - 7) lies inside it. Count the value
      // colours over the value rectangle minus the inner one, then all
      // colours over the inner one.
      std::array<int, kProbeCount> n{};
      const int vx1 = x0a - gx, vy1 = y0a - gy, vx2 = x1a - 3 - gx, vy2 = y1 - 3 - gy;
      const int ix1 = x0a + 7 - gx, iy1 = y0a + 7 - gy, ix2 = x1a - 7 - gx, iy2 = y1 - 7 - gy;
      CountColours(grid, vx1, vy1, vx2, iy1 - 1, kValueMask, n);  // above the inner
      CountColours(grid, vx1, iy2 + 1, vx2, vy2, kValueMask, n);  // below
      CountColours(grid, vx1, iy1, ix1 - 1, iy2, kValueMask, n);  // left
      CountColours(grid, ix2 + 1, iy1, vx2, iy2, kValueMask, n);  // right
      CountColours(grid, ix1, iy1, ix2, iy2, 0xFFFF, n);

      auto holds = [&](int probe) { return n[static_cast<std::size_t>(probe)] >= 3; };
      int value = 0;
      if (holds(kValue10)) {
        value = 10;
      } else if (holds(kValue6)) {
        value = 6;
      } else if (holds(kValue3)) {
        value = 3;
      } else if (holds(kValue1A) && holds(kValue1B)) {
        value = 1;
      }

      if (holds(kBlock1A) && holds(kBlock1B))
        BlockerRects.push_back({x0 + 2, y0 + 2, x1 - 2, y1 - 2});
      if (holds(kBlock2)) BlockerRects.push_back({x0 + 7, y0 + 7, x1 - 10, y1 - 10});
      if (holds(kBlock3)) BlockerRects.push_back({x0, y0, x1 - 3, y1 - 6});
      if (holds(kBlock4)) BlockerRects.push_back({x0 + 7, y0 + 7, x1 - 10, y1 - 10});
      if (holds(kBlock5A) && holds(kBlock5B))
        BlockerRects.push_back({x0 + 2, y0 + 2, x1 - 2, y1 - 2});

      AppendSpot(value, {x0, y0, x1, y1});
      if (value > 0) {
        AppendSpot(value, {x0, y0, x0 + 20, y0 + 20});
        AppendSpot(value, {x1 - 20, y0, x1, y0 + 20});
        AppendSpot(value, {x0, y1 - 16, x0 + 20, y1});
        AppendSpot(value, {x1 - 20, y1 - 16, x1, y1});
      }
    }
  }
}

void BlockerPass(WindowId target, Point o) {
  BlockerRects.clear();
  const Rect area = TableAreaRect(o);
  Bitmap image;
  GrabRect(target, area.left, area.top, area.right, area.bottom, image);
  ToleranceScope tolerance(kBlockerTolerance);

  // One scan per template, all indexed in one pass over the image; every
  // ring is reported to all of them.
  std::vector<ResumableTemplateScan> scans;
  scans.reserve(kBlockerTemplates.size());
  for (const BlockerTemplate& t : kBlockerTemplates)
    scans.emplace_back(image, LoadTemplate(t.id), t.tolerance);
  IndexProbes(scans);

  int finds = 0;
  for (std::size_t n = 0; n < scans.size(); ++n) {
    const BlockerTemplate& t = kBlockerTemplates[n];
    MatchTolerance = t.tolerance;
    std::set<std::pair<int, int>> reported;
    Point c;
    while (finds < kMaxTableReaderFinds && scans[n].Next(c)) {
      // A match the ring did not spoil would be found forever.
      if (!reported.insert({c.x, c.y}).second) break;
      ++finds;
      // Templates whose loop has ended are not searched again.
      TakeMatch(image, c, std::span(scans).subspan(n));
      const int px = area.left + c.x;
      const int py = area.top + c.y;
      BlockerRects.push_back({px + t.dl, py + t.dt, px + t.dr, py + t.db});
    }
    MatchTolerance = kBlockerTolerance;
  }
}

void PuckPass(WindowId target, Point o) {
  PuckRects.clear();
  const Rect area = TableAreaRect(o);
  Bitmap image;
  GrabRect(target, area.left, area.top, area.right, area.bottom, image);

  // One scan per template; every ring is reported to all of them, so each
  // round's search in template order resumes where that template left off.
  std::vector<ResumableTemplateScan> scans;
  scans.reserve(kPuckTemplateIds.size());
  for (int id : kPuckTemplateIds)
    scans.emplace_back(image, LoadTemplate(id), MatchTolerance);
  IndexProbes(scans);
  std::vector<std::set<std::pair<int, int>>> reported(kPuckTemplateIds.size());

  for (int finds = 0; finds < kMaxTableReaderFinds; ++finds) {
    Point c;
    std::size_t t = 0;
    while (t < scans.size() && !scans[t].Next(c))
      ++t;
    if (t == scans.size()) return;
    // A match the ring did not spoil would be found in every round.
    if (!reported[t].insert({c.x, c.y}).second) return;
    TakeMatch(image, c, scans);
    const int px = area.left + c.x;
    const int py = area.top + c.y;
    PuckRects.push_back({px - 10, py - 10, px + 10, py + 10});
  }
}

}  // namespace corvane
