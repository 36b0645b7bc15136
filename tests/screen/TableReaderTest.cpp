// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/TableReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pixels/Capture.h"
#include "pixels/Outline.h"
#include "pixels/ResumableTemplateScan.h"
#include "pixels/TemplateSearch.h"
#include "pixels/Templates.h"
#include "platform/virtual/VirtualDesktop.h"
#include "screen/TableReaderOracle.h"
#include "screen/TableReaderTables.h"

namespace corvane {
namespace {

using testing::kTableSurface;
using testing::TableReaderTemplates;

// Any window but the desktop reads WindowSnapshot.
constexpr WindowId kGame = 4242;

// A plain RGB triple, so the test tables can list colours as literals and turn them into pixels
// only when painting.
struct Colour {
  int r, g, b;
};

// Each test installs a virtual desktop through PlatformScope; desktop_ is declared before scope_,
// so it is built first. The constructor clears the table model and gives the snapshot a 460x480
// plain surface. The destructor empties both again, so no snapshot or record leaks into the next
// test.
class TableReaderTest : public ::testing::Test {
 protected:
  TableReaderTest() : scope_(desktop_) {
    ResetTableModel();
    WindowSnapshot = Bitmap(460, 480, kTableSurface);
  }
  ~TableReaderTest() override {
    WindowSnapshot = Bitmap();
    ResetTableModel();
  }

  // Cell (k, r): (x0, y0, x1, y1).
  Rect Cell(int k, int r) const {
    // Cells are 57 wide and 57 high on a pitch of 60 across and 59 down. With the origin at (40,
    // 70), Cell(0, 0) is (88, 14, 145, 71) and Cell(2, 3) is (208, 191, 265, 248).
    return {o_.x + 48 + 60 * k, o_.y - 56 + 59 * r, o_.x + 105 + 60 * k, o_.y + 1 + 59 * r};
  }
  // `n` pixels of the colour in a row from (x, y), or in a column when `down`.
  void Dot(int x, int y, Colour c, int n = 3, bool down = false) {
    // This paints the same colour at each of the `n` steps, moving right along x, or down along y
    // when `down` is set.
    for (int i = 0; i < n; ++i)
      WindowSnapshot.Set(down ? x : x + i, down ? y + i : y, MakePixel(c.r, c.g, c.b));
  }
  int ValueOf(int k, int r) const {
    // Every cell record is followed by four corner records when its value is above 0.
    int cell = 0;
    // The step is 5 after a record whose value is above 0 (the cell plus its four corners) and 1
    // otherwise. Cells therefore count up in row-major order even when corners are mixed in. If
    // only cell (1, 0) is valued, cell (2, 0) sits at record 6.
    for (std::size_t i = 0; i<TableSpots.size(); i += TableSpots[i].value> 0 ? 5 : 1) {
      if (cell++ == r * 5 + k) return TableSpots[i].value;
    }
    // This failure does not stop the test. The -1 it returns also makes the caller's comparison
    // fail.
    ADD_FAILURE() << "no record for cell " << k << "," << r;
    return -1;
  }

