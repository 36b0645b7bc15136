// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "Reference.h"

#include <cstdlib>

#include "standin/Table.h"
#include "standin/Templates.h"

namespace corvane::standin::reference {

// Builds the id-to-picture map once, on the first call, by moving each cut picture out of
// CutAllTemplates. Every later call returns that same static map. If an id is cut twice, the later
// picture wins.
const Templates& FreshTemplates() {
  static const Templates templates = [] {
    Templates t;
    for (CutTemplate& c : CutAllTemplates())
      t[c.id] = std::move(c.picture);
    return t;
  }();
  return templates;
}

namespace {

// Looks a template up by id with at(), which throws std::out_of_range for an id that was never
// cut.
const Bitmap& T(int id) {
  return FreshTemplates().at(id);
}

// Each of red, green and blue must differ by at most tol, so tol 0 demands the exact colour. For
// example, (100,50,0) against (104,50,3) passes at tol 4 and fails at tol 3.
bool Close(Pixel a, Pixel b, int tol) {
  return std::abs(PixelRed(a) - PixelRed(b)) <= tol &&
         std::abs(PixelGreen(a) - PixelGreen(b)) <= tol &&
         std::abs(PixelBlue(a) - PixelBlue(b)) <= tol;
}

// Rectangles are inclusive, so a 10x5 bitmap gives {0,0,9,4}.
Rect Whole(const Bitmap& b) {
  return {0, 0, b.Width() - 1, b.Height() - 1};
}

// Marks a found spot by painting the eight neighbours of (px,py) green and leaving the centre
// pixel as it was. The loops in BlockerPass and PuckPass then search the marked copy again.
void Outline(Bitmap& img, int px, int py) {
  for (int y = py - 1; y <= py + 1; ++y)
    for (int x = px - 1; x <= px + 1; ++x)
      if ((x != px || y != py) && img.Contains(x, y)) img.Set(x, y, MakePixel(0, 255, 0));
}

// Copies the rectangle, passing kNoPixel as the fill. MatchAt rejects any pixel equal to kNoPixel.
Bitmap Grab(const Bitmap& bmp, const Rect& r) {
  return bmp.Copy(r.x1, r.y1, r.Width(), r.Height(), kNoPixel);
}

}  // namespace

// Places the template's top-left corner at (x,y). The match fails at the first template pixel that
// falls outside hay, lands on kNoPixel, or differs by more than tol in any channel.
bool MatchAt(const Bitmap& hay, const Bitmap& tpl, int x, int y, int tol) {
  for (int j = 0; j < tpl.Height(); ++j)
    for (int i = 0; i < tpl.Width(); ++i) {
      if (!hay.Contains(x + i, y + j)) return false;
      const Pixel h = hay.At(x + i, y + j);
      if (IsNoPixel(h) || !Close(h, tpl.At(i, j), tol)) return false;
    }
  return true;
}

// Tries every top-left corner that keeps the whole template inside the inclusive region, row by
// row. For a region with x from 0 to 299 and a 20-wide template, x runs 0..280. Overlapping
// matches are all returned as corners.
std::vector<Point> FindAll(const Bitmap& hay, const Bitmap& tpl, int tol, const Rect& region) {
  std::vector<Point> out;
  for (int y = region.y1; y + tpl.Height() - 1 <= region.y2; ++y)
    for (int x = region.x1; x + tpl.Width() - 1 <= region.x2; ++x)
      if (MatchAt(hay, tpl, x, y, tol)) out.push_back({x, y});
  return out;
}

std::vector<Point> FindAll(const Bitmap& hay, const Bitmap& tpl, int tol) {
  return FindAll(hay, tpl, tol, Whole(hay));
}

// Scans in the same order as FindAll but stops at the first match and returns its centre, not its
// corner. A 21x11 template matched at corner (5,5) gives (15,10).
std::optional<Point> FindFirst(const Bitmap& hay, const Bitmap& tpl, int tol, const Rect& region) {
  for (int y = region.y1; y + tpl.Height() - 1 <= region.y2; ++y)
    for (int x = region.x1; x + tpl.Width() - 1 <= region.x2; ++x)
      if (MatchAt(hay, tpl, x, y, tol)) return Point{x + tpl.Width() / 2, y + tpl.Height() / 2};
  return std::nullopt;
}

// Pixels of r that lie outside bmp are skipped, so r may overhang the picture.
int CountColor(const Bitmap& bmp, const Rect& r, int red, int green, int blue, int tol) {
  int n = 0;
  const Pixel c = MakePixel(red, green, blue);
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x)
      if (bmp.Contains(x, y) && Close(bmp.At(x, y), c, tol)) ++n;
  return n;
}

