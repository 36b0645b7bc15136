// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "rig/Figures.h"

#include <algorithm>

#include "standin/Game.h"
#include "standin/Table.h"

namespace corvane::rig {

void Durations::Add(double ms) {
  ++count;
  totalMs += ms;
  maxMs = std::max(maxMs, ms);
}

AimFigure AimAccuracy(const std::vector<ShotRecord>& shots) {
  AimFigure figure;
  for (const ShotRecord& s : shots) {
    if (!s.rested || s.aimedCell < 0) continue;
    ++figure.shots;
    if (s.restCell == s.aimedCell) ++figure.inCell;
  }
  return figure;
}

int TableCellAt(standin::Point p) {
  const standin::Point origin = standin::OriginOf(standin::ScreenKind::kTable);
  for (int i = 0; i < standin::kColumns * standin::kRows; ++i) {
    if (standin::CellRect(origin, i % standin::kColumns, i / standin::kColumns).Contains(p)) {
      return i;
    }
  }
  return -1;
}

}  // namespace corvane::rig
