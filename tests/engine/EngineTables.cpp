// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "engine/EngineTables.h"

namespace corvane::test {

namespace {

// Both bounds are inclusive. Each call draws from random, so the order of calls decides which
// table a seed gives.
int Uniform(std::mt19937& random, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(random);
}

// Chance(r, 15) is true for draws 0..14, that is, 15 of the 100 values.
bool Chance(std::mt19937& random, int percent) {
  return Uniform(random, 0, 99) < percent;
}

// A point inside the table area of origin o.
Point TablePoint(std::mt19937& random, Point o) {
  // x runs from o.x + 53 to o.x + 340 and y from o.y - 56 to o.y + 331, the grid's top row down to
  // the launch zone's top edge.
  return Point{Uniform(random, o.x + 53, o.x + 340), Uniform(random, o.y - 56, o.y + 331)};
}

}  // namespace

// Copies every field into the globals of the same name, replacing whatever an earlier table left
// there.
void TestTable::Install() const {
  TableSpots = spots;
  PuckRects = pucks;
  BlockerRects = blockers;
  ReadyPuckPos = readyPos;
  LaunchZone = launchZone;
  LayoutKind = layoutKind;
}

// Column k in 0..4 and row r in 0..5 give a 57 x 57 cell on a 60 x 59 pitch; for example, k = 1, r
// = 0 at o = (120, 180) gives {228, 124, 285, 181}.
Rect CellRect(Point o, int k, int r) {
  return Rect{o.x + 48 + 60 * k, o.y - 56 + 59 * r, o.x + 105 + 60 * k, o.y + 1 + 59 * r};
}

// A 286 x 56 strip starting at o.y + 331, the lowest y that TablePoint reaches.
Rect LaunchZoneAt(Point o) {
  return Rect{o.x + 52, o.y + 331, o.x + 338, o.y + 387};
}

// values are indexed 5r + k in row order. Every cell gives one spot and each scoring cell adds
// four corner spots of the same value, so n scoring cells give 30 + 4n records; TypicalTable's six
// give 54.
std::vector<mainType> GridSpots(Point o, const std::array<int, 30>& values) {
  std::vector<mainType> spots;
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < 5; ++k) {
      const Rect c = CellRect(o, k, r);
      const int value = values[5 * r + k];
      spots.emplace_back(value, c, RectCenter(c));
      if (value > 0) {
        // The corner boxes sit inside the cell: 20 x 20 at the top and 20 x 16 at the bottom.
        const Rect corners[4] = {
            {c.left, c.top, c.left + 20, c.top + 20},
            {c.right - 20, c.top, c.right, c.top + 20},
            {c.left, c.bottom - 16, c.left + 20, c.bottom},
            {c.right - 20, c.bottom - 16, c.right, c.bottom},
        };
        for (const Rect& corner : corners)
          spots.emplace_back(value, corner, RectCenter(corner));
      }
    }
  }
  return spots;
}

// Kinds 0..2 are named and any other kind is a bumper. The bars are 12 x 54, the corner piece 44 x
// 46 lying mostly up and left of p, and the bumper 45 x 48.
Rect WallPiece(Point p, int kind) {
  switch (kind) {
    case 0:  // vertical bar
      return Rect{p.x - 6, p.y - 27, p.x + 6, p.y + 27};
    case 1:  // horizontal bar
      return Rect{p.x - 27, p.y - 6, p.x + 27, p.y + 6};
    case 2:  // corner piece
      return Rect{p.x - 32, p.y - 33, p.x + 12, p.y + 13};
    default:  // bumper
      return Rect{p.x - 25, p.y - 20, p.x + 20, p.y + 28};
  }
}

Rect PuckSquare(Point p) {
  return Rect{p.x - 10, p.y - 10, p.x + 10, p.y + 10};
}

// Six scoring cells, ten walls that cycle through the four kinds, and four pucks, all relative to
// o. The ready puck at o + (195, 359) lies inside the launch zone.
TestTable TypicalTable() {
  const Point o{120, 180};
  TestTable t;
  std::array<int, 30> values{};
  values[1] = 10;
  values[3] = 6;
  values[7] = 3;
  values[11] = 6;
  values[17] = 1;
  values[23] = 3;
  t.spots = GridSpots(o, values);
  const Point walls[10] = {{70, 10},   {250, 10},  {130, 70},  {190, 120}, {100, 170},
                           {280, 160}, {150, 230}, {230, 250}, {80, 290},  {270, 300}};
  for (int i = 0; i < 10; ++i) {
    t.blockers.push_back(WallPiece(Point{o.x + walls[i].x, o.y + walls[i].y}, i % 4));
  }
  const Point pucks[4] = {{120, 40}, {210, 150}, {300, 230}, {160, 300}};
  for (const Point& p : pucks)
    t.pucks.push_back(PuckSquare(Point{o.x + p.x, o.y + p.y}));
  t.launchZone = LaunchZoneAt(o);
  t.readyPos = Point{o.x + 195, o.y + 359};
  return t;
}