// Reads a 6-row by 5-column grid relative to o. Cell (r,k) spans x from o.x+48+60k to o.x+105+60k
// and y from o.y-56+59r to o.y+1+59r. With o={0,0}, cell k=1, r=2 covers x 108..165 and y 62..119.
CellReading CellPass(const Bitmap& bmp, Point o) {
  CellReading out;
  for (int r = 0; r < 6; ++r)
    for (int k = 0; k < 5; ++k) {
      const int x0 = o.x + 48 + 60 * k, x1 = o.x + 105 + 60 * k;
      const int y0 = o.y - 56 + 59 * r, y1 = o.y + 1 + 59 * r;
      // Trims 7 pixels off the outer side of the first and last columns and 3 pixels off the top
      // of the first row.
      const int x0a = k == 0 ? x0 + 7 : x0, x1a = k == 4 ? x1 - 7 : x1, y0a = r == 0 ? y0 + 3 : y0;
      const Rect v{x0a, y0a, x1a - 3, y1 - 3};
      const Rect in{x0a + 7, y0a + 7, x1a - 7, y1 - 7};
      int value = 0;
      // The colour tests run in the order 10, 6, 3, 1, and the first one with at least 3 close
      // pixels in v sets the value. A cell showing several of these colours takes the earliest,
      // and a cell showing none stays 0. Value 1 needs two colours present together.
      if (CountColor(bmp, v, 191, 220, 192, 2) >= 3)
        value = 10;
      else if (CountColor(bmp, v, 49, 161, 198, 10) >= 3)
        value = 6;
      else if (CountColor(bmp, v, 218, 236, 40, 10) >= 3)
        value = 3;
      else if (CountColor(bmp, v, 48, 51, 32, 5) >= 3 && CountColor(bmp, v, 75, 81, 45, 6) >= 3)
        value = 1;
      const int cell = r * 5 + k;
      out.values[cell] = value;
      // Probe numbers start at 1, so probe p sets flag p-1 and appends its own rectangle. One cell
      // can add several rectangles.
      auto add = [&](int probe, const Rect& rect) {
        out.probes[cell][probe - 1] = true;
        out.blocked.push_back(rect);
      };
      if (CountColor(bmp, in, 116, 144, 119, 4) >= 3 && CountColor(bmp, in, 129, 179, 126, 4) >= 3)
        add(1, {x0 + 2, y0 + 2, x1 - 2, y1 - 2});
      if (CountColor(bmp, in, 252, 251, 83, 5) >= 3) add(2, {x0 + 7, y0 + 7, x1 - 10, y1 - 10});
      if (CountColor(bmp, in, 193, 220, 247, 1) >= 3) add(3, {x0, y0, x1 - 3, y1 - 6});
      if (CountColor(bmp, in, 146, 255, 249, 2) >= 3) add(4, {x0 + 7, y0 + 7, x1 - 10, y1 - 10});
      if (CountColor(bmp, in, 192, 150, 78, 5) >= 3 && CountColor(bmp, in, 58, 184, 51, 7) >= 3)
        add(5, {x0 + 2, y0 + 2, x1 - 2, y1 - 2});
    }
  return out;
}

// Works on a copy, so the outlining never alters the caller's bitmap. For each piece spec it finds
// that template again and again until no match is left, using a looser tolerance for bumpers. Each
// centre found in the copy is shifted by (53,-56) from o and widened by the spec's dl, dt, dr and
// db offsets.
std::vector<Rect> BlockerPass(const Bitmap& bmp, Point o) {
  Bitmap img = Grab(bmp, TableArea(o));
  std::vector<Rect> out;
  for (const PieceSpec& s : PieceSpecs()) {
    const int tol = s.bumper ? 120 : 25;
    while (std::optional<Point> p = FindFirst(img, T(s.id), tol, Whole(img))) {
      Outline(img, p->x, p->y);
      const Point q{o.x + 53 + p->x, o.y - 56 + p->y};
      out.push_back({q.x + s.dl, q.y + s.dt, q.x + s.dr, q.y + s.db});
    }
  }
  return out;
}

// Each round tries the ids in the listed order with exact colours (tol 0) and takes the first id
// found anywhere. The loop ends when none of them matches. Each puck found yields a 21x21 box
// around its centre.
std::vector<Rect> PuckPass(const Bitmap& bmp, Point o) {
  Bitmap img = Grab(bmp, TableArea(o));
  std::vector<Rect> out;
  const int ids[] = {179, 180, 181, 185, 184, 192, 182, 183, 186, 193};
  for (;;) {
    std::optional<Point> p;
    for (int id : ids)
      if ((p = FindFirst(img, T(id), 0, Whole(img)))) break;
    if (!p) break;
    Outline(img, p->x, p->y);
    const Point q{o.x + 53 + p->x, o.y - 56 + p->y};
    out.push_back({q.x - 10, q.y - 10, q.x + 10, q.y + 10});
  }
  return out;
}