  VirtualDesktop desktop_{800, 600};
  PlatformScope scope_;
  Point o_{40, 70};
};

// Ten, six and three each need one of these colours. A value of one needs both kOneA and kOneB in
// the same cell.
constexpr Colour kTen{191, 220, 192};
constexpr Colour kSix{49, 161, 198};
constexpr Colour kThree{218, 236, 40};
constexpr Colour kOneA{48, 51, 32};
constexpr Colour kOneB{75, 81, 45};

// ---- Cell pass: values ----------------------------------------------------------

struct ValueCase {
  std::string name;
  std::vector<Colour> colours;  // three pixels of each, inside the cell
  int dots = 3;
  int value;
};

// The cases set the precedence ten > six > three > one, the three-pixel minimum, and a tolerance
// per colour. Ten accepts a difference of 2 per channel, so (193, 218, 190) passes, but (194, 220,
// 192) is 3 off in red and fails.
TEST_F(TableReaderTest, CellValueRules) {
  const std::vector<ValueCase> cases = {
      {"plain", {}, 3, 0},
      {"ten", {kTen}, 3, 10},
      {"two pixels are too few", {kTen}, 2, 0},
      {"ten at tolerance 2", {{193, 218, 190}}, 3, 10},
      {"ten beyond tolerance 2", {{194, 220, 192}}, 3, 0},
      {"six", {kSix}, 3, 6},
      {"six at tolerance 10", {{59, 151, 208}}, 3, 6},
      {"six beyond tolerance 10", {{60, 161, 198}}, 3, 0},
      {"three", {kThree}, 3, 3},
      {"ten wins over six", {kSix, kTen}, 3, 10},
      {"six wins over three", {kThree, kSix}, 3, 6},
      {"one needs its first colour", {kOneB}, 3, 0},
      {"one needs its second colour", {kOneA}, 3, 0},
      {"one", {kOneA, kOneB}, 3, 1},
      {"one at tolerances 5 and 6", {{53, 46, 37}, {81, 75, 51}}, 3, 1},
      {"second colour of one beyond 6", {kOneA, {82, 81, 45}}, 3, 0},
      {"three wins over one", {kOneA, kOneB, kThree}, 3, 3},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One snapshot serves every case, so it is refilled here so that no dots are left over from
    // the case before.
    WindowSnapshot.Fill(kTableSurface);
    const Rect cell = Cell(2, 3);
    // Each colour is a separate row of pixels, 4 rows below the one before. All of them fall
    // inside the value rectangle of cell (2, 3).
    int y = cell.top + 10;
    for (const Colour& colour : c.colours) {
      Dot(cell.left + 20, y, colour, c.dots);
      y += 4;
    }
    CellPass(kGame, o_);
    EXPECT_EQ(ValueOf(2, 3), c.value);
  }
}

TEST_F(TableReaderTest, PlainTableGivesThirtyCellsWithoutCorners) {
  // A record left over from an earlier scan must be dropped. The count of exactly 30 shows that
  // CellPass rebuilds TableSpots rather than appending to it.
  TableSpots.push_back(mainType(3, {1, 2, 3, 4}, {2, 3}));  // left over from an earlier scan
  CellPass(kGame, o_);
  ASSERT_EQ(TableSpots.size(), 30u);
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < 5; ++k) {
      const mainType& spot =
          TableSpots[static_cast<std::size_t>(r) * 5 + static_cast<std::size_t>(k)];
      EXPECT_EQ(spot.value, 0);
      EXPECT_EQ(spot.rect, Cell(k, r));
      EXPECT_EQ(spot.center, RectCenter(Cell(k, r)));
    }
  }
  // A surface with no marks gives no blocked cells.
  EXPECT_TRUE(BlockerRects.empty());
}

TEST_F(TableReaderTest, ValuedCellIsFollowedByItsFourCorners) {
  const Rect c = Cell(1, 0);
  Dot(c.left + 20, c.top + 20, kSix);
  CellPass(kGame, o_);
  // There are 30 cell records plus the four corners of the single valued cell. The corners are
  // 20x20 at the top and 20x16 at the bottom, and each keeps the cell's value.
  ASSERT_EQ(TableSpots.size(), 34u);
  const std::vector<Rect> expected = {
      c,
      {c.left, c.top, c.left + 20, c.top + 20},
      {c.right - 20, c.top, c.right, c.top + 20},
      {c.left, c.bottom - 16, c.left + 20, c.bottom},
      {c.right - 20, c.bottom - 16, c.right, c.bottom},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Cell (1, 0) is record 1, because record 0 is cell (0, 0). Its corners therefore occupy
    // records 2 to 5, and the next cell starts at record 6.
    const mainType& spot = TableSpots[1 + i];
    EXPECT_EQ(spot.value, 6);
    EXPECT_EQ(spot.rect, expected[i]);
    EXPECT_EQ(spot.center, RectCenter(expected[i]));
  }
  EXPECT_EQ(TableSpots[6].rect, Cell(2, 0));
  EXPECT_EQ(TableSpots[6].value, 0);
}

// The value rectangle (x0a, y0a, x1a - 3, y1 - 3): a column of three pixels
// at x, or a row of three at y, counts only inside it.
struct EdgeCase {
  std::string name;
  int k, r;
  bool column;  // a column at x = edge + offset, else a row at y = edge + offset
  bool fromLeftOrTop;
  int offset;
  bool counted;
};

