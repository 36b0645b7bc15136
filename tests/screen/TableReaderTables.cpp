// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/TableReaderTables.h"

#include <algorithm>

#include "pixels/Templates.h"
#include "screen/TableReader.h"

namespace corvane::testing {
namespace {

// Every puck picture is 11 by 11 pixels.
constexpr int kPuckSize = 11;

// The generator is seeded from the id, so a given id draws the same picture every run.
Bitmap RandomPicture(int id, int w, int h) {
  std::mt19937 rng(static_cast<std::uint32_t>(id) * 7919u);
  std::uniform_int_distribution<int> channel(0, 255);
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Set(x, y, MakePixel(channel(rng), channel(rng), channel(rng)));
  return b;
}

// Each channel moves by shift and is clamped: (250, 10, 100) shifted by 20 becomes (255, 30, 120).
Pixel Shifted(Pixel p, int shift) {
  auto c = [shift](int v) { return std::clamp(v + shift, 0, 255); };
  return MakePixel(c(PixelRed(p)), c(PixelGreen(p)), c(PixelBlue(p)));
}

// r, g, b and tolerance are the arguments one colour probe uses. The list holds the four value
// colours and then the blocked-cell colours, in the same order.
struct CellColour {
  int r, g, b, tolerance;
};
// The value and blocked-cell probe colours.
constexpr CellColour kCellColours[] = {
    {191, 220, 192, 2}, {49, 161, 198, 10}, {218, 236, 40, 10}, {48, 51, 32, 5},
    {75, 81, 45, 6},    {116, 144, 119, 4}, {129, 179, 126, 4}, {252, 251, 83, 5},
    {193, 220, 247, 1}, {146, 255, 249, 2}, {192, 150, 78, 5},  {58, 184, 51, 7},
};

}  // namespace

// Template 223 is solid (0, 255, 0), the same green the rings below use. The overrides point into
// pictures_, so this object must outlive every search that uses them.
TableReaderTemplates::TableReaderTemplates() {
  for (const BlockerTemplate& t : BlockerTemplates()) {
    pictures_[t.id] = t.id == 223 ? Bitmap(t.width, t.height, MakePixel(0, 255, 0))
                                  : RandomPicture(t.id, t.width, t.height);
  }
  for (int id : PuckTemplateIds())
    pictures_[id] = RandomPicture(id, kPuckSize, kPuckSize);
  for (auto& [id, picture] : pictures_)
    SetTemplateOverride(id, &picture);
}

TableReaderTemplates::~TableReaderTemplates() {
  ClearTemplateOverrides();
}

// Pixels falling outside the surface are skipped, so pieces may hang over its edges.
void TableReaderTemplates::Draw(Bitmap& surface, int id, int x, int y, int shift) const {
  const Bitmap& picture = pictures_.at(id);
  for (int j = 0; j < picture.Height(); ++j) {
    for (int i = 0; i < picture.Width(); ++i) {
      if (surface.Contains(x + i, y + j))
        surface.Set(x + i, y + j, Shifted(picture.At(i, j), shift));
    }
  }
}

void PaintRandomTable(Bitmap& snapshot, Point o, const TableReaderTemplates& templates,
                      std::mt19937& rng) {
  auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  snapshot.Fill(kTableSurface);
  const Rect area = TableAreaRect(o);

  // Cell colours: a few pixels each, near the probe's bounds, anywhere near
  // the grid (edges included).
  const int blobs = uniform(0, 80);
  // off reaches one past the tolerance on each side, so some blobs fall just outside a probe. Red
  // moves by off, blue by -off/2, green stays. With tolerance 2 and off 3, red is 3 away and so
  // fails that probe.
  for (int n = 0; n < blobs; ++n) {
    const CellColour& c = kCellColours[uniform(0, 11)];
    const int off = uniform(-c.tolerance - 1, c.tolerance + 1);
    const Pixel p = MakePixel(std::clamp(c.r + off, 0, 255), std::clamp(c.g, 0, 255),
                              std::clamp(c.b - off / 2, 0, 255));
    // The x range 40..350 and the y range -60..300 around the origin reach a little past the
    // grid's edges.
    const int x = o.x + uniform(40, 350);
    const int y = o.y + uniform(-60, 300);
    // Up to four pixels fill a 2 by 2 block in the order (x, y), (x+1, y), (x, y+1), (x+1, y+1),
    // and fewer than three cannot satisfy a probe.
    const int count = uniform(1, 4);
    for (int i = 0; i < count; ++i) {
      const int px = x + (i % 2), py = y + i / 2;
      if (snapshot.Contains(px, py)) snapshot.Set(px, py, p);
    }
  }

  // Walls, bumpers and pucks, some shifted in colour, some twice.
  const auto walls = BlockerTemplates();
  // Three times in four the shift stays within 26, straddling the usual tolerance of 25. Otherwise
  // it reaches 130. One piece in five is also drawn again unshifted nearby, possibly overlapping
  // the first.
  const int pieces = uniform(0, 14);
  for (int n = 0; n < pieces; ++n) {
    const BlockerTemplate& t = walls[static_cast<std::size_t>(uniform(0, 21))];
    const int shift = uniform(0, 3) == 0 ? uniform(-130, 130) : uniform(-26, 26);
    const int x = area.left + uniform(-5, 290 - t.width);
    const int y = area.top + uniform(-5, 390 - t.height);
    templates.Draw(snapshot, t.id, x, y, shift);
    if (uniform(0, 4) == 0)
      templates.Draw(snapshot, t.id, x + uniform(-20, 20), y + uniform(-20, 20), 0);
  }
  const auto pucks = PuckTemplateIds();
  // One puck in six is drawn with its colours shifted by 1.
  const int puckCount = uniform(0, 8);
  for (int n = 0; n < puckCount; ++n) {
    const int id = pucks[static_cast<std::size_t>(uniform(0, 9))];
    templates.Draw(snapshot, id, area.left + uniform(-3, 280), area.top + uniform(-3, 380),
                   uniform(0, 5) == 0 ? 1 : 0);
  }

  // Green rings like the reader's own marks.
  const int rings = uniform(0, 4);
  // Each ring is the eight pixels around (x, y), and the centre is left as it was.
  for (int n = 0; n < rings; ++n) {
    const int x = area.left + uniform(0, 287), y = area.top + uniform(0, 387);
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i)
        if ((i || j) && snapshot.Contains(x + i, y + j))
          snapshot.Set(x + i, y + j, MakePixel(0, 255, 0));
  }
}