namespace {

// Two tests must both pass. First, at least 50 pixels in the strip right of the anchor must be
// near (33,33,33) or near (0,0,0). Second, at least 10 pixels within 35 of (255,150,0) must lie in
// the small box below the anchor or the one above it.
bool KindFourTests(const Bitmap& bmp, Point a) {
  const bool dark =
      CountColor(bmp, {a.x + 35, a.y - 8, a.x + 140, a.y + 10}, 33, 33, 33, 5) >= 50 ||
      CountColor(bmp, {a.x + 35, a.y - 8, a.x + 140, a.y + 10}, 0, 0, 0, 5) >= 50;
  const bool orange =
      CountColor(bmp, {a.x + 20, a.y + 12, a.x + 30, a.y + 28}, 255, 150, 0, 35) >= 10 ||
      CountColor(bmp, {a.x + 20, a.y - 23, a.x + 30, a.y - 7}, 255, 150, 0, 35) >= 10;
  return dark && orange;
}

// Tries the ids in the given order, so an earlier id found anywhere in the region beats a later id
// found higher up.
std::optional<Point> FirstOf(const Bitmap& bmp, std::initializer_list<int> ids, int tol,
                             const Rect& region) {
  for (int id : ids)
    if (auto p = FindFirst(bmp, T(id), tol, region)) return p;
  return std::nullopt;
}

}  // namespace

Location Locate(const Bitmap& bmp) {
  return Locate(bmp, Whole(bmp));
}

// Runs the checks in a fixed order and returns the first hit as a kind with its anchor, or an
// empty Location if nothing matches. A 998/997/996 hit that fails KindFourTests falls through to
// the later checks. Kind 3 shifts its anchor by (+74,-75) from the match centre.
Location Locate(const Bitmap& bmp, const Rect& all) {
  if (auto a = FirstOf(bmp, {998, 997, 996}, 35, all))
    if (KindFourTests(bmp, *a)) return {4, *a};
  if (auto a = FindFirst(bmp, T(994), 25, all)) return {1, *a};
  if (auto a = FindFirst(bmp, T(177), 25, all)) return {2, *a};
  if (auto a = FindFirst(bmp, T(157), 25, all)) return {3, {a->x + 74, a->y - 75}};
  if (auto a = FindFirst(bmp, T(171), 25, all)) return {5, *a};
  if (auto a = FirstOf(bmp, {173, 174}, 25, all)) return {6, *a};
  return {};
}

// Builds inclusive rectangles around o. Slots 15, 17 and 18 keep the fill {0,10,0,10}, and slots
// 3/4 and 5/6 share the same areas.
std::array<Rect, 19> PositionRects(Point o) {
  std::array<Rect, 19> r;
  r.fill({0, 10, 0, 10});
  const int ox = o.x, oy = o.y;
  r[0] = {ox + 1, oy - 13, ox + 76, oy + 14};
  r[1] = {ox + 90, oy + 117, ox + 310, oy + 209};
  r[2] = {ox + 100, oy + 138, ox + 212, oy + 179};
  r[3] = {ox + 38, oy + 120, ox + 287, oy + 163};
  r[4] = {ox + 38, oy + 120, ox + 287, oy + 163};
  r[5] = {ox + 83, oy + 65, ox + 263, oy + 108};
  r[6] = {ox + 83, oy + 65, ox + 263, oy + 108};
  r[7] = {ox + 178, oy + 87, ox + 228, oy + 120};
  r[8] = {ox + 137, oy + 87, ox + 185, oy + 119};
  r[9] = {ox + 48, oy + 20, ox + 351, oy + 335};
  r[10] = {ox + 98, oy + 132, ox + 198, oy + 170};
  r[11] = {ox + 9, oy + 69, ox + 188, oy + 104};
  r[12] = {ox + 111, oy + 193, ox + 335, oy + 348};
  r[13] = {ox - 24, oy - 21, ox + 96, oy + 24};
  r[14] = {ox - 53, oy - 60, ox + 227, oy + 66};
  r[16] = {ox + 52, oy + 331, ox + 338, oy + 387};
  return r;
}

