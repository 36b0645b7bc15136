// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The table reader on the stand-in game's tables: what it reads equals the
// stand-in's ground truth, over many seeded tables placed in a larger window.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "pixels/Capture.h"
#include "pixels/Templates.h"
#include "platform/virtual/VirtualDesktop.h"
#include "resources/Resources.h"
#include "screen/TableReader.h"
#include "screen/TableReaderOracle.h"
#include "standin/Game.h"
#include "standin/Table.h"

namespace corvane {
namespace {

namespace sd = standin;

// The passes receive this id, and the test paints every table into WindowSnapshot for them to
// read.
constexpr WindowId kGame = 4242;

Rect ToRect(const sd::Rect& r) {
  return {r.x1, r.y1, r.x2, r.y2};
}

class TableReaderStandinTest : public ::testing::Test {
 protected:
  TableReaderStandinTest() : scope_(desktop_) {
    for (const BlockerTemplate& t : BlockerTemplates())
      Use(t.id);
    for (int id : PuckTemplateIds())
      Use(id);
    ResetTableModel();
  }
  ~TableReaderStandinTest() override {
    ClearTemplateOverrides();
    WindowSnapshot = Bitmap();
    ResetTableModel();
  }
  // A missing resource fails the test, with the id in the message.
  void Use(int id) {
    const Bitmap* bitmap = ResourceBitmap(id);
    ASSERT_NE(bitmap, nullptr) << id;
    SetTemplateOverride(id, bitmap);
  }

