// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Playing the stand-in through mouse input: shots by the pull rule, blockers,
// buttons, prompt windows, whole games, and determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "States.h"
#include "standin/Prompts.h"
#include "standin/Screens.h"
#include "standin/StandinBrowser.h"
#include "standin/Table.h"

namespace corvane::standin {
namespace {

using testing::Scripted;

Level EmptyLevel() {
  Level l;
  l.blocks.fill(Block::kNone);
  return l;
}

// The release point for a shot from grab g at target s as the engine plans
// it: one pull length from g, on the line from s through g.
Point ReleaseFor(Point g, Point s, bool practice) {
  const double d = std::hypot(s.x - g.x, s.y - g.y);
  int pull = static_cast<int>(0.255 * d + 1.0);
  if (practice) pull *= 2;
  return {static_cast<int>(std::lround(g.x + (g.x - s.x) / d * pull)),
          static_cast<int>(std::lround(g.y + (g.y - s.y) / d * pull))};
}

void Click(Game& g, const Rect& r) {
  const Point p = r.Center();
  g.MouseMove(p);
  g.MouseDown(p);
  g.MouseUp(p);
}

// A shot as a hand plays it: the pointer rests half a second at the grab
// point (the waiting puck slides under it), presses, drags and releases.
void Drag(Game& g, Point from, Point to) {
  g.MouseMove(from);
  g.Step(kFramesPerSecond / 2);
  g.MouseDown(from);
  g.MouseMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
  g.MouseMove(to);
  g.MouseUp(to);
}

void RunUntilSettled(Game& g) {
  for (int i = 0;
       i < 60 * 60 && (g.Phase() == TablePhase::kMoving || g.Phase() == TablePhase::kOpponent); ++i)
    g.Step();
}

TEST(StandinPlay, StraightShotsAimedByThePullRuleRestInTheAimedCell) {
  // A player who sets the pull by the rule of thumb (a quarter of the
  // distance, doubled on the practice table) reaches the aimed cell on an
  // open table, and the puck slides straight along the aim line; where
  // exactly it stops is the table's own physics.
  struct Case {
    bool practice;
    int grabX;
    Point target;  // a cell's centre
  };
  const Case cases[] = {
      {false, 180, {177, 52}}, {false, 250, {357, 112}}, {false, 300, {237, 289}},
      {false, 170, {417, 52}}, {false, 330, {177, 230}}, {true, 220, {297, 52}},
      {true, 300, {177, 171}},
  };
  for (const Case& c : cases) {
    Game g(Scripted(c.practice ? ScreenKind::kPractice : ScreenKind::kTable));
    g.SetLevel(EmptyLevel());
    g.MakeReady(c.grabX);
    const Point grab{c.grabX, Game::LaunchLineY()};
    const Point release = ReleaseFor(grab, c.target, c.practice);
    Drag(g, grab, release);
    EXPECT_EQ(g.Phase(), TablePhase::kMoving);
    RunUntilSettled(g);
    ASSERT_TRUE(g.LastRest().has_value());
    const Point rest = *g.LastRest();
    const Point o = OriginOf(g.Screen());
    int cell = -1;
    for (int i = 0; i < 30; ++i)
      if (CellRect(o, i % kColumns, i / kColumns).Contains(c.target)) cell = i;
    EXPECT_TRUE(CellRect(o, cell % kColumns, cell / kColumns).Contains(rest))
        << c.grabX << " -> " << c.target.x << "," << c.target.y << ": rests at " << rest.x << ","
        << rest.y;
    // Distance of the rest point from the line of the pull.
    const double dx = grab.x - release.x, dy = grab.y - release.y;
    const double off =
        std::abs(dx * (rest.y - grab.y) - dy * (rest.x - grab.x)) / std::hypot(dx, dy);
    EXPECT_LE(off, 1.0) << c.grabX << " -> " << c.target.x << "," << c.target.y;
  }
}

TEST(StandinPlay, ValueOneCellsAtTheFarEndCatchTheLongerPull) {
  // The engine pulls 15 pixels more for a value-1 cell; the puck overshoots
  // into the top cushion and stays in the far row.
  Game g(Scripted(ScreenKind::kTable, 0));
  Level l = MakeLevel(0, {100, 80});
  l.pieces.clear();
  l.blocks.fill(Block::kNone);
  g.SetLevel(l);
  g.MakeReady();
  const Point grab{200, Game::LaunchLineY()};
  const Point target = CellRect({100, 80}, 0, 0).Center();
  const double d = std::hypot(target.x - grab.x, target.y - grab.y);
  const int pull = static_cast<int>(0.255 * d + 1.0) + 15;
  Drag(g, grab,
       {static_cast<int>(std::lround(grab.x + (grab.x - target.x) / d * pull)),
        static_cast<int>(std::lround(grab.y + (grab.y - target.y) / d * pull))});
  RunUntilSettled(g);
  ASSERT_TRUE(g.LastRest());
  EXPECT_TRUE(CellRect({100, 80}, 0, 0).Contains(*g.LastRest()));
  EXPECT_EQ(g.LastPoints(), 1);
}

TEST(StandinPlay, BlockersInThePathChangeTheOutcome) {
  const Point grab{250, Game::LaunchLineY()};
  const Point target{237, 112};
  auto shoot = [&](const Level& level) {
    Game g(Scripted(ScreenKind::kTable));
    g.SetLevel(level);
    g.MakeReady();
    Drag(g, grab, ReleaseFor(grab, target, false));
    RunUntilSettled(g);
    return g.LastRest();
  };
  const std::optional<Point> free = shoot(EmptyLevel());
  ASSERT_TRUE(free);
  Level wall = EmptyLevel();
  wall.pieces.push_back({208, {215, 240}});  // a horizontal wall across the path
  Level bumper = EmptyLevel();
  bumper.pieces.push_back({191, {239, 230}});
  Level blocked = EmptyLevel();
  blocked.blocks[16] = Block::kSun;  // row 3, column 1
  for (const Level& l : {wall, bumper, blocked}) {
    // Stopped elsewhere, or bounced back off the table.
    const std::optional<Point> rest = shoot(l);
    if (rest) {
      EXPECT_GT(std::hypot(rest->x - free->x, rest->y - free->y), 20);
    }
  }
  // A puck in the way is knocked on and the shot stops short.
  Game g(Scripted(ScreenKind::kTable));
  g.SetLevel(EmptyLevel());
  g.AddPuck({243, 230}, true);
  g.MakeReady();
  Drag(g, grab, ReleaseFor(grab, target, false));
  RunUntilSettled(g);
  ASSERT_TRUE(g.LastRest());
  EXPECT_GT(std::hypot(g.LastRest()->x - free->x, g.LastRest()->y - free->y), 20);
  EXPECT_NE(g.Pucks().front().Center(), (Point{243, 230}));
}

TEST(StandinPlay, ScoreIsTheValueOfTheCellThePuckRestsIn) {
  Game g(Scripted(ScreenKind::kTable, 1));  // level 1: value 10 at row 1, column 2
  Level l = MakeLevel(1, {100, 80});
  l.pieces.clear();
  g.SetLevel(l);
  g.MakeReady();
  const Point grab{260, Game::LaunchLineY()};
  const Point target = CellRect({100, 80}, 2, 1).Center();
  Drag(g, grab, ReleaseFor(grab, target, false));
  RunUntilSettled(g);
  EXPECT_EQ(g.LastPoints(), 10);
  EXPECT_EQ(g.Score(), 10);
  EXPECT_EQ(g.ShotsLeft(), 7);
}

TEST(StandinPlay, APressTakesThePuckOnlyOnThePuck) {
  const int ly = Game::LaunchLineY();
  struct Case {
    Point press;
    bool takes;
  };
  // The puck waits at x = 250 on the launch line; its radius is 9.5.
  const Case cases[] = {
      {{250, ly}, true},      {{259, ly}, true},  {{241, ly}, true},       {{250, ly + 9}, true},
      {{256, ly - 6}, true},  {{260, ly}, false}, {{250, ly + 10}, false}, {{250, ly - 12}, false},
      {{257, ly + 7}, false}, {{150, ly}, false}, {{330, ly + 20}, false}, {{250, ly - 100}, false},
  };
  for (const Case& c : cases) {
    Game g(Scripted(ScreenKind::kTable));
    g.MakeReady(250);
    g.MouseDown(c.press);
    EXPECT_EQ(g.Phase() == TablePhase::kDragging, c.takes) << c.press.x << "," << c.press.y;
    // A drag and release after a press beside the puck shoots nothing.
    g.MouseMove({c.press.x, c.press.y + 60});
    g.MouseUp({c.press.x, c.press.y + 60});
    EXPECT_EQ(g.Phase() == TablePhase::kMoving, c.takes) << c.press.x << "," << c.press.y;
    EXPECT_EQ(g.ShotsLeft(), c.takes ? 7 : 8);
  }

  // The waiting puck slides under the pointer along the launch line while
  // the pointer is over the launch zone, a few pixels a frame; a press where
  // it has not yet arrived misses it.
  Game g(Scripted(ScreenKind::kTable));
  g.MakeReady(250);
  g.MouseMove({170, ly + 20});  // over the zone, below the line
  g.MouseDown({170, ly});
  EXPECT_EQ(g.Phase(), TablePhase::kReady);
  g.MouseUp({170, ly});
  g.Step(1);
  ASSERT_TRUE(g.Truth().readyPuck);
  EXPECT_GT(g.Truth().readyPuck->x, 170);
  EXPECT_LT(g.Truth().readyPuck->x, 250);
  g.Step(kFramesPerSecond / 2);
  EXPECT_EQ(g.Truth().readyPuck->x, 170);
  EXPECT_EQ(g.Truth().readyPuck->y, ly);
  g.MouseDown({170, ly});
  EXPECT_EQ(g.Phase(), TablePhase::kDragging);
  // Outside the launch zone the pointer leaves the puck where it is.
  Game h(Scripted(ScreenKind::kTable));
  h.MakeReady(250);
  h.MouseMove({170, ly - 60});
  h.Step(kFramesPerSecond);
  EXPECT_EQ(h.Truth().readyPuck->x, 250);
}

TEST(StandinPlay, ButtonsRespondToClicksInsideOnly) {
  Game g(Scripted(ScreenKind::kTitle));
  const Rect play = g.Truth().clickRects[0];
  g.MouseDown({play.x2 + 2, play.y1});
  g.MouseUp({play.x2 + 2, play.y1});
  EXPECT_EQ(g.Screen(), ScreenKind::kTitle);
  Click(g, play);
  EXPECT_EQ(g.Screen(), ScreenKind::kLobby);
  Click(g, g.Truth().clickRects[1]);
  EXPECT_EQ(g.Screen(), ScreenKind::kReady);
  Click(g, g.Truth().clickRects[13]);
  EXPECT_EQ(g.Screen(), ScreenKind::kTable);
  EXPECT_EQ(g.Phase(), TablePhase::kWaitGo);
  // Corners of the click rectangle count (the engine clicks anywhere inside).
  const Rect go = g.Truth().clickRects[12];
  g.MouseDown({go.x1, go.y1});
  g.MouseUp({go.x1, go.y1});
  EXPECT_EQ(g.Phase(), TablePhase::kReady);
  EXPECT_EQ(g.Truth().state[16], 'X');
}

TEST(StandinPlay, PromptsAppearAndGoAwayOnClicks) {
  Options o = Scripted(ScreenKind::kTable);
  o.turnFrames = 100;
  o.promptFrames = 50;
  Game g(o);
  Click(g, g.Truth().clickRects[12]);
  ASSERT_EQ(g.Phase(), TablePhase::kReady);
  // The turn timer opens "Extend Turn Time"; Extend keeps the turn.
  g.Step(100);
  ASSERT_TRUE(g.PromptOpen(PromptKind::kExtendTurnTime));
  const PromptLayout& extend = LayoutOf(PromptKind::kExtendTurnTime);
  g.PromptMouseDown(PromptKind::kExtendTurnTime, extend.buttons[0].face.Center());
  g.PromptMouseUp(PromptKind::kExtendTurnTime, extend.buttons[0].face.Center());
  EXPECT_FALSE(g.PromptOpen(PromptKind::kExtendTurnTime));
  EXPECT_EQ(g.ShotsLeft(), 8);
  // Unanswered, it costs the turn.
  g.Step(150);
  EXPECT_FALSE(g.PromptOpen(PromptKind::kExtendTurnTime));
  EXPECT_EQ(g.ShotsLeft(), 7);
  // Every prompt closes on a click on either button, and only inside one.
  for (PromptKind k : kAllPrompts) {
    for (const PromptButton& b : LayoutOf(k).buttons) {
      Game h(Scripted(ScreenKind::kLobby));
      h.OpenPrompt(k);
      h.PromptMouseDown(k, {b.face.x2 + 1, b.face.y2 + 1});
      h.PromptMouseUp(k, {b.face.x2 + 1, b.face.y2 + 1});
      EXPECT_TRUE(h.PromptOpen(k)) << b.text;
      h.PromptMouseDown(k, {b.face.x2, b.face.y2});
      h.PromptMouseUp(k, {b.face.x2, b.face.y2});
      EXPECT_FALSE(h.PromptOpen(k)) << b.text;
      if (b.position == 11) {
        EXPECT_EQ(h.Screen(), ScreenKind::kTable);
      }
    }
  }
}

TEST(StandinPlay, WholeGameThroughTheMouse) {
  Options o = Scripted(ScreenKind::kTitle, 1);
  o.opponent = true;
  o.gameOverForm = static_cast<int>(GameOverForm::kPanel);
  o.seed = 5;
  Game g(o);
  Click(g, g.Truth().clickRects[0]);
  Click(g, g.Truth().clickRects[1]);
  Click(g, g.Truth().clickRects[13]);
  int shots = 0;
  for (int turn = 0; turn < 40 && g.Phase() != TablePhase::kOver; ++turn) {
    const GroundTruth t = g.Truth();
    if (t.state[9] == 'X') {
      Click(g, t.clickRects[9]);
    } else if (t.state[12] == 'X') {
      Click(g, t.clickRects[12]);
    } else if (t.state[16] == 'X') {
      const Point grab{t.readyPuck->x, Game::LaunchLineY()};
      Drag(g, grab, ReleaseFor(grab, CellRect(t.origin, 2, 1).Center(), false));
      ++shots;
    }
    RunUntilSettled(g);
  }
  EXPECT_EQ(g.Phase(), TablePhase::kOver);
  EXPECT_EQ(shots, 8);
  EXPECT_EQ(g.GamesFinished(), 1);
  const GroundTruth over = g.Truth();
  EXPECT_EQ(over.state[14], 'X');
  EXPECT_EQ(over.tokensWon, over.score * 2);
  Click(g, over.clickRects[14]);
  EXPECT_EQ(g.Phase(), TablePhase::kWaitGo);
  EXPECT_EQ(g.Score(), 0);
}

bool Shows(const GroundTruth& t, int templateId) {
  return std::any_of(t.placements.begin(), t.placements.end(),
                     [&](const TemplatePlacement& p) { return p.id == templateId; });
}

bool ShowsBar(const GroundTruth& t) {
  return Shows(t, 998) || Shows(t, 997) || Shows(t, 996);
}

// Plays the game on through the mouse until it ends: buttons, and straight
// shots from wherever the puck waits.
void PlayToTheEnd(Game& g) {
  for (int turn = 0; turn < 60 && g.Phase() != TablePhase::kOver; ++turn) {
    const GroundTruth t = g.Truth();
    if (t.state[9] == 'X') {
      Click(g, t.clickRects[9]);
    } else if (t.state[12] == 'X') {
      Click(g, t.clickRects[12]);
    } else if (t.state[16] == 'X') {
      const Point grab{t.readyPuck->x, Game::LaunchLineY()};
      Drag(g, grab, {grab.x + turn % 7 - 3, grab.y + 40 + 5 * (turn % 9)});
    }
    RunUntilSettled(g);
  }
}

TEST(StandinEnds, EveryEndShowsTheResultsPanelFirstThenTheFormItSettlesOn) {
  std::set<EndForm> settled;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Options o;
    o.seed = seed;
    o.start = ScreenKind::kTable;
    o.shotsPerGame = 2;
    Game g(o);
    for (int game = 0; game < 3; ++game) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", game " << game);
      PlayToTheEnd(g);
      ASSERT_EQ(g.Phase(), TablePhase::kOver);
      const EndRecord end = g.Ends().back();
      EXPECT_EQ(end.score, g.Score());
      EXPECT_EQ(end.tokens, g.TokensWon());
      EXPECT_EQ(g.Truth().ends, g.Ends());
      // The results panel with its numbers at their places, and no
      // "Play Again?" window, for the whole panel time (3 s) ...
      for (int frame = 0; frame < o.panelFrames; ++frame) {
        const GroundTruth t = g.Truth();
        ASSERT_TRUE(Shows(t, 211) && t.state[14] == 'X' && !ShowsBar(t)) << "frame " << frame;
        ASSERT_FALSE(g.PromptOpen(PromptKind::kPlayAgain)) << "frame " << frame;
        g.Step();
      }
      // ... then the form it settles on.
      const GroundTruth t = g.Truth();
      settled.insert(end.form);
      switch (end.form) {
        case EndForm::kPanel:
          EXPECT_TRUE(Shows(t, 211) && t.screen == ScreenKind::kTable);
          break;
        case EndForm::kPanelThenButton:
          EXPECT_TRUE(ShowsBar(t) && !Shows(t, 211) && t.screen == ScreenKind::kTable);
          break;
        case EndForm::kPanelThenScreen:
          EXPECT_TRUE(ShowsBar(t) && t.screen == ScreenKind::kGameOver);
          // Its anchor lies right of the browser window's left third.
          EXPECT_GE(t.origin.x + StandinBrowser::kGameLeft, StandinBrowser::kWidth / 3);
          break;
        default:
          ADD_FAILURE() << "a scripted end in ordinary play: " << static_cast<int>(end.form);
      }
      EXPECT_EQ(t.state[14], 'X');
      // Answered: its own button, or the window when one opened.
      if (g.PromptOpen(PromptKind::kPlayAgain)) {
        const PromptButton& b = LayoutOf(PromptKind::kPlayAgain).buttons[0];
        g.PromptMouseDown(PromptKind::kPlayAgain, b.face.Center());
        g.PromptMouseUp(PromptKind::kPlayAgain, b.face.Center());
      } else {
        Click(g, t.clickRects[14]);
      }
      ASSERT_NE(g.Phase(), TablePhase::kOver);
    }
  }
  EXPECT_EQ(settled.size(), 3u);
}

