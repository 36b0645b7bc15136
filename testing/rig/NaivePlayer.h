// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A naive player of the stand-in, the yardstick for Corvane's play: it plays
// the game directly through its mouse input (no screen reading), presses
// every button and answers every prompt window with its first button, and
// shoots a uniformly random admissible shot: the grab point uniform on the
// part of the launch line where Corvane's engine grabs, the aim uniform over
// the 5 × 6 grid of cells, the pull uniform between 20 and 110 pixels (from
// short of the nearest row to past the far cushion). It knows nothing of
// values, blockers or pucks.

#include <cstdint>

#include "standin/Game.h"

namespace corvane::rig {

// Plays one game of the stand-in made with `options` (from its table) to its
// end with the naive player's shots drawn from `shotSeed`; returns the end.
standin::EndRecord PlayNaiveGame(const standin::Options& options, std::uint32_t shotSeed);

}  // namespace corvane::rig
