// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/TableReaderOracle.h"

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "pixels/Capture.h"
#include "pixels/ColorCount.h"
#include "pixels/Outline.h"
#include "pixels/TemplateSearch.h"
#include "pixels/Templates.h"
#include "screen/TableReader.h"

namespace corvane::oracle {
namespace {

// Each entry names a template searched by LiteralBlockerPass. dl, dt, dr and db are added to the
// match centre to form the reported rect, so {187, -6, -6, 6, 6} gives a 12 by 12 box around the
// centre. tolerance replaces MatchTolerance while that one template is searched.
struct Wall {
  int id, dl, dt, dr, db, tolerance;
};

// Typed again here, independently of the production table.
const std::vector<Wall> kWalls = {
    {187, -6, -6, 6, 6, 25},     {188, -6, -27, 6, 27, 25},   {201, -6, -31, 6, 29, 25},
    {206, -6, -33, 6, 29, 25},   {223, -6, -27, 6, 26, 25},   {207, -6, -24, 6, 33, 25},
    {196, -24, -7, 24, 6, 25},   {197, -27, -6, 27, 6, 25},   {208, -30, -6, 30, 6, 25},
    {202, -27, -6, 27, 6, 25},   {224, -29, -6, 31, 6, 25},   {203, -30, -6, 27, 6, 25},
    {205, -30, -6, 30, 6, 25},   {204, -22, -6, 30, 6, 25},   {213, -22, -6, 30, 6, 25},
    {189, -32, -33, 12, 13, 25}, {190, -14, -13, 32, 32, 25}, {191, -25, -20, 20, 28, 120},
    {194, -32, -13, 14, 32, 25}, {199, -6, -27, 6, 27, 25},   {219, -6, -29, 6, 29, 25},
    {200, -12, -35, 32, 11, 25},
};

// Each puck round tries these ids in this order and takes the first that matches, so the order
// decides which id a place is reported under.
const std::vector<int> kPucks = {179, 180, 181, 185, 184, 192, 182, 183, 186, 193};

// The tolerance comes from the global MatchTolerance, not from an argument, so callers set it
// before searching. A template id with no bitmap simply finds nothing.
bool Find(const Bitmap& image, int id, Point& out) {
  const Bitmap* pattern = LoadTemplate(id);
  return pattern != nullptr && PlainFindTemplate(image, *pattern, MatchTolerance, out);
}

// A probe succeeds once at least three pixels of the rect lie within tol of the colour on every
// channel.
bool Probe(WindowId target, int x1, int y1, int x2, int y2, int r, int g, int b, int tol) {
  return CountColorInRect(target, MakeColorRef(r, g, b), x1, y1, x2, y2, tol) >= 3;
}

}  // namespace

// Every channel of every pattern pixel is compared at every offset. For a 10 by 10 haystack and a
// 3 by 3 pattern, offsets run from 0 to 7 on each axis, and a match at (2, 4) reports (3, 5). Even
// sizes round the centre right and down.
bool PlainFindTemplate(const Bitmap& haystack, const Bitmap& pattern, int tolerance, Point& out) {
  const int W = haystack.Width(), H = haystack.Height();
  const int w = pattern.Width(), h = pattern.Height();
  if (haystack.IsNull() || pattern.IsNull() || w > W || h > H) return false;
  for (int y = 0; y <= H - h; ++y) {
    for (int x = 0; x <= W - w; ++x) {
      bool all = true;
      for (int j = 0; j < h && all; ++j) {
        for (int i = 0; i < w && all; ++i) {
          const Pixel hay = haystack.At(x + i, y + j);
          const Pixel want = pattern.At(i, j);
          all = !IsNoPixel(hay) && std::abs(PixelRed(hay) - PixelRed(want)) <= tolerance &&
                std::abs(PixelGreen(hay) - PixelGreen(want)) <= tolerance &&
                std::abs(PixelBlue(hay) - PixelBlue(want)) <= tolerance;
        }
      }
      // Returning at the first hit makes the result the earliest offset in row-major order.
      if (all) {
        out = Point{x + w / 2, y + h / 2};
        return true;
      }
    }
  }
  return false;
}

// Only TableSpots is cleared here; blocked cells are appended to BlockerRects. This pass must
// therefore follow LiteralBlockerPass, which clears that list, or rects from an earlier table
// remain.
void LiteralCellPass(WindowId t, Point o) {
  TableSpots.clear();
  for (int r = 0; r <= 5; ++r) {
    for (int k = 0; k <= 4; ++k) {
      // Five columns 60 pixels apart and six rows 59 apart. Cell k=0, r=0 spans x 48..105 and y
      // -56..1 from the origin.
      const int x0 = o.x + 48 + 60 * k, x1 = o.x + 105 + 60 * k;
      const int y0 = o.y - 56 + 59 * r, y1 = o.y + 1 + 59 * r;
      // The outer columns lose 7 pixels on their outer side, and the top row loses 3 pixels at its
      // top, before probing.
      const int x0a = k == 0 ? x0 + 7 : x0;
      const int x1a = k == 4 ? x1 - 7 : x1;
      const int y0a = r == 0 ? y0 + 3 : y0;
      // Value colours are probed over the trimmed cell less 3 pixels at the right and bottom.
      // Blocked-cell colours are probed 7 pixels further in on every side.
      const int vx1 = x0a, vy1 = y0a, vx2 = x1a - 3, vy2 = y1 - 3;
      const int ix1 = x0a + 7, iy1 = y0a + 7, ix2 = x1a - 7, iy2 = y1 - 7;

      // The checks run in a fixed order and the first colour found sets the value. Value 1 needs
      // both of its colours.
      int value = 0;
      if (Probe(t, vx1, vy1, vx2, vy2, 191, 220, 192, 2)) {
        value = 10;
      } else if (Probe(t, vx1, vy1, vx2, vy2, 49, 161, 198, 10)) {
        value = 6;
      } else if (Probe(t, vx1, vy1, vx2, vy2, 218, 236, 40, 10)) {
        value = 3;
      } else if (Probe(t, vx1, vy1, vx2, vy2, 48, 51, 32, 5) &&
                 Probe(t, vx1, vy1, vx2, vy2, 75, 81, 45, 6)) {
        value = 1;
      }

      // Each blocked-cell colour adds its own rect, so one cell can add several. The rects differ
      // per colour, some inset 2, some 7 and 10.
      if (Probe(t, ix1, iy1, ix2, iy2, 116, 144, 119, 4) &&
          Probe(t, ix1, iy1, ix2, iy2, 129, 179, 126, 4))
        BlockerRects.push_back({x0 + 2, y0 + 2, x1 - 2, y1 - 2});
      if (Probe(t, ix1, iy1, ix2, iy2, 252, 251, 83, 5))
        BlockerRects.push_back({x0 + 7, y0 + 7, x1 - 10, y1 - 10});
      if (Probe(t, ix1, iy1, ix2, iy2, 193, 220, 247, 1))
        BlockerRects.push_back({x0, y0, x1 - 3, y1 - 6});
      if (Probe(t, ix1, iy1, ix2, iy2, 146, 255, 249, 2))
        BlockerRects.push_back({x0 + 7, y0 + 7, x1 - 10, y1 - 10});
      if (Probe(t, ix1, iy1, ix2, iy2, 192, 150, 78, 5) &&
          Probe(t, ix1, iy1, ix2, iy2, 58, 184, 51, 7))
        BlockerRects.push_back({x0 + 2, y0 + 2, x1 - 2, y1 - 2});

      // Every cell gets one spot. A valued cell gets four more corner spots, 20 wide: the top ones
      // are 20 tall and the bottom ones 16 tall.
      const Rect cell{x0, y0, x1, y1};
      TableSpots.emplace_back(value, cell, RectCenter(cell));
      if (value > 0) {
        for (const Rect& c : {Rect{x0, y0, x0 + 20, y0 + 20}, Rect{x1 - 20, y0, x1, y0 + 20},
                              Rect{x0, y1 - 16, x0 + 20, y1}, Rect{x1 - 20, y1 - 16, x1, y1}}) {
          TableSpots.emplace_back(value, c, RectCenter(c));
        }
      }
    }
  }
}

// Searches run on a copy of x +53..+340, y -56..+331 around the origin, and local centres are
// shifted back by that offset. MatchTolerance is 25 by default, changed for walls whose own
// tolerance differs, restored after each wall and left at 0 at the end. finds counts matches
// across all walls against a single cap.
void LiteralBlockerPass(WindowId t, Point o) {
  BlockerRects.clear();
  Bitmap image;
  GrabRect(t, o.x + 53, o.y - 56, o.x + 340, o.y + 331, image);
  MatchTolerance = 25;
  int finds = 0;
  for (const Wall& wall : kWalls) {
    if (wall.tolerance != 25) MatchTolerance = wall.tolerance;
    std::set<std::pair<int, int>> reported;
    Point c;
    while (finds < kMaxTableReaderFinds && Find(image, wall.id, c)) {
      // A centre that was already reported ends the search for this template instead of repeating
      // forever.
      if (!reported.insert({c.x, c.y}).second) break;
      ++finds;
      const Point p{o.x + 53 + c.x, o.y - 56 + c.y};
      OutlineInBitmap(image, c.x - 1, c.y - 1, c.x + 1, c.y + 1);
      BlockerRects.push_back({p.x + wall.dl, p.y + wall.dt, p.x + wall.dr, p.y + wall.db});
    }
    MatchTolerance = 25;
  }
  MatchTolerance = 0;
}

// Each round restarts at the first puck id, marks the centre on the copy and reports a 20 by 20
// rect around it. The pass ends with no match, a repeated id and centre, or kMaxTableReaderFinds
// rounds.
void LiteralPuckPass(WindowId t, Point o) {
  PuckRects.clear();
  Bitmap image;
  GrabRect(t, o.x + 53, o.y - 56, o.x + 340, o.y + 331, image);
  std::set<std::pair<int, std::pair<int, int>>> reported;
  for (int finds = 0; finds < kMaxTableReaderFinds; ++finds) {
    Point c;
    int found = -1;
    for (int id : kPucks) {
      if (Find(image, id, c)) {
        found = id;
        break;
      }
    }
    if (found < 0) return;
    if (!reported.insert({found, {c.x, c.y}}).second) return;
    const Point p{o.x + 53 + c.x, o.y - 56 + c.y};
    OutlineInBitmap(image, c.x - 1, c.y - 1, c.x + 1, c.y + 1);
    PuckRects.push_back({p.x - 10, p.y - 10, p.x + 10, p.y + 10});
  }
}

}  // namespace corvane::oracle