TEST(StandinEnds, ScriptedEndsTheCountingRulesPassOver) {
  // "Play Again?" with the end, and no form on the table.
  Game a(Scripted(ScreenKind::kTable));
  a.SetScore(17);
  a.EndGameAs(EndForm::kPlayAgainOnly);
  EXPECT_TRUE(a.PromptOpen(PromptKind::kPlayAgain));
  EXPECT_EQ(a.Truth().state[14], '.');
  EXPECT_FALSE(Shows(a.Truth(), 211));
  ASSERT_EQ(a.Ends().size(), 1u);
  EXPECT_EQ(a.Ends()[0], (EndRecord{EndForm::kPlayAgainOnly, 17, 34}));
  a.Step(10 * kFramesPerSecond);
  EXPECT_EQ(a.Truth().state[14], '.');

  // The game-over screen at once, its anchor in the browser window's left third.
  Game b(Scripted(ScreenKind::kTable));
  b.SetScore(9);
  b.EndGameAs(EndForm::kScreenLeftThird);
  const GroundTruth t = b.Truth();
  EXPECT_EQ(t.screen, ScreenKind::kGameOver);
  EXPECT_EQ(t.state[14], 'X');
  EXPECT_LT(t.origin.x + StandinBrowser::kGameLeft, StandinBrowser::kWidth / 3);
  EXPECT_EQ(b.Ends()[0], (EndRecord{EndForm::kScreenLeftThird, 9, 18}));
  b.Step(10 * kFramesPerSecond);
  EXPECT_EQ(b.Truth().origin, t.origin);

  // Ordinary play never ends so; Options::endForm scripts every end.
  Options o = Scripted(ScreenKind::kTable);
  o.shotsPerGame = 1;
  o.endForm = static_cast<int>(EndForm::kScreenLeftThird);
  Game c(o);
  PlayToTheEnd(c);
  ASSERT_EQ(c.Ends().size(), 1u);
  EXPECT_EQ(c.Ends()[0].form, EndForm::kScreenLeftThird);
}

TEST(StandinPlay, IdenticalSeedsRenderIdentically) {
  auto play = [](std::uint32_t seed) {
    Options o;
    o.seed = seed;
    o.start = ScreenKind::kTable;
    Game g(o);
    std::vector<Bitmap> frames;
    for (int turn = 0; turn < 6; ++turn) {
      GroundTruth t = g.Truth();
      if (t.state[12] == 'X') Click(g, t.clickRects[12]);
      if (t.state[9] == 'X') Click(g, t.clickRects[9]);
      t = g.Truth();
      if (t.state[16] == 'X') {
        const Point grab{t.readyPuck->x, Game::LaunchLineY()};
        Drag(g, grab, {grab.x + 7, grab.y + 60});
      }
      for (int i = 0; i < 5; ++i) {
        g.Step(20);
        frames.push_back(g.Render());
      }
      RunUntilSettled(g);
    }
    return frames;
  };
  const auto a = play(3), b = play(3), c = play(4);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
}

}  // namespace
}  // namespace corvane::standin
