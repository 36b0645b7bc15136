// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The table reader: three passes that turn the game window's pixels into the
// table model (TableModel.h).
//
// - BlockerPass finds walls and bumpers by template search and rebuilds
//   BlockerRects.
// - CellPass classifies the 30 cells of the 5 × 6 grid by colour, rebuilds
//   TableSpots and appends colour-detected blocked cells to BlockerRects.
// - PuckPass finds the pucks lying on the table by template search and
//   rebuilds PuckRects.
//
// The screen-state scan runs them on the window thread: in layout kind 3 the
// blocker, cell and puck passes in that order, in layout kind 2 the cell pass
// alone. `target` chooses the pixel source as GrabRect does (any window but
// the desktop reads WindowSnapshot); `gameOrigin` is the game origin (ox, oy)
// and every position is a fixed offset from it, in window coordinates.
//
// The template passes paint a small ring over each match they take so that
// the next search of the same template finds another place. The ring does
// not always spoil the match (a greenish template, the bumper at tolerance
// 120), and searching again would then find the same place forever: in the
// blocker pass a template that finds a place it has already reported ends
// its loop and the next template follows; the puck pass, which starts every
// round with its first template, ends. A pass also reports at most
// kMaxTableReaderFinds matches in all.

#include <span>

#include "model/TableModel.h"
#include "platform/Platform.h"

namespace corvane {

void BlockerPass(WindowId target, Point gameOrigin);
void CellPass(WindowId target, Point gameOrigin);
void PuckPass(WindowId target, Point gameOrigin);

// Most matches one template pass reports (far more than a table holds).
constexpr int kMaxTableReaderFinds = 1024;

// The table area searched for blockers and pucks: (ox + 53, oy - 56,
// ox + 340, oy + 331).
Rect TableAreaRect(Point gameOrigin);

// A wall or bumper template and the blocker rectangle reported around the
// centre P of its match: (P.x + dl, P.y + dt, P.x + dr, P.y + db).
struct BlockerTemplate {
  int id;
  int width;  // size of the template picture
  int height;
  int dl;
  int dt;
  int dr;
  int db;
  int tolerance;  // MatchTolerance for this template
};

// The blocker templates in search order.
std::span<const BlockerTemplate> BlockerTemplates();
// The puck templates (11 × 11 pieces of the puck faces) in search order.
std::span<const int> PuckTemplateIds();

}  // namespace corvane