TestTable DenseTable() {
  const Point o{120, 180};
  TestTable t;
  std::array<int, 30> values{};
  const int cycle[4] = {10, 6, 3, 1};
  // (i * 7) % 4 yields 0, 3, 2, 1 in turn, so cell values repeat 10, 1, 3, 6 and every cell
  // scores.
  for (int i = 0; i < 30; ++i)
    values[i] = cycle[(i * 7) % 4];
  t.spots = GridSpots(o, values);
  // The fixed seed 7 keeps the walls and pucks the same on every run.
  std::mt19937 random(7);
  for (int i = 0; i < 40; ++i)
    t.blockers.push_back(WallPiece(TablePoint(random, o), i % 4));
  for (int i = 0; i < 10; ++i)
    t.pucks.push_back(PuckSquare(TablePoint(random, o)));
  t.launchZone = LaunchZoneAt(o);
  t.readyPos = Point{o.x + 195, o.y + 359};
  return t;
}

TestTable RandomTable(std::mt19937& random) {
  TestTable t;
  // Origins near the window's edges too: release points then reach negative x.
  Point o{Chance(random, 15) ? Uniform(random, -60, 10) : Uniform(random, 0, 500),
          Chance(random, 10) ? Uniform(random, 40, 70) : Uniform(random, 60, 400)};
  // Now and then a game far out on a very large desktop: just inside the
  // coordinates where the fast search solves for release points, and beyond.
  if (Chance(random, 3)) o.x += 3400;
  // Both shifts can apply, which moves o.x by up to 7400.
  if (Chance(random, 3)) o.x += 4000;
  t.launchZone = LaunchZoneAt(o);
  // Layout kind 2 for 30% of tables, kind 3 for the rest.
  t.layoutKind = Chance(random, 30) ? 2 : 3;
  const int ly = LaunchLineY(t.launchZone);
  const int values[5] = {0, 1, 3, 6, 10};

  if (Chance(random, 60)) {
    // Grid spots: a few scoring cells (layout kind 2 searches the first five
    // records whatever their value).
    std::array<int, 30> cells{};
    // From 0 to 3 scoring cells; a repeated index overwrites the earlier one, so fewer cells may
    // score.
    const int scoring = Uniform(random, 0, 3);
    for (int i = 0; i < scoring; ++i)
      cells[Uniform(random, 0, 29)] = values[Uniform(random, 1, 4)];
    t.spots = GridSpots(o, cells);
  } else {
    // Free spots, edge positions included: on the launch line, below it,
    // straight above the ends of the grab range, beside the launch zone.
    const int count = Uniform(random, 0, 8);
    for (int i = 0; i < count; ++i) {
      Point c = TablePoint(random, o);
      // Cases 4..7, half of the draws, keep the plain table point.
      switch (Uniform(random, 0, 7)) {
        case 0:
          c.y = ly - Uniform(random, -3, 3);
          break;
        case 1:
          c.x = t.launchZone.left + 15 + Uniform(random, -2, 2);
          break;
        case 2:
          c.x = t.launchZone.right - 16 + Uniform(random, -2, 2);
          break;
        case 3:
          c.x = Uniform(random, t.launchZone.left - 200, t.launchZone.right + 200);
          c.y = Uniform(random, ly - 500, ly + 60);
          break;
        default:
          break;
      }
      const int w = Uniform(random, 0, 57);
      const int h = Uniform(random, 0, 57);
      // Width w starting at c.x - w / 2: with w = 5 the rect runs from c.x - 2 to c.x + 3. A w or
      // h of 0 gives a flat rect.
      const Rect rect{c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h};
      t.spots.emplace_back(values[Uniform(random, 0, 4)], rect, RectCenter(rect));
    }
  }

  const int blockers = Uniform(random, 0, 25);
  for (int i = 0; i < blockers; ++i) {
    if (Chance(random, 80)) {
      t.blockers.push_back(WallPiece(TablePoint(random, o), Uniform(random, 0, 3)));
    } else {
      // Odd rectangles: thin, single points, inverted, large.
      const Point p = TablePoint(random, o);
      t.blockers.push_back(
          Rect{p.x, p.y, p.x + Uniform(random, -5, 120), p.y + Uniform(random, -5, 80)});
    }
  }
  const int pucks = Uniform(random, 0, 10);
  for (int i = 0; i < pucks; ++i)
    t.pucks.push_back(PuckSquare(TablePoint(random, o)));

  // For 5% of tables the ready puck is absent; otherwise it lies on the launch line between o.x +
  // 60 and o.x + 330.
  t.readyPos = Chance(random, 5) ? kAbsentPoint : Point{o.x + Uniform(random, 60, 330), ly};
  return t;
}

}  // namespace corvane::test
