// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The stand-in's screens against the screen readers' geometry: templates,
// anchors, position detectors, prompt windows and the recogniser's digits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "Reference.h"
#include "States.h"
#include "standin/Font.h"
#include "standin/Prompts.h"
#include "standin/Table.h"
#include "standin/Templates.h"

namespace corvane::standin {
namespace {

using namespace reference;
using testing::RepresentativeStates;

TEST(StandinTemplates, EveryTemplateHasItsSize) {
  const std::map<int, std::pair<int, int>> sizes = {
      {998, {7, 23}},  {997, {6, 25}},  {996, {7, 25}},  {994, {23, 23}}, {177, {14, 16}},
      {157, {11, 13}}, {171, {10, 20}}, {173, {12, 27}}, {174, {12, 27}}, {995, {33, 28}},
      {172, {39, 15}}, {212, {12, 6}},  {176, {13, 10}}, {211, {11, 9}},  {178, {10, 6}},
      {214, {10, 6}},  {209, {55, 10}}, {210, {60, 9}},  {215, {20, 9}},  {216, {14, 9}},
      {217, {39, 19}}, {218, {29, 12}}, {220, {31, 14}}, {221, {37, 15}}, {222, {31, 14}},
      {179, {11, 11}}, {180, {11, 11}}, {181, {11, 11}}, {185, {11, 11}}, {184, {11, 11}},
      {192, {11, 11}}, {182, {11, 11}}, {183, {11, 11}}, {186, {11, 11}}, {193, {11, 11}},
  };
  const Templates& t = FreshTemplates();
  for (auto [id, wh] : sizes) {
    ASSERT_TRUE(t.count(id)) << id;
    EXPECT_EQ(t.at(id).Width(), wh.first) << id;
    EXPECT_EQ(t.at(id).Height(), wh.second) << id;
  }
  for (const PieceSpec& s : PieceSpecs()) {
    ASSERT_TRUE(t.count(s.id)) << s.id;
    EXPECT_EQ(t.at(s.id).Width(), s.w) << s.id;
    EXPECT_EQ(t.at(s.id).Height(), s.h) << s.id;
  }
  EXPECT_EQ(t.size(), sizes.size() + PieceSpecs().size());
}

TEST(StandinTemplates, FoundExactlyWhereCutAndNowhereElse) {
  for (const CutScene& scene : TemplateScenes())
    for (const CutScene::Cut& cut : scene.cuts) {
      const std::vector<Point> at = FindAll(scene.picture, FreshTemplates().at(cut.id), 0);
      ASSERT_EQ(at.size(), 1u) << scene.name << " template " << cut.id;
      EXPECT_EQ(at[0], (Point{cut.rect.x1, cut.rect.y1})) << scene.name << " " << cut.id;
    }
}

// The anchor and detector templates of the game picture with the tolerance
// their readers use.
const std::vector<std::pair<int, int>>& PictureTemplates() {
  static const std::vector<std::pair<int, int>> t = {
      {998, 35}, {997, 35}, {996, 35}, {994, 25}, {177, 25}, {157, 25}, {171, 25}, {173, 25},
      {174, 25}, {995, 25}, {172, 25}, {212, 25}, {176, 25}, {211, 25}, {178, 25}, {214, 25}};
  return t;
}

TEST(StandinScreens, LoosePicturesMatchOnlyWhereDrawn) {
  for (auto& [name, game] : RepresentativeStates()) {
    const Bitmap bmp = game.Render();
    const GroundTruth truth = game.Truth();
    for (const auto& [templateId, tol] : PictureTemplates()) {
      const int id = templateId;  // clang 14 lambdas cannot capture a structured binding
      for (Point at : FindAll(bmp, FreshTemplates().at(id), tol)) {
        const bool drawn = std::any_of(
            truth.placements.begin(), truth.placements.end(), [&](const TemplatePlacement& p) {
              return p.id == id && p.rect.x1 == at.x && p.rect.y1 == at.y;
            });
        EXPECT_TRUE(drawn) << name << ": template " << id << " matches at " << at.x << "," << at.y;
      }
    }
  }
}

TEST(StandinScreens, AnchorsLocateEachScreen) {
  for (auto& [name, game] : RepresentativeStates()) {
    const GroundTruth truth = game.Truth();
    const Location loc = Locate(game.Render());
    if (name.rfind("table-over-button", 0) == 0) {
      // The game-over button drawn over the table is itself a kind-4 anchor.
      EXPECT_EQ(loc.kind, 4) << name;
      continue;
    }
    EXPECT_EQ(loc.kind, truth.layoutKind) << name;
    EXPECT_EQ(loc.origin, truth.origin) << name;
  }
}

TEST(StandinScreens, DetectorsSeeWhatTheGameShows) {
  for (auto& [name, game] : RepresentativeStates()) {
    const GroundTruth truth = game.Truth();
    const Scan scan = ScanPicture(game.Render(), truth.layoutKind, truth.origin);
    EXPECT_EQ(scan.state, truth.state) << name;
    for (int pos = 0; pos < 19; ++pos)
      if (truth.state[pos] == 'X' && scan.state[pos] == 'X') {
        EXPECT_EQ(scan.rects[pos], truth.clickRects[pos]) << name << " position " << pos;
      }
    if (truth.readyPuck) {
      ASSERT_TRUE(scan.readyPuck) << name;
      EXPECT_EQ(scan.readyPuck->x, truth.readyPuck->x) << name;
    }
  }
}

TEST(StandinScreens, KindFourTestsPassOnlyOnTheGameOverBar) {
  // Searching every bar template everywhere: a match passes the colour tests
  // exactly when it is the bar beside the dark button.
  for (auto& [name, game] : RepresentativeStates()) {
    const Bitmap bmp = game.Render();
    const Location loc = Locate(bmp);
    const bool over = name.rfind("game-over", 0) == 0 || name.rfind("table-over-button", 0) == 0;
    EXPECT_EQ(loc.kind == 4, over) << name;
  }
}

TEST(StandinPrompts, ButtonsFoundInTheirSearchRectangles) {
  for (PromptKind k : kAllPrompts) {
    const PromptLayout& l = LayoutOf(k);
    const Bitmap bmp = RenderPromptWindow(k);
    std::vector<int> positions;
    for (const PromptButton& b : l.buttons)
      positions.push_back(b.position);
    const Scan scan = ScanPrompt(bmp, positions);
    for (const PromptButton& b : l.buttons) {
      ASSERT_EQ(scan.state[b.position], 'X') << l.title << " " << b.text;
      EXPECT_EQ(scan.rects[b.position], b.face) << l.title << " " << b.text;
    }
    // No label of any prompt matches anywhere else in this window.
    for (PromptKind other : kAllPrompts)
      for (const PromptButton& ob : LayoutOf(other).buttons)
        for (Point at : FindAll(bmp, FreshTemplates().at(ob.templateId), 25)) {
          const bool own = other == k && at == Point{ob.label.x1, ob.label.y1};
          EXPECT_TRUE(own) << l.title << ": label " << ob.templateId << " at " << at.x << ","
                           << at.y;
        }
  }
}

// ---- Digits --------------------------------------------------------------------

// Run signature of a glyph picture: per row the run lengths, then 0.
std::vector<std::vector<int>> Runs(const std::vector<std::string>& rows) {
  std::vector<std::vector<int>> out;
  for (const std::string& r : rows) {
    std::vector<int> runs;
    int n = 1;
    for (std::size_t i = 1; i <= r.size(); ++i) {
      if (i == r.size() || r[i] != r[i - 1]) {
        runs.push_back(n);
        n = 1;
      } else {
        ++n;
      }
    }
    out.push_back(runs);
  }
  return out;
}

// The recogniser's rule: same rows, same runs per row, at most two runs off
// by more than two; the first matching sample wins.
char Recognise(const std::vector<std::string>& glyph) {
  const auto g = Runs(glyph);
  for (const DigitSample& s : kDigitSamples) {
    std::vector<std::string> rows;
    for (int i = 0; i < 13 && s.rows[i]; ++i)
      rows.push_back(s.rows[i]);
    const auto t = Runs(rows);
    if (t.size() != g.size()) continue;
    int mismatches = 0;
    bool rowsEqual = true;
    for (std::size_t r = 0; r < t.size() && rowsEqual; ++r) {
      if (t[r].size() != g[r].size()) rowsEqual = false;
      for (std::size_t i = 0; rowsEqual && i < t[r].size(); ++i)
        if (std::abs(t[r][i] - g[r][i]) > 2) ++mismatches;
    }
    if (rowsEqual && mismatches <= 2) return s.ch;
  }
  return '.';
}

// Reads the digits in a rectangle of the picture the way the recogniser
// does: glyphs cut at columns without ink (within 25 of the ink colour),
// trimmed to their inked rows (the last row excluded), matched by runs.
std::string ReadDigits(const Bitmap& bmp, const Rect& r, Pixel ink) {
  auto isInk = [&](int x, int y) {
    const Pixel p = bmp.At(x, y);
    return std::abs(PixelRed(p) - PixelRed(ink)) <= 25 &&
           std::abs(PixelGreen(p) - PixelGreen(ink)) <= 25 &&
           std::abs(PixelBlue(p) - PixelBlue(ink)) <= 25;
  };
  auto inked = [&](int col) {
    for (int y = r.y1; y <= r.y2; ++y)
      if (isInk(col, y)) return true;
    return false;
  };
  std::string text;
  int x = r.x1;
  while (x <= r.x2 && inked(x))
    ++x;  // a glyph cut by the left edge is skipped
  for (;;) {
    while (x <= r.x2 && !inked(x))
      ++x;
    if (x > r.x2) break;
    const int start = x - 1;
    while (x <= r.x2 && inked(x))
      ++x;
    if (x > r.x2) break;  // a glyph that reaches the right edge is not read
    const int end = x;
    int top = r.y2, bottom = -1;
    for (int y = r.y1; y < r.y2; ++y)
      for (int c = start; c <= end; ++c)
        if (isInk(c, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
      std::string row;
      for (int c = start; c <= end; ++c)
        row += isInk(c, y) ? '#' : '.';
      rows.push_back(row);
    }
    text += Recognise(rows);
  }
  return text;
}

TEST(StandinDigits, NumbersReadBackInEverySize) {
  for (DigitSize size :
       {DigitSize::kLarge, DigitSize::kSmall, DigitSize::kMedium, DigitSize::kTall}) {
    // 111 and 55 take every shape of 1 and of 5 in the tall set.
    for (int number : {0, 1, 23, 456, 789, 1250, 111, 55}) {
      const int w = NumberWidth(number, size) + 4;
      Bitmap bmp(w, 20, MakePixel(255, 255, 255));
      DrawNumber(bmp, 2, 3, number, size, MakePixel(39, 33, 33));
      EXPECT_EQ(ReadDigits(bmp, {0, 0, w - 1, 19}, MakePixel(39, 33, 33)), std::to_string(number))
          << "size " << static_cast<int>(size);
    }
  }
}

TEST(StandinDigits, ResultsPanelShowsScoreAndTokensInTheirRegions) {
  for (int score : {0, 7, 38, 80}) {
    Game g(testing::Scripted(ScreenKind::kTable, 2));
    g.SetScore(score);
    g.EndGame(GameOverForm::kPanel);
    const Bitmap bmp = g.Render();
    const Point o = g.Truth().origin;
    const std::optional<Point> m =
        FindFirst(bmp, FreshTemplates().at(211), 25, {o.x + 43, o.y - 5, o.x + 300, o.y + 151});
    ASSERT_TRUE(m);
    const Pixel ink = MakePixel(39, 33, 33);
    EXPECT_EQ(ReadDigits(bmp, {m->x + 134, m->y + 91, m->x + 190, m->y + 110}, ink),
              std::to_string(score));
    EXPECT_EQ(ReadDigits(bmp, {m->x + 145, m->y + 176, m->x + 200, m->y + 193}, ink),
              std::to_string(g.TokensWon()));
  }
}

}  // namespace
}  // namespace corvane::standin