namespace {

// One template detector: tolerance 25, narrowed rectangle from the offsets.
bool Detect(const Bitmap& bmp, Scan& s, int pos, std::initializer_list<int> ids, const Rect& area,
            int l, int t, int r, int b, bool narrow = true) {
  // On a hit, marks pos with 'X' and stores a box built from the offsets around the match centre.
  // For example, centre (200,300) with offsets -15,-26,85,7 gives {185,274,285,307}. With narrow
  // false the whole search area is stored instead, and a miss leaves s untouched.
  auto p = FirstOf(bmp, ids, 25, area);
  if (!p) return false;
  s.state[pos] = 'X';
  s.rects[pos] = narrow ? Rect{p->x + l, p->y + t, p->x + r, p->y + b} : area;
  return true;
}

// Tries the bar templates first, inside a window around o, and accepts one only if KindFourTests
// passes. Otherwise it looks for template 211 and places the box far below that match, from +219
// to +251 in y.
void Detect14(const Bitmap& bmp, Scan& s, Point o) {
  if (auto a = FirstOf(bmp, {998, 997, 996}, 35, {o.x - 82, o.y - 66, o.x + 216, o.y + 86}))
    if (KindFourTests(bmp, *a)) {
      s.state[14] = 'X';
      s.rects[14] = {a->x + 30, a->y - 12, a->x + 152, a->y + 15};
      return;
    }
  if (auto m = FindFirst(bmp, T(211), 25, {o.x + 43, o.y - 5, o.x + 300, o.y + 151})) {
    s.state[14] = 'X';
    s.rects[14] = {m->x + 74, m->y + 219, m->x + 171, m->y + 251};
  }
}

// readyPuck is the centre of the match, while the stored rectangle is the whole slot-16 area.
void Detect16(const Bitmap& bmp, Scan& s, const std::array<Rect, 19>& pr) {
  if (auto p = FirstOf(bmp, {178, 214}, 25, pr[16])) {
    s.state[16] = 'X';
    s.rects[16] = pr[16];
    s.readyPuck = p;
  }
}

}  // namespace

// Each kind runs its own detectors, and any other kind returns the default Scan. For kind 3,
// positions 12 and 9 are looked for only when Detect14 left position 14 as '.'.
Scan ScanPicture(const Bitmap& bmp, int kind, Point o) {
  Scan s;
  const std::array<Rect, 19> pr = PositionRects(o);
  switch (kind) {
    case 3:
      Detect16(bmp, s, pr);
      Detect14(bmp, s, o);
      if (s.state[14] == '.') {
        Detect(bmp, s, 12, {176}, pr[12], -15, -26, 85, 7);
        Detect(bmp, s, 9, {212}, pr[9], -15, -26, 47, 6);
      }
      break;
    case 2:
      Detect16(bmp, s, pr);
      Detect(bmp, s, 12, {176}, pr[12], -15, -26, 85, 7);
      Detect(bmp, s, 9, {212}, pr[9], -15, -26, 47, 6);
      break;
    case 1:
      Detect(bmp, s, 1, {995}, pr[1], -20, -13, 101, 12);
      break;
    case 4:
      Detect14(bmp, s, o);
      break;
    case 6:
      Detect(bmp, s, 13, {173, 174}, pr[13], -5, -9, 78, 11);
      break;
    case 5:
      Detect(bmp, s, 0, {172}, pr[0], 0, 0, 0, 0, false);
      break;
    default:
      break;
  }
  return s;
}

// Prompts are read with the origin fixed at (1,1). Only the listed positions are tried, in the
// given order, and unknown positions are skipped.
Scan ScanPrompt(const Bitmap& bmp, const std::vector<int>& positions) {
  Scan s;
  const std::array<Rect, 19> pr = PositionRects({1, 1});
  for (int pos : positions) {
    switch (pos) {
      case 2:
        Detect(bmp, s, 2, {222}, pr[2], -19, -12, 38, 13);
        break;
      case 3:
        Detect(bmp, s, 3, {221}, pr[3], -21, -10, 62, 12);
        break;
      case 4:
        Detect(bmp, s, 4, {220}, pr[4], -20, -12, 69, 15);
        break;
      case 5:
        Detect(bmp, s, 5, {218}, pr[5], -18, -9, 56, 13);
        break;
      case 6:
        Detect(bmp, s, 6, {217}, pr[6], -23, -14, 22, 12);
        break;
      case 7:
        Detect(bmp, s, 7, {216}, pr[7], -15, -12, 15, 12);
        break;
      case 8:
        Detect(bmp, s, 8, {215}, pr[8], -15, -12, 15, 12);
        break;
      case 10:
        Detect(bmp, s, 10, {210}, pr[10], -35, -12, 35, 12);
        break;
      case 11:
        Detect(bmp, s, 11, {209}, pr[11], -35, -15, 35, 12);
        break;
      default:
        break;
    }
  }
  return s;
}

}  // namespace corvane::standin::reference