// The same fixed table is painted every call. Cell colours cycle with period 6 over the 30 cells:
// cell r=1, k=1 gives index 6 % 6 = 0, the first value colour. A null entry leaves the cell bare.
void PaintKind3Table(Bitmap& snapshot, Point o, const TableReaderTemplates& templates) {
  snapshot.Fill(kTableSurface);
  const Rect area = TableAreaRect(o);
  // Cells: a pattern of values and a few blocked cells, 40 pixels of colour each.
  const CellColour* kinds[] = {&kCellColours[0], &kCellColours[1], &kCellColours[2],
                               nullptr,          &kCellColours[7], &kCellColours[9]};
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < 5; ++k) {
      const CellColour* c = kinds[(r * 5 + k) % 6];
      if (c == nullptr) continue;
      const int x0 = o.x + 48 + 60 * k + 20, y0 = o.y - 56 + 59 * r + 20;
      snapshot.FillRect(x0, y0, 8, 5, MakePixel(c->r, c->g, c->b));
    }
  }
  // Walls along the sides and across, corners, bumpers.
  templates.Draw(snapshot, 188, area.left + 2, area.top + 40);
  templates.Draw(snapshot, 188, area.right - 9, area.top + 40);
  templates.Draw(snapshot, 201, area.left + 2, area.top + 150);
  templates.Draw(snapshot, 206, area.right - 10, area.top + 150);
  templates.Draw(snapshot, 196, area.left + 60, area.top + 3);
  templates.Draw(snapshot, 208, area.left + 150, area.top + 3);
  templates.Draw(snapshot, 202, area.left + 100, area.top + 200);
  templates.Draw(snapshot, 189, area.left + 1, area.top + 1);
  templates.Draw(snapshot, 190, area.right - 18, area.top + 1);
  templates.Draw(snapshot, 191, area.left + 140, area.top + 120);
  templates.Draw(snapshot, 191, area.left + 200, area.top + 260);
  templates.Draw(snapshot, 199, area.left + 240, area.top + 300);
  // Eight pucks.
  const auto pucks = PuckTemplateIds();
  // The pucks go down a diagonal, 28 pixels right and 37 down each.
  for (int n = 0; n < 8; ++n) {
    templates.Draw(snapshot, pucks[static_cast<std::size_t>(n % 10)], area.left + 20 + 28 * n,
                   area.top + 60 + 37 * n);
  }
}

}  // namespace corvane::testing