  // desktop_ is declared before scope_, so it is already constructed when scope_ is built from it.
  VirtualDesktop desktop_{800, 600};
  PlatformScope scope_;
};

// Pucks resting on open table: clear of walls, bumpers, blocked cells and
// each other.
void AddRandomPucks(sd::Game& game, std::mt19937& rng) {
  // Between 0 and 9 pucks are wanted, with at most 200 tries. A centre stays 10 pixels inside the
  // table area. Its 23 by 23 disc must not touch any blocker's drawn rect, and centres stay more
  // than 22 pixels apart.
  const sd::GroundTruth truth = game.Truth();
  const sd::Rect area = sd::TableArea(truth.origin);
  std::uniform_int_distribution<int> count(0, 9);
  std::uniform_int_distribution<int> x(area.x1 + 10, area.x2 - 10);
  std::uniform_int_distribution<int> y(area.y1 + 10, area.y2 - 10);
  std::vector<sd::Point> placed;
  const int wanted = count(rng);
  for (int tries = 0; tries < 200 && static_cast<int>(placed.size()) < wanted; ++tries) {
    const sd::Point c{x(rng), y(rng)};
    const sd::Rect disc{c.x - 11, c.y - 11, c.x + 11, c.y + 11};
    bool clear = true;
    for (const sd::BlockerTruth& b : truth.blockers)
      clear = clear && !b.drawn.Intersects(disc);
    for (const sd::Point& p : placed)
      clear = clear && (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) > 22 * 22;
    if (!clear) continue;
    placed.push_back(c);
    game.AddPuck(c, std::uniform_int_distribution<int>(0, 1)(rng) == 1);
  }
}

TEST_F(TableReaderStandinTest, SeededTablesReadAsTheirGroundTruth) {
#if defined(__SANITIZE_ADDRESS__)
  // Fewer tables are used under AddressSanitizer, where each pass runs much slower.
  constexpr int kTables = 16;
#else
  constexpr int kTables = 60;
#endif
  // A fixed seed keeps puck placement and window offsets the same on every run.
  std::mt19937 rng(6);
  int pucksSeen = 0, blockersSeen = 0, valuesSeen = 0;
  for (int seed = 1; seed <= kTables; ++seed) {
    SCOPED_TRACE(seed);
    sd::Options options;
    options.seed = static_cast<std::uint32_t>(seed);
    options.start = sd::ScreenKind::kTable;
    options.randomPrompts = false;
    options.opponent = false;
    // The level cycles with the seed, so successive tables cover different levels.
    options.level = seed % sd::LevelCount();
    sd::Game game(options);
    AddRandomPucks(game, rng);
    // The player's puck waits in the launch zone (no GO button over the table).
    game.MakeReady(-1, seed % 2 == 0);

    // The game picture inside a larger window, below a browser's bars.
    const int dx = std::uniform_int_distribution<int>(0, 60)(rng);
    // The window is 100 pixels wider and 160 taller than the game, so offsets of at most 60 and
    // 120 always fit.
    const int dy = std::uniform_int_distribution<int>(40, 120)(rng);
    WindowSnapshot = Bitmap(sd::kGameWidth + 100, sd::kGameHeight + 160, MakePixel(235, 235, 235));
    WindowSnapshot.Blit(game.Render(), dx, dy);
    // The truth is moved by the same offset, so it compares in window coordinates.
    const sd::GroundTruth truth = game.Truth().Shifted(dx, dy);
    ASSERT_FALSE(truth.overlay.has_value());
    const Point origin{truth.origin.x, truth.origin.y};

    // The order matters: BlockerPass starts BlockerRects afresh and CellPass appends the blocked
    // cells after the template pieces.
    BlockerPass(kGame, origin);
    CellPass(kGame, origin);
    PuckPass(kGame, origin);

    // Blockers: per template in search order the pieces by the row-major
    // order of their top-left corners, then the blocked cells.
    std::vector<std::tuple<std::size_t, int, int, Rect>> pieces;
    // The expected template pieces are sorted by their template's position in BlockerTemplates,
    // then by drawn top, then by left. Entries with templateId 0 are blocked cells, appended
    // afterwards in truth order.
    const auto templates = BlockerTemplates();
    for (const sd::BlockerTruth& b : truth.blockers) {
      if (b.templateId == 0) continue;
      const auto at = std::find_if(templates.begin(), templates.end(),
                                   [&](const BlockerTemplate& t) { return t.id == b.templateId; });
      ASSERT_NE(at, templates.end()) << b.templateId;
      pieces.emplace_back(static_cast<std::size_t>(at - templates.begin()), b.drawn.y1, b.drawn.x1,
                          ToRect(b.reader));
    }
    std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
             std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    std::vector<Rect> blockers;
    for (const auto& piece : pieces)
      blockers.push_back(std::get<3>(piece));
    for (const sd::BlockerTruth& b : truth.blockers)
      if (b.templateId == 0) blockers.push_back(ToRect(b.reader));
    EXPECT_EQ(BlockerRects, blockers);

    // Cells: values, and four corners after each valued cell.
    std::size_t i = 0;
    // A valued cell takes five spots, so i advances by 5. Values 3 then 0 move i from 0 to 5 to 6,
    // and i must end exactly at the list size.
    for (int cell = 0; cell < 30; ++cell) {
      ASSERT_LT(i, TableSpots.size());
      const int k = cell % 5, r = cell / 5;
      const Rect rect{origin.x + 48 + 60 * k, origin.y - 56 + 59 * r, origin.x + 105 + 60 * k,
                      origin.y + 1 + 59 * r};
      EXPECT_EQ(TableSpots[i].rect, rect) << "cell " << cell;
      EXPECT_EQ(TableSpots[i].value, truth.cellValues[static_cast<std::size_t>(cell)])
          << "cell " << cell;
      i += TableSpots[i].value > 0 ? 5 : 1;
      valuesSeen += truth.cellValues[static_cast<std::size_t>(cell)] > 0;
    }
    EXPECT_EQ(i, TableSpots.size());

    // Pucks: each once, centred on the puck.
    std::vector<std::pair<int, int>> found, expected;
    // Each puck rect is 20 wide, with its centre at top + 10, left + 10. Both lists are sorted as
    // (y, x) pairs, so report order is ignored.
    for (const Rect& p : PuckRects) {
      EXPECT_EQ(p.right - p.left, 20);
      found.emplace_back(p.top + 10, p.left + 10);
    }
    for (const sd::Point& p : truth.pucks)
      expected.emplace_back(p.y, p.x);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << "origin " << origin.x << "," << origin.y << " dx " << dx << " dy "
                               << dy;
    pucksSeen += static_cast<int>(expected.size());
    blockersSeen += static_cast<int>(blockers.size());

    // And exactly what the literal passes read.
    const auto fastBlockers = BlockerRects;
    const auto fastSpots = TableSpots;
    const auto fastPucks = PuckRects;
    oracle::LiteralBlockerPass(kGame, origin);
    oracle::LiteralCellPass(kGame, origin);
    oracle::LiteralPuckPass(kGame, origin);
    EXPECT_EQ(fastBlockers, BlockerRects);
    EXPECT_EQ(fastSpots, TableSpots);
    EXPECT_EQ(fastPucks, PuckRects);
    // Stopping at the first failing table keeps the output to a single table.
    if (HasFailure()) break;
  }
  // These lower bounds make sure the seeds actually produced pucks, blockers and valued cells to
  // compare.
  EXPECT_GT(pucksSeen, kTables);
  EXPECT_GT(blockersSeen, kTables * 5);
  EXPECT_GT(valuesSeen, kTables * 3);
}

}  // namespace
}  // namespace corvane