// The outer columns and the top row have narrower value rectangles than inner cells. In column 0 a
// mark counts from x0 + 7, in column 4 only up to x1 - 10, and in row 0 only from y0 + 3. Every
// cell ignores the last two rows and columns.
TEST_F(TableReaderTest, ValueRectangleEdges) {
  const std::vector<EdgeCase> cases = {
      {"column 0 starts at x0 + 7", 0, 2, true, true, 7, true},
      {"column 0 ignores x0 + 6", 0, 2, true, true, 6, false},
      {"inner column starts at x0", 2, 2, true, true, 0, true},
      {"inner column ends at x1 - 3", 2, 2, true, false, -3, true},
      {"inner column ignores x1 - 2", 2, 2, true, false, -2, false},
      {"column 4 ends at x1 - 10", 4, 2, true, false, -10, true},
      {"column 4 ignores x1 - 9", 4, 2, true, false, -9, false},
      {"row 0 starts at y0 + 3", 2, 0, false, true, 3, true},
      {"row 0 ignores y0 + 2", 2, 0, false, true, 2, false},
      {"inner row starts at y0", 2, 2, false, true, 0, true},
      {"rows end at y1 - 3", 2, 5, false, false, -3, true},
      {"rows ignore y1 - 2", 2, 5, false, false, -2, false},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSnapshot.Fill(kTableSurface);
    const Rect cell = Cell(c.k, c.r);
    if (c.column) {
      Dot((c.fromLeftOrTop ? cell.left : cell.right) + c.offset, cell.top + 20, kTen, 3, true);
    } else {
      Dot(cell.left + 20, (c.fromLeftOrTop ? cell.top : cell.bottom) + c.offset, kTen);
    }
    CellPass(kGame, o_);
    EXPECT_EQ(ValueOf(c.k, c.r), c.counted ? 10 : 0);
    // The shrunken value rectangle is used for probing only. The stored cell rectangle stays as
    // Cell() gives it.
    EXPECT_EQ(TableSpots[0].rect, Cell(0, 0));  // records keep the unadjusted cell
  }
}

// ---- Cell pass: blocked cells -----------------------------------------------------

struct BlockCase {
  std::string name;
  std::vector<Colour> colours;
  std::vector<int>
      rects;  // 0: (x0+2, y0+2, x1-2, y1-2), 1: (x0+7, y0+7, x1-10, y1-10), 2: (x0, y0, x1-3, y1-6)
};

