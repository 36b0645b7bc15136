// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Table.h"

#include <string>

#include "standin/Font.h"
#include "standin/Paint.h"

namespace corvane::standin {

// Column k steps 60 pixels right and row r steps 59 down, so neighbouring cells leave a 3-pixel
// gap across and a 2-pixel gap down; with o = (100, 80), cell (1, 2) is {208, 142, 265, 199}.
Rect CellRect(Point o, int k, int r) {
  return {o.x + 48 + 60 * k, o.y - 56 + 59 * r, o.x + 105 + 60 * k, o.y + 1 + 59 * r};
}

// The top edge equals row 0's top in CellRect, and the bottom edge o.y + 331 is the top edge of
// LaunchZoneAt, so the two areas stack with no gap.
Rect TableArea(Point o) {
  return {o.x + 53, o.y - 56, o.x + 340, o.y + 331};
}

// A band 56 pixels tall directly below TableArea, inset by one more pixel on the left and two on
// the right.
Rect LaunchZoneAt(Point o) {
  return {o.x + 52, o.y + 331, o.x + 338, o.y + 387};
}

// For a cell of CellRect's size (x2 − x1 = 57), bush and tree cover 53 × 53, sun and crystal 40 ×
// 40 shifted toward the top-left, and ice 54 × 51 anchored at the cell's corner; kNone gives an
// empty Rect.
Rect BlockRect(Block b, const Rect& c) {
  switch (b) {
    case Block::kBush:
    case Block::kTree:
      return {c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2};
    case Block::kSun:
    case Block::kCrystal:
      return {c.x1 + 7, c.y1 + 7, c.x2 - 10, c.y2 - 10};
    case Block::kIce:
      return {c.x1, c.y1, c.x2 - 3, c.y2 - 6};
    case Block::kNone:
      break;
  }
  return {};
}

// Only bush and tree are rounded; DrawCell passes this same radius to RoundRect, so the drawn
// corner and this value stay in step.
int BlockCorner(Block b) {
  switch (b) {
    case Block::kBush:
      return 10;
    case Block::kTree:
      return 12;
    default:
      return 0;
  }
}

// Each entry is id, drawn width and height, then the left, top, right and bottom offsets of the
// reader's rectangle from the drawn centre, then the bumper flag; the list holds one entry per id.
const std::vector<PieceSpec>& PieceSpecs() {
  static const std::vector<PieceSpec> specs = {
      {187, 10, 10, -6, -6, 6, 6, false},     {188, 7, 48, -6, -27, 6, 27, false},
      {201, 7, 51, -6, -31, 6, 29, false},    {206, 8, 45, -6, -33, 6, 29, false},
      {223, 7, 44, -6, -27, 6, 26, false},    {207, 8, 45, -6, -24, 6, 33, false},
      {196, 42, 6, -24, -7, 24, 6, false},    {197, 46, 5, -27, -6, 27, 6, false},
      {208, 53, 7, -30, -6, 30, 6, false},    {202, 44, 8, -27, -6, 27, 6, false},
      {224, 45, 8, -29, -6, 31, 6, false},    {203, 42, 8, -30, -6, 27, 6, false},
      {205, 47, 8, -30, -6, 30, 6, false},    {204, 42, 8, -22, -6, 30, 6, false},
      {213, 35, 8, -22, -6, 30, 6, false},    {189, 17, 17, -32, -33, 12, 13, false},
      {190, 18, 18, -14, -13, 32, 32, false}, {191, 11, 11, -25, -20, 20, 28, true},
      {194, 15, 17, -32, -13, 14, 32, false}, {199, 8, 39, -6, -27, 6, 27, false},
      {219, 7, 46, -6, -29, 6, 29, false},    {200, 18, 16, -12, -35, 32, 11, false},
  };
  return specs;
}

// Linear search returning the first entry with the id, or nullptr for an unknown id; the pointer
// refers into a function-local static and stays valid for the rest of the program.
const PieceSpec* FindPiece(int id) {
  for (const PieceSpec& s : PieceSpecs())
    if (s.id == id) return &s;
  return nullptr;
}

// An id with no spec yields an empty Rect rather than failing.
Rect Piece::Drawn() const {
  const PieceSpec* s = FindPiece(id);
  return s ? RectAt(topLeft.x, topLeft.y, s->w, s->h) : Rect{};
}

// The offsets are applied to the drawn centre, not the top-left corner: if that centre is c, piece
// 188 reports {c.x − 6, c.y − 27, c.x + 6, c.y + 27}.
Rect Piece::Reader() const {
  const PieceSpec* s = FindPiece(id);
  if (!s) return {};
  const Point c = Drawn().Center();
  return {c.x + s->dl, c.y + s->dt, c.x + s->dr, c.y + s->db};
}

// ---- Sprites -------------------------------------------------------------------

namespace {

// Bars are thin in one direction, so both sides of at least 10 pixels mark a post; bumper 191 (11
// × 11) would also pass, which is why DrawPiece tests the bumper flag first.
bool IsPost(const PieceSpec& s) {
  return s.w >= 10 && s.h >= 10;
}

void DrawBar(Bitmap& bmp, const PieceSpec& s, int x, int y, const Palette& c) {
  const Rect r = RectAt(x, y, s.w, s.h);
  Fill(bmp, r, c.wallBody);
  Frame(bmp, r, c.wallEdge);
  // Two studs whose places depend on the piece, so that pieces of one size
  // still differ.
  const bool vertical = s.h > s.w;
  const int length = vertical ? s.h : s.w;
  const int thick = vertical ? s.w : s.h;
  // a falls in 3 … length − 6, which needs length > 8; every bar spec is at least 35 long. For id
  // 188 (length 48), a = 3 + 1316 % 40 = 39 and b = 48 − 5 − 564 % 4 = 43.
  const int a = 3 + (s.id * 7) % (length - 8);
  const int b = length - 5 - (s.id * 3) % 4;
  // Centres the 2-pixel stud across the thickness: thick 7 gives t = 2, so the stud covers pixels
  // 2 and 3.
  const int t = thick / 2 - 1;
  for (int pos : {a, b}) {
    for (int d = 0; d < 2; ++d)
      for (int e = 0; e < 2; ++e) {
        if (vertical)
          Put(bmp, x + t + e, y + pos + d, c.wallStud);
        else
          Put(bmp, x + pos + d, y + t + e, c.wallStud);
      }
  }
}

// The post is a filled body with an outer edge and a second frame inset 2 pixels, then a diagonal
// and one 2 × 2 stud.
void DrawPost(Bitmap& bmp, const PieceSpec& s, int x, int y, const Palette& c) {
  const Rect r = RectAt(x, y, s.w, s.h);
  Fill(bmp, r, c.postBody);
  Frame(bmp, r, c.wallEdge);
  Frame(bmp, {r.x1 + 2, r.y1 + 2, r.x2 - 2, r.y2 - 2}, c.wallBody);
  // A diagonal whose direction and stud mark the corner the piece closes.
  const int n = std::min(s.w, s.h) - 6;
  const bool down = s.id == 189 || s.id == 190 || s.id == 187;
  for (int i = 0; i < n; ++i)
    Put(bmp, x + 3 + i, down ? y + 3 + i : y + s.h - 4 - i, c.wallStud);
  // The stud sits on the right for 189 and 194 and at the bottom for 189 and 200, so each id marks
  // a different corner.
  const int sx = (s.id == 189 || s.id == 194) ? x + s.w - 5 : x + 3;
  const int sy = (s.id == 189 || s.id == 200) ? y + s.h - 5 : y + 3;
  Fill(bmp, RectAt(sx, sy, 2, 2), c.wallEdge);
}

// Every bumper first clears its 11 × 11 square to the surround colour; the second look returns
// early with a rounded square, otherwise the core disc is drawn after the ring disc so it paints
// over the ring's middle, both centred at (x + 5, y + 5).
void DrawBumper(Bitmap& bmp, int x, int y, Look look) {
  const Palette& c = PaletteOf(look);
  Fill(bmp, RectAt(x, y, 11, 11), c.bumperSurround);
  if (look == Look::kSecond) {
    // A rounded square with a dark core.
    RoundRect(bmp, RectAt(x + 1, y + 1, 9, 9), 2, c.bumperRing, c.bumperRing, 0);
    Fill(bmp, RectAt(x + 4, y + 4, 3, 3), c.bumperCore);
    return;
  }
  Disc(bmp, x + 5, y + 5, 30, c.bumperRing);
  Disc(bmp, x + 5, y + 5, 8, c.bumperCore);
}

}  // namespace

// Unknown ids draw nothing; the bumper flag is tested before IsPost because the bumper's size
// would otherwise pick the post drawing.
void DrawPiece(Bitmap& bmp, int id, int x, int y, Look look) {
  const PieceSpec* s = FindPiece(id);
  if (!s) return;
  if (s->bumper)
    DrawBumper(bmp, x, y, look);
  else if (IsPost(*s))
    DrawPost(bmp, *s, x, y, PaletteOf(look));
  else
    DrawBar(bmp, *s, x, y, PaletteOf(look));
}

// Drawing order matters: grid frame, then the value face inset 4 pixels, then the blocker on top,
// so a blocked cell hides its value.
void DrawCell(Bitmap& bmp, const Rect& c, int value, Block block, Look look) {
  const Palette& pal = PaletteOf(look);
  Frame(bmp, c, pal.gridLine);
  const Rect face{c.x1 + 4, c.y1 + 4, c.x2 - 4, c.y2 - 4};
  CellColours colours{};
  // Values other than 10, 6, 3 and 1 keep value-initialised colours; they are drawn only if
  // positive.
  switch (value) {
    case 10:
      colours = pal.cell10;
      break;
    case 6:
      colours = pal.cell6;
      break;
    case 3:
      colours = pal.cell3;
      break;
    case 1:
      colours = pal.cell1;
      break;
    default:
      break;
  }
  if (value > 0) {
    RoundRect(bmp, face, pal.cellCorner, colours.fill, colours.border, 2);
    const std::string text = std::to_string(value);
    const int w = TextWidth(text, 2);
    // Centres the text horizontally using its measured width at scale 2; the vertical position is
    // a fixed 7 pixels above the face centre.
    DrawText(bmp, face.Center().x - w / 2, face.Center().y - 7, text, colours.ink, 2);
  }
  const Rect b = BlockRect(block, c);
  switch (block) {
    case Block::kBush: {
      RoundRect(bmp, b, BlockCorner(block), pal.bushFill, pal.bushBorder, 2);
      const Point m = b.Center();
      // One leaf disc at the centre and four at (±10, ±8) from it.
      for (Point d : {Point{0, 0}, Point{-10, -8}, Point{10, -8}, Point{-10, 8}, Point{10, 8}})
        Disc(bmp, m.x + d.x, m.y + d.y, 6, pal.bushLeaves);
      break;
    }
    case Block::kSun:
      Fill(bmp, b, pal.sunFill);
      Frame(bmp, b, pal.sunFrame, 2);
      break;
    case Block::kIce: {
      Fill(bmp, b, pal.iceFill);
      const Pixel crack = pal.iceCrack;
      Frame(bmp, b, crack);
      // Three crack segments meeting at (x1 + 20, y1 + 22) inside the ice rectangle.
      Line(bmp, b.x1 + 6, b.y1 + 9, b.x1 + 20, b.y1 + 22, crack);
      Line(bmp, b.x1 + 20, b.y1 + 22, b.x1 + 16, b.y1 + 38, crack);
      Line(bmp, b.x1 + 20, b.y1 + 22, b.x2 - 8, b.y1 + 30, crack);
      break;
    }
    case Block::kCrystal: {
      Fill(bmp, b, pal.crystalFill);
      const Pixel edge = pal.crystalEdge;
      Frame(bmp, b, edge, 2);
      // Two corner-to-corner lines form an X, inset 2 pixels to stay inside the 2-pixel frame.
      Line(bmp, b.x1 + 2, b.y1 + 2, b.x2 - 2, b.y2 - 2, edge);
      Line(bmp, b.x2 - 2, b.y1 + 2, b.x1 + 2, b.y2 - 2, edge);
      break;
    }
    case Block::kTree: {
      RoundRect(bmp, b, BlockCorner(block), pal.treeFill, pal.treeBorder, 2);
      const Point m = b.Center();
      Fill(bmp, {m.x - 4, m.y - 7, m.x + 3, m.y + 7}, pal.treeTrunk);
      break;
    }
    case Block::kNone:
      break;
  }
}

// Scans the 19 × 19 square around the centre and keeps pixels with dx² + dy² ≤ kPuckRadius2; e.g.
// (8, 3) gives 73 and is drawn, (9, 4) gives 97 and is skipped.
void DrawPuck(Bitmap& bmp, int cx, int cy, bool red, Look look) {
  const PuckColours& c = red ? PaletteOf(look).redPuck : PaletteOf(look).bluePuck;
  for (int dy = -9; dy <= 9; ++dy)
    for (int dx = -9; dx <= 9; ++dx) {
      const int d2 = dx * dx + dy * dy;
      if (d2 > kPuckRadius2) continue;
      Pixel p = c.face;
      // Bands by d2: 65–90 rim, 31–64 face, 13–30 ring, 3–12 face again (the initial value), 0–2
      // centre; (8, 3) with d2 = 73 is rim, (2, 2) with d2 = 8 is face.
      if (d2 > 64)
        p = c.rim;
      else if (d2 > 30)
        p = c.face;
      else if (d2 > 12)
        p = c.ring;
      else if (d2 <= 2)
        p = c.centre;
      // Three shine pixels on a diagonal up-left of centre are set after the band choice, so they
      // override it.
      if ((dx == -4 && dy == -6) || (dx == -5 && dy == -5) || (dx == -6 && dy == -4)) p = c.shine;
      Put(bmp, cx + dx, cy + dy, p);
    }
}

const std::array<PuckWindow, 10>& PuckWindows() {
  static const std::array<PuckWindow, 10> windows = {{
      {179, 0, 0, false},
      {180, -1, -1, false},
      {181, 1, -1, false},
      {185, -1, 1, false},
      {184, 1, 1, false},
      {192, 0, 0, true},
      {182, -1, -1, true},
      {183, 1, -1, true},
      {186, -1, 1, true},
      {193, 1, 1, true},
  }};
  return windows;
}

// ---- Levels ------------------------------------------------------------------------

namespace {

using Values = std::array<int, 30>;

// Blocks are indexed row-major over 5 columns (index 22 is row 4, column 2); every other cell
// stays kNone. Pieces are moved by (o.x − 100, o.y − 80), so with origin (160, 110) a piece
// written at (203, 30) lands at (263, 60).
Level Build(const Values& v, std::vector<std::pair<int, Block>> blocks, std::vector<Piece> pieces,
            Point o) {
  Level l;
  l.values = v;
  l.blocks.fill(Block::kNone);
  for (auto [i, b] : blocks)
    l.blocks[i] = b;
  // Piece positions are written for the origin (100, 80).
  for (Piece& p : pieces)
    p.topLeft = {p.topLeft.x + o.x - 100, p.topLeft.y + o.y - 80};
  l.pieces = std::move(pieces);
  return l;
}

}  // namespace

int LevelCount() {
  return 5;
}

// The index wraps modulo LevelCount(), so 7 deals level 2; a negative index leaves a negative
// remainder and falls to the default case, level 3.
Level MakeLevel(int index, Point o) {
  switch (index % LevelCount()) {
    case 0:
      // Every wall piece once and one bumper: the level the templates are cut from.
      return Build({1, 0, 10, 0, 1,  //
                    0, 6, 0,  6, 0,  //
                    3, 0, 3,  0, 3,  //
                    0, 0, 6,  0, 0,  //
                    0, 3, 0,  3, 0,  //
                    0, 0, 0,  0, 0},
                   {{5, Block::kBush},
                    {11, Block::kIce},
                    {22, Block::kSun},
                    {28, Block::kCrystal},
                    {25, Block::kTree}},
                   {{188, {203, 30}},  {201, {263, 145}}, {206, {323, 30}},  {223, {383, 150}},
                    {207, {203, 210}}, {199, {323, 270}}, {219, {383, 268}}, {196, {155, 139}},
                    {197, {275, 80}},  {208, {213, 197}}, {202, {335, 197}}, {224, {395, 78}},
                    {203, {155, 255}}, {205, {273, 255}}, {204, {215, 314}}, {213, {395, 314}},
                    {187, {290, 120}}, {189, {250, 90}},  {190, {340, 95}},  {194, {160, 200}},
                    {200, {400, 220}}, {191, {340, 280}}},
                   o);
    case 1:
      // An open table with two bumpers and a few walls.
      return Build({0, 1, 0,  1, 0,  //
                    3, 0, 10, 0, 3,  //
                    0, 6, 0,  6, 0,  //
                    0, 0, 3,  0, 0,  //
                    0, 0, 0,  0, 0,  //
                    0, 0, 0,  0, 0},
                   {},
                   {{188, {263, 100}},
                    {188, {323, 100}},
                    {208, {240, 255}},
                    {191, {200, 230}},
                    {191, {390, 230}}},
                   o);
    case 2:
      // Blocked cells of every kind guard the best cells.
      return Build({1, 0,  0, 0,  1,  //
                    0, 10, 0, 10, 0,  //
                    0, 0,  6, 0,  0,  //
                    3, 0,  0, 0,  3,  //
                    0, 0,  0, 0,  0,  //
                    0, 0,  0, 0,  0},
                   {{11, Block::kSun},
                    {13, Block::kCrystal},
                    {16, Block::kIce},
                    {18, Block::kBush},
                    {22, Block::kTree}},
                   {{197, {276, 257}}, {190, {160, 200}}}, o);
    case 4:
      // Two posts split the middle.
      return Build({0, 3,  1, 3,  0,  //
                    6, 0,  0, 0,  6,  //
                    0, 10, 0, 10, 0,  //
                    0, 0,  3, 0,  0,  //
                    0, 0,  0, 0,  0,  //
                    0, 0,  0, 0,  0},
                   {{7, Block::kTree}},
                   {{199, {263, 200}}, {219, {323, 200}}, {205, {215, 136}}, {191, {295, 290}}}, o);
    case 3:
    default:
      // A field of bumpers.
      return Build({0, 0,  1, 0,  0,  //
                    0, 10, 0, 10, 0,  //
                    6, 0,  3, 0,  6,  //
                    0, 0,  0, 0,  0,  //
                    0, 0,  0, 0,  0,  //
                    0, 0,  0, 0,  0},
                   {{7, Block::kIce}},
                   {{191, {200, 160}},
                    {191, {260, 200}},
                    {191, {320, 160}},
                    {191, {380, 200}},
                    {191, {290, 250}},
                    {213, {160, 140}},
                    {213, {395, 140}}},
                   o);
  }
}

// Values only: no blocked cells and no walls or bumpers.
Level PracticeLevel(Point o) {
  return Build({0, 0, 0,  0, 0,  //
                0, 3, 10, 3, 0,  //
                0, 6, 0,  6, 0,  //
                1, 0, 3,  0, 1,  //
                0, 0, 0,  0, 0,  //
                0, 0, 0,  0, 0},
               {}, {}, o);
}

}  // namespace corvane::standin
