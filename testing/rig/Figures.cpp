// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "rig/Figures.h"

#include <algorithm>

#include "engine/Engine.h"
#include "model/TableModel.h"
#include "standin/Game.h"
#include "standin/Table.h"

namespace corvane::rig {

namespace {

// The engine's clearances of its blocking tests.
constexpr int kBlockerClearance = 15;
constexpr int kPuckClearance = 10;

}  // namespace

// Keeps the count, the sum and the maximum, so MeanMs can be derived later without storing each
// sample.
void Durations::Add(double ms) {
  ++count;
  totalMs += ms;
  maxMs = std::max(maxMs, ms);
}

AimFigure AimAccuracy(const std::vector<ShotRecord>& shots, bool openOnly) {
  AimFigure figure;
  for (const ShotRecord& s : shots) {
    // Shots that never rested or were aimed off the cells are left out of both counts. For
    // example, three rested shots aimed at cells, two of them landing in their cell, give a share
    // of 2/3.
    if (!s.rested || s.aimedCell < 0 || (openOnly && !s.openPath)) continue;
    ++figure.shots;
    if (s.restCell == s.aimedCell) ++figure.inCell;
  }
  return figure;
}

int TableCellAt(standin::Point p) {
  const standin::Point origin = standin::OriginOf(standin::ScreenKind::kTable);
  for (int i = 0; i < standin::kColumns * standin::kRows; ++i) {
    // Cells are numbered row by row: index i is column i % kColumns of row i / kColumns. The first
    // cell that contains the point wins.
    if (standin::CellRect(origin, i % standin::kColumns, i / standin::kColumns).Contains(p)) {
      return i;
    }
  }
  return -1;
}

bool EngineJudgesPathOpen(Point grab, Point centre) {
  // An absent grab point or centre counts as blocked.
  if (IsAbsent(grab) || IsAbsent(centre)) return false;
  for (const Rect& r : BlockerRects)
    if (Engine::PathBlocked(grab, centre, r, kBlockerClearance)) return false;
  for (const Rect& r : PuckRects)
    if (Engine::PathBlocked(grab, centre, r, kPuckClearance)) return false;
  return true;
}

CountedByRules CountByRules(const std::vector<standin::EndRecord>& ends) {
  using standin::EndForm;
  CountedByRules c;
  for (const standin::EndRecord& e : ends) {
    // The game count and the score and token readings use different sets of forms: a
    // kPlayAgainOnly end counts as no game, and only the three panel forms add tokens and can
    // raise the high score.
    if (e.form != EndForm::kPlayAgainOnly && e.form != EndForm::kScreenLeftThird) ++c.games;
    if (e.form == EndForm::kPanel || e.form == EndForm::kPanelThenButton ||
        e.form == EndForm::kPanelThenScreen) {
      c.highScore = std::max(c.highScore, e.score);
      c.tokens += e.tokens;
    }
  }
  return c;
}

GameTotals TotalsOf(const std::vector<standin::EndRecord>& ends) {
  GameTotals t;
  double sum = 0;
  for (const standin::EndRecord& e : ends) {
    ++t.games;
    t.bestScore = std::max(t.bestScore, e.score);
    t.tokens += e.tokens;
    sum += e.score;
  }
  // An empty run gives an average of 0 instead of dividing by zero.
  t.averageScore = t.games > 0 ? sum / t.games : 0;
  return t;
}

}  // namespace corvane::rig