// Each case puts its colours as rows 5 apart in cell (3, 4). The expected list names the shape
// index each probe appends. Probes that share a shape append it again rather than merging, and
// several hits come out in probe order, not in the order the colours were painted.
TEST_F(TableReaderTest, BlockedCellProbes) {
  const std::vector<BlockCase> cases = {
      {"bush", {{116, 144, 119}, {129, 179, 126}}, {0}},
      {"bush needs its second colour", {{116, 144, 119}}, {}},
      {"bush needs its first colour", {{129, 179, 126}}, {}},
      {"bush at tolerance 4", {{120, 140, 123}, {125, 183, 122}}, {0}},
      {"bush beyond tolerance 4", {{121, 144, 119}, {129, 179, 126}}, {}},
      {"probe 2", {{252, 251, 83}}, {1}},
      {"probe 3", {{193, 220, 247}}, {2}},
      {"probe 3 beyond tolerance 1", {{193, 220, 249}}, {}},
      {"probe 4", {{146, 255, 249}}, {1}},
      {"probe 5", {{192, 150, 78}, {58, 184, 51}}, {0}},
      {"probe 5 needs both", {{58, 184, 51}}, {}},
      {"probes 2 and 4 append the same rectangle twice", {{146, 255, 249}, {252, 251, 83}}, {1, 1}},
      {"in probe order",
       {{58, 184, 51}, {193, 220, 247}, {192, 150, 78}, {252, 251, 83}},
       {1, 2, 0}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSnapshot.Fill(kTableSurface);
    BlockerRects.clear();
    const Rect cell = Cell(3, 4);
    int y = cell.top + 12;
    for (const Colour& colour : c.colours) {
      Dot(cell.left + 15, y, colour);
      y += 5;
    }
    CellPass(kGame, o_);
    const Rect shapes[] = {{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2},
                           {cell.left + 7, cell.top + 7, cell.right - 10, cell.bottom - 10},
                           {cell.left, cell.top, cell.right - 3, cell.bottom - 6}};
    std::vector<Rect> expected;
    for (int i : c.rects)
      expected.push_back(shapes[i]);
    EXPECT_EQ(BlockerRects, expected);
    // A blocked cell still gets a record, and its value stays 0.
    EXPECT_EQ(ValueOf(3, 4), 0);
  }
}

// The inner rectangle (x0a + 7, y0a + 7, x1a - 7, y1 - 7).
TEST_F(TableReaderTest, BlockedCellProbesReadTheInnerRectangle) {
  // This reuses the probe 3 colour in a column of three pixels. Only where the column lands
  // decides whether one blocker rectangle appears.
  struct Case {
    std::string name;
    int k, r, dx, dy;  // column of three pixels at (x0 + dx or x1 + dx, y0 + dy)
    bool fromRight;
    bool counted;
  };
  const std::vector<Case> cases = {
      {"inner starts at x0 + 7", 2, 2, 7, 20, false, true},
      {"x0 + 6 is outside", 2, 2, 6, 20, false, false},
      {"column 0 starts at x0 + 14", 0, 2, 14, 20, false, true},
      {"column 0: x0 + 13 is outside", 0, 2, 13, 20, false, false},
      {"inner ends at x1 - 7", 2, 2, -7, 20, true, true},
      {"column 4 ends at x1 - 14", 4, 2, -14, 20, true, true},
      {"column 4: x1 - 13 is outside", 4, 2, -13, 20, true, false},
      {"row 0 starts at y0 + 10", 2, 0, 20, 10, false, true},
      {"row 0: y0 + 9 is outside", 2, 0, 20, 7, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSnapshot.Fill(kTableSurface);
    BlockerRects.clear();
    const Rect cell = Cell(c.k, c.r);
    Dot((c.fromRight ? cell.right : cell.left) + c.dx, cell.top + c.dy, {193, 220, 247}, 3, true);
    CellPass(kGame, o_);
    EXPECT_EQ(BlockerRects.size(), c.counted ? 1u : 0u);
  }
  // Below: y1 - 7 is the last row.
  for (const auto& [dy, counted] : {std::pair{-7, true}, std::pair{-6, false}}) {
    WindowSnapshot.Fill(kTableSurface);
    BlockerRects.clear();
    const Rect cell = Cell(1, 1);
    Dot(cell.left + 20, cell.bottom + dy, {193, 220, 247});
    CellPass(kGame, o_);
    EXPECT_EQ(BlockerRects.size(), counted ? 1u : 0u) << dy;
  }
}

// Unlike TableSpots, BlockerRects is not cleared by CellPass. The earlier rectangle stays first
// and the new one follows.
TEST_F(TableReaderTest, CellPassAppendsToBlockerRects) {
  BlockerRects = {{1, 2, 3, 4}};
  const Rect cell = Cell(0, 0);
  Dot(cell.left + 20, cell.top + 20, {252, 251, 83});
  CellPass(kGame, o_);
  EXPECT_EQ(BlockerRects,
            (std::vector<Rect>{{1, 2, 3, 4},
                               {cell.left + 7, cell.top + 7, cell.right - 10, cell.bottom - 10}}));
}

TEST_F(TableReaderTest, PixelsOutsideTheSnapshotAreNeverCounted) {
  // The snapshot ends inside column 3: column 4 and part of column 3 are off it.
  WindowSnapshot = Bitmap(o_.x + 48 + 60 * 3 + 30, 480, kTableSurface);
  const Rect c3 = Cell(3, 1);
  Dot(c3.left + 10, c3.top + 20, kTen);
  CellPass(kGame, o_);
  ASSERT_EQ(ValueOf(3, 1), 10);
  for (int r = 0; r < 6; ++r)
    EXPECT_EQ(ValueOf(4, r), 0);
  EXPECT_TRUE(BlockerRects.empty());

  // Nothing at all to read.
  WindowSnapshot = Bitmap();
  CellPass(kGame, o_);
  EXPECT_EQ(TableSpots.size(), 30u);
}

// ---- Blocker pass -------------------------------------------------------------------

class TemplatePassTest : public TableReaderTest {
 protected:
  // Window position of the match centre of template `id` drawn at (x, y).
  Point CentreOf(int id, int x, int y) const {
    // Integer halves are used, so a template 11 wide drawn at x = 100 centres at 105.
    return {x + templates_[id].Width() / 2, y + templates_[id].Height() / 2};
  }
  Rect BlockerRectAt(const BlockerTemplate& t, Point p) const {
    // The blocker's rectangle is measured from the match centre, using the template's own offsets.
    return {p.x + t.dl, p.y + t.dt, p.x + t.dr, p.y + t.db};
  }
  const BlockerTemplate& Spec(int id) const {
    for (const BlockerTemplate& t : BlockerTemplates())
      if (t.id == id) return t;
    // Throwing lets a test that names an unknown id fail loudly instead of running on with a
    // default.
    throw std::runtime_error("no such template");
  }

  TableReaderTemplates templates_;
};

TEST_F(TemplatePassTest, EveryWallTemplateGivesItsRectangle) {
  const Rect area = TableAreaRect(o_);
  for (const BlockerTemplate& t : BlockerTemplates()) {
    SCOPED_TRACE(t.id);
    WindowSnapshot.Fill(kTableSurface);
    const int x = area.left + 100, y = area.top + 150;
    templates_.Draw(WindowSnapshot, t.id, x, y);
    BlockerPass(kGame, o_);
    // The reported rectangle is the template's offsets applied to the match centre. MatchTolerance
    // must come back to 0 after the pass.
    EXPECT_EQ(BlockerRects, std::vector<Rect>{BlockerRectAt(t, CentreOf(t.id, x, y))});
    EXPECT_EQ(MatchTolerance, 0);
  }
}

TEST_F(TemplatePassTest, CopiesAreReportedOnceEachInSearchOrder) {
  const Rect area = TableAreaRect(o_);
  // The expected list leaves this entry out, so BlockerPass replaces the list rather than
  // appending to it.
  BlockerRects = {{9, 9, 9, 9}};
  // 190 first on the screen, but 187 comes first in the search order.
  templates_.Draw(WindowSnapshot, 190, area.left + 10, area.top + 10);
  templates_.Draw(WindowSnapshot, 187, area.left + 200, area.top + 300);
  templates_.Draw(WindowSnapshot, 187, area.left + 30, area.top + 200);
  BlockerPass(kGame, o_);
  // All copies of one template come out before the next template is searched. Between the two
  // copies of 187, the one higher up comes first.
  EXPECT_EQ(BlockerRects,
            (std::vector<Rect>{
                BlockerRectAt(Spec(187), CentreOf(187, area.left + 30, area.top + 200)),
                BlockerRectAt(Spec(187), CentreOf(187, area.left + 200, area.top + 300)),
                BlockerRectAt(Spec(190), CentreOf(190, area.left + 10, area.top + 10)),
            }));
}

// Every channel is shifted by the same amount. Template 188 is found at ±25 and lost at 26.
// Template 191 still matches at 120 but not at -121.
TEST_F(TemplatePassTest, ToleranceIs25ExceptForTheBumper) {
  const Rect area = TableAreaRect(o_);
  struct Case {
    int id, shift;
    bool found;
  };
  for (const Case& c : {Case{188, 25, true}, Case{188, -25, true}, Case{188, 26, false},
                        Case{191, 120, true}, Case{191, -121, false}}) {
    SCOPED_TRACE(::testing::PrintToString(c.id) + " shifted by " +
                 ::testing::PrintToString(c.shift));
    WindowSnapshot.Fill(kTableSurface);
    templates_.Draw(WindowSnapshot, c.id, area.left + 50, area.top + 50, c.shift);
    BlockerPass(kGame, o_);
    EXPECT_EQ(BlockerRects.size(), c.found ? 1u : 0u);
  }
}

// Only the first copy of 223 is reported, even though a second, separate copy is drawn. The search
// then moves on, and 219 is still found.
TEST_F(TemplatePassTest, MatchTheRingDoesNotSpoilIsReportedOnceAndTheOthersStillRun) {
  // 223 is pure green: the ring painted over its match leaves it matching.
  const Rect area = TableAreaRect(o_);
  templates_.Draw(WindowSnapshot, 223, area.left + 40, area.top + 40);
  templates_.Draw(WindowSnapshot, 223, area.left + 140, area.top + 40);
  templates_.Draw(WindowSnapshot, 219, area.left + 200, area.top + 200);
  BlockerPass(kGame, o_);
  EXPECT_EQ(BlockerRects,
            (std::vector<Rect>{
                BlockerRectAt(Spec(223), CentreOf(223, area.left + 40, area.top + 40)),
                BlockerRectAt(Spec(219), CentreOf(219, area.left + 200, area.top + 200)),
            }));
}

// The surface-coloured 10x10 override matches almost everywhere, so the finds stop at the bound.
// The literal oracle pass must produce exactly the same list.
TEST_F(TemplatePassTest, TemplateMatchingEverywhereStopsAtTheBound) {
  // A template of the table's own colour matches all over the surface; each
  // ring spoils only the places it touches.
  Bitmap plain(10, 10, kTableSurface);
  SetTemplateOverride(187, &plain);
  BlockerPass(kGame, o_);
  EXPECT_EQ(BlockerRects.size(), static_cast<std::size_t>(kMaxTableReaderFinds));
  EXPECT_EQ(MatchTolerance, 0);
  const std::vector<Rect> fast = BlockerRects;
  oracle::LiteralBlockerPass(kGame, o_);
  EXPECT_EQ(BlockerRects, fast);
}

// Once the installed pictures are gone, neither pass finds anything. Both passes still empty their
// lists.
TEST_F(TemplatePassTest, MissingTemplatesFindNothing) {
  ClearTemplateOverrides();
  templates_.Draw(WindowSnapshot, 188, 100, 100);
  BlockerRects = {{1, 1, 1, 1}};
  PuckRects = {{1, 1, 1, 1}};
  BlockerPass(kGame, o_);
  PuckPass(kGame, o_);
  EXPECT_TRUE(BlockerRects.empty());
  EXPECT_TRUE(PuckRects.empty());
}

// ---- Puck pass ---------------------------------------------------------------------

TEST_F(TemplatePassTest, NoPuckGivesNoPuckRects) {
  // With nothing drawn, the old list is emptied rather than kept.
  PuckRects = {{1, 2, 3, 4}};
  PuckPass(kGame, o_);
  EXPECT_TRUE(PuckRects.empty());
}

// Each puck is reported as a 20x20 square around its match centre. Both copies of 179 come first,
// the upper one before the lower, and then 180 and 193 follow.
TEST_F(TemplatePassTest, PucksAreSearchedFromTheFirstTemplateEachRound) {
  const Rect area = TableAreaRect(o_);
  // 180 lies higher up, but each round searches 179 first.
  templates_.Draw(WindowSnapshot, 180, area.left + 100, area.top + 20);
  templates_.Draw(WindowSnapshot, 179, area.left + 20, area.top + 300);
  templates_.Draw(WindowSnapshot, 193, area.left + 200, area.top + 100);
  templates_.Draw(WindowSnapshot, 179, area.left + 150, area.top + 200);
  PuckPass(kGame, o_);
  auto square = [&](int id, int x, int y) {
    const Point p = CentreOf(id, x, y);
    return Rect{p.x - 10, p.y - 10, p.x + 10, p.y + 10};
  };
  EXPECT_EQ(PuckRects, (std::vector<Rect>{
                           square(179, area.left + 150, area.top + 200),
                           square(179, area.left + 20, area.top + 300),
                           square(180, area.left + 100, area.top + 20),
                           square(193, area.left + 200, area.top + 100),
                       }));
}

TEST_F(TemplatePassTest, PucksMustMatchExactly) {
  const Rect area = TableAreaRect(o_);
  // A shift of 1 is enough to lose the puck, so puck matching allows no tolerance at all.
  templates_.Draw(WindowSnapshot, 181, area.left + 50, area.top + 50, 1);
  PuckPass(kGame, o_);
  EXPECT_TRUE(PuckRects.empty());
}

TEST_F(TemplatePassTest, PuckCutByTheSnapshotEdgeIsNotFound) {
  // The table area leaves the snapshot at the bottom; a puck drawn across
  // the edge must not match there.
  const Rect area = TableAreaRect(o_);
  // The snapshot ends 200 rows below the area's top. The 179 drawn at 195 therefore loses its
  // lower rows, while the 182 lies wholly inside.
  WindowSnapshot = Bitmap(460, area.top + 200, kTableSurface);
  templates_.Draw(WindowSnapshot, 179, area.left + 50, area.top + 195);
  templates_.Draw(WindowSnapshot, 182, area.left + 80, area.top + 100);
  PuckPass(kGame, o_);
  const Point p = CentreOf(182, area.left + 80, area.top + 100);
  EXPECT_EQ(PuckRects, (std::vector<Rect>{{p.x - 10, p.y - 10, p.x + 10, p.y + 10}}));
}

TEST_F(TemplatePassTest, TemplatePartOffTheSnapshotNeverMatchesEvenWhereTheTemplateIsBlack) {
  // Templates whose right half is black, drawn so that exactly that half
  // lies beyond the snapshot's right edge: a copy that filled the missing
  // pixels with black would match them.
  const Rect area = TableAreaRect(o_);
  // These are copies taken from the override pictures. Blackening them and reinstalling them makes
  // the black half part of the template itself.
  Bitmap wall = templates_[187];
  Bitmap puck = templates_[179];
  wall.FillRect(5, 0, 5, 10, MakePixel(0, 0, 0));
  puck.FillRect(6, 0, 5, 11, MakePixel(0, 0, 0));
  SetTemplateOverride(187, &wall);
  SetTemplateOverride(179, &puck);
  const int edge = area.left + 150;  // first column beyond the snapshot
  WindowSnapshot = Bitmap(edge, 480, kTableSurface);
  // The blackened columns start at offset 5 for the wall and 6 for the puck. Each is drawn at
  // exactly that distance from the edge, so only its black half is cut off.
  WindowSnapshot.Blit(wall, edge - 5, area.top + 40);
  WindowSnapshot.Blit(puck, edge - 6, area.top + 100);
  BlockerPass(kGame, o_);
  PuckPass(kGame, o_);
  EXPECT_TRUE(BlockerRects.empty());
  EXPECT_TRUE(PuckRects.empty());

  // Had the missing pixels been black, both would match.
  const Bitmap cut = WindowSnapshot;
  // Pasting the snapshot into a wider black picture supplies exactly the black pixels that were
  // missing. This shows the first check failed because of the edge, not because of the pictures.
  WindowSnapshot = Bitmap(edge + 20, 480, MakePixel(0, 0, 0));
  WindowSnapshot.Blit(cut, 0, 0);
  BlockerPass(kGame, o_);
  PuckPass(kGame, o_);
  EXPECT_EQ(BlockerRects.size(), 1u);
  EXPECT_EQ(PuckRects.size(), 1u);
  WindowSnapshot = cut;

  // The same pictures whole inside the snapshot are found.
  WindowSnapshot.Blit(wall, edge - 20, area.top + 200);
  WindowSnapshot.Blit(puck, edge - 20, area.top + 250);
  BlockerPass(kGame, o_);
  PuckPass(kGame, o_);
  EXPECT_EQ(BlockerRects.size(), 1u);
  EXPECT_EQ(PuckRects.size(), 1u);
}

// ---- Against the literal passes -------------------------------------------------------

TEST_F(TemplatePassTest, RandomTablesReadAsTheLiteralPassesReadThem) {
#if defined(__SANITIZE_ADDRESS__)
  // Fewer tables are used under AddressSanitizer, which slows each pass.
  constexpr int kTables = 40;
#else
  constexpr int kTables = 150;
#endif
  // A fixed seed makes any failing table reproducible by its index in the trace.
  std::mt19937 rng(20261212);
  for (int n = 0; n < kTables; ++n) {
    SCOPED_TRACE(n);
    std::uniform_int_distribution<int> coord(-60, 140);
    // Origins range from -60 to 140 across and 0 to 200 down. Snapshots range from 250 to 480 per
    // side. Tables therefore often run off the snapshot.
    o_ = Point{coord(rng), coord(rng) + 60};
    WindowSnapshot = Bitmap(std::uniform_int_distribution<int>(250, 480)(rng),
                            std::uniform_int_distribution<int>(250, 480)(rng));
    testing::PaintRandomTable(WindowSnapshot, o_, templates_, rng);
    const Bitmap before = WindowSnapshot;

    BlockerPass(kGame, o_);
    CellPass(kGame, o_);
    PuckPass(kGame, o_);
    const auto blockers = BlockerRects;
    const auto spots = TableSpots;
    const auto pucks = PuckRects;

    oracle::LiteralBlockerPass(kGame, o_);
    oracle::LiteralCellPass(kGame, o_);
    oracle::LiteralPuckPass(kGame, o_);
    ASSERT_EQ(blockers, BlockerRects);
    ASSERT_EQ(spots, TableSpots);
    ASSERT_EQ(pucks, PuckRects);
    // The passes must mark only their own copies of the snapshot.
    ASSERT_EQ(WindowSnapshot, before);  // the passes mark their own copies only
  }
}

// The resumable search answers what a fresh search answers after every
// paint, on small pictures of a few colours where rings often make new
// matches.
TEST(ResumableTemplateScanTest, AgreesWithAFreshSearchAfterEveryPaint) {
  std::mt19937 rng(7);
  auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const Pixel palette[] = {MakePixel(0, 255, 0), MakePixel(20, 240, 10), MakePixel(58, 112, 180),
                           MakePixel(200, 30, 30)};
  int finds = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    // Images are 1 to 30 wide and 1 to 24 high, so some are smaller than the pattern.
    Bitmap image(uniform(1, 30), uniform(1, 24));
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        image.Set(x, y, palette[uniform(0, 3)]);
    // In one trial in four, an 8x8 block of kNoPixel clips the image wherever the block falls
    // inside it.
    if (uniform(0, 3) == 0) {  // a corner off the source
      const int bx = uniform(0, 10), by = uniform(0, 10);
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x)
          if (image.Contains(x, y)) image.Set(x, y, kNoPixel);
    }
    Bitmap pattern(uniform(1, 5), uniform(1, 5));
    for (int y = 0; y < pattern.Height(); ++y)
      for (int x = 0; x < pattern.Width(); ++x)
        pattern.Set(x, y, palette[uniform(0, 3) / 2 * 2]);
    const int tolerance = std::array{0, 25, 120}[static_cast<std::size_t>(uniform(0, 2))];

    ResumableTemplateScan scan(image, &pattern, tolerance);
    // Half the scans list their probe hits up front through IndexProbes. Both ways must agree with
    // the plain search.
    if (uniform(0, 1) == 0) {  // probe hits listed up front instead of read as it goes
      ResumableTemplateScan* scans[] = {&scan};
      ResumableTemplateScan::IndexProbes(scans);
    }
    for (int step = 0; step < 40; ++step) {
      Point fast{-1, -1}, plain{-1, -1};
      const bool found = scan.Next(fast);
      // After every paint, the plain search runs afresh on the current image and must agree on
      // whether there is a match and where.
      ASSERT_EQ(found, oracle::PlainFindTemplate(image, pattern, tolerance, plain)) << trial;
      if (!found) break;
      ASSERT_EQ(fast, plain) << trial << " step " << step;
      ++finds;
      // Mostly the reader's ring over the match, sometimes a blot elsewhere,
      // sometimes nothing (the same search again).
      int x1 = fast.x - 1, y1 = fast.y - 1, x2 = fast.x + 1, y2 = fast.y + 1;
      const int what = uniform(0, 9);
      if (what == 0) continue;
      if (what == 1) {
        x1 = uniform(0, image.Width() - 1);
        y1 = uniform(0, image.Height() - 1);
        x2 = x1 + uniform(0, 3);
        y2 = y1 + uniform(0, 3);
      }
      const ColorRef colour = uniform(0, 1) ? MakeColorRef(0, 255, 0) : MakeColorRef(58, 112, 180);
      DrawOutline(image, x1, y1, x2, y2, colour);
      // Half the updates report only which area changed. The other half also pass the colour
      // painted, so both update paths are exercised.
      if (uniform(0, 1) == 0) {
        scan.Changed(x1, y1, x2, y2);
      } else {
        scan.Painted(x1, y1, x2, y2, FromColorRef(colour));
      }
    }
  }
  // The lower bound on finds makes sure the comparisons ran mostly after real matches, not on
  // empty searches.
  EXPECT_GT(finds, 30000);
}

}  // namespace
}  // namespace corvane
