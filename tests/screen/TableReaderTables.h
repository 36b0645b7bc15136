// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Synthetic tables for the table reader's tests and benchmark: distinct
// stand-in pictures for the wall, bumper and puck templates (installed as
// template overrides), and tables painted straight into a snapshot.

#include <map>
#include <random>

#include "image/Bitmap.h"
#include "model/TableModel.h"

namespace corvane::testing {

constexpr Pixel kTableSurface = MakePixel(58, 112, 180);

// Pictures for every blocker and puck template id in its size, installed as
// overrides for the life of the object. Blocker template 223 is all pure
// green, so the ring painted over its match does not spoil it.
class TableReaderTemplates {
 public:
  TableReaderTemplates();
  ~TableReaderTemplates();
  TableReaderTemplates(const TableReaderTemplates&) = delete;
  TableReaderTemplates& operator=(const TableReaderTemplates&) = delete;

  const Bitmap& operator[](int id) const { return pictures_.at(id); }
  // Draws template `id` with its top-left corner at (x, y), each channel
  // shifted by `shift` (clamped to 0..255).
  void Draw(Bitmap& surface, int id, int x, int y, int shift = 0) const;

 private:
  std::map<int, Bitmap> pictures_;
};

// Paints a random table for the origin into `snapshot` (which keeps its
// size): surface, cell colours near the probes' bounds, wall and puck
// pictures (some shifted in colour, some twice), green rings.
void PaintRandomTable(Bitmap& snapshot, Point origin, const TableReaderTemplates& templates,
                      std::mt19937& rng);

// A plausible kind-3 table: walls round the edge, bumpers, valued and blocked
// cells, eight pucks.
void PaintKind3Table(Bitmap& snapshot, Point origin, const TableReaderTemplates& templates);

}  // namespace corvane::testing
