// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "rig/NaivePlayer.h"

#include <cmath>
#include <random>

#include "standin/Table.h"

namespace corvane::rig {

namespace {

using standin::Game;
using standin::Point;
using standin::TablePhase;

// Sends move, press and release at the rect's centre with no frame stepped between them, so the
// game gets the whole click within one frame.
void Click(Game& g, const standin::Rect& r) {
  const Point p = r.Center();
  g.MouseMove(p);
  g.MouseDown(p);
  g.MouseUp(p);
}

}  // namespace

// The options are copied so the game can be forced to begin on the table screen. The loop stops at
// the game's first end or after an hour of frames. Without an end it returns a default EndRecord.
standin::EndRecord PlayNaiveGame(const standin::Options& options, std::uint32_t shotSeed) {
  standin::Options o = options;
  o.start = standin::ScreenKind::kTable;
  Game g(o);
  std::mt19937 random(shotSeed);
  const standin::Rect zone = Game::LaunchZone();
  const Point origin = standin::OriginOf(standin::ScreenKind::kTable);
  const standin::Rect firstCell = standin::CellRect(origin, 0, 0);
  const standin::Rect lastCell =
      standin::CellRect(origin, standin::kColumns - 1, standin::kRows - 1);
  // The distributions are inclusive, so the grab x runs from 15 pixels inside the zone's left edge
  // to 16 inside its right edge.
  std::uniform_int_distribution<int> grabX(zone.x1 + 15, zone.x2 - 16);
  // The aim runs from the first cell's top-left corner to the last cell's bottom-right corner,
  // which covers the whole grid.
  std::uniform_int_distribution<int> aimX(firstCell.x1, lastCell.x2);
  std::uniform_int_distribution<int> aimY(firstCell.y1, lastCell.y2);
  std::uniform_real_distribution<double> pull(20, 110);
  // At most an hour of game time.
  for (int frame = 0; frame < 3600 * standin::kFramesPerSecond && g.Ends().empty(); ++frame) {
    // Only the first open prompt is answered in a frame, and always with its first button. Any
    // others wait for later frames.
    for (standin::PromptKind k : g.OpenPrompts()) {
      const standin::PromptButton& b = standin::LayoutOf(k).buttons.front();
      g.PromptMouseDown(k, b.face.Center());
      g.PromptMouseUp(k, b.face.Center());
      break;
    }
    const standin::GroundTruth t = g.Truth();
    // At most one of the three actions runs per frame, checked in the order 9, 12, 16.
    if (t.state[9] == 'X') {
      Click(g, t.clickRects[9]);
    } else if (t.state[12] == 'X') {
      Click(g, t.clickRects[12]);
    } else if (t.state[16] == 'X') {
      // Half a second at the grab point (the puck slides under the hand),
      // then the pull away from the aim.
      const Point grab{grabX(random), Game::LaunchLineY()};
      const Point aim{aimX(random), aimY(random)};
      const double length = pull(random);
      // The release sits `length` away from the grab, on the far side from the aim. For example,
      // grab (100,500) and aim (100,300) give d = 200 and a unit vector of (0,-1); with length 50
      // the release is (100,550).
      const double d = std::hypot(aim.x - grab.x, aim.y - grab.y);
      const Point release{static_cast<int>(std::lround(grab.x - (aim.x - grab.x) / d * length)),
                          static_cast<int>(std::lround(grab.y - (aim.y - grab.y) / d * length))};
      g.MouseMove(grab);
      g.Step(standin::kFramesPerSecond / 2);
      g.MouseDown(grab);
      g.MouseMove(release);
      g.MouseUp(release);
    }
    g.Step();
  }
  return g.Ends().empty() ? standin::EndRecord{} : g.Ends().front();
}

}  // namespace corvane::rig
