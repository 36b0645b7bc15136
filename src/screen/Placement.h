// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Where the program's own window goes when it lies on the game: beside it.

#include <optional>

#include "platform/Platform.h"

namespace corvane {

// Pixels left between the program's window and what it moves away from.
inline constexpr int kPlacementGap = 8;

// Whether two rectangles share a pixel.
bool Overlaps(const ScreenRect& a, const ScreenRect& b);

// The new top-left corner for the window `own` so that it lies wholly on
// `screen`, `kPlacementGap` pixels clear of `avoid`, right, left, below or
// above it: on the side that needs the shortest move (the other coordinate
// kept as far as the screen allows). Equal moves prefer right, then left,
// below, above. nullopt when no side has room for the window.
std::optional<ScreenPoint> PlaceBeside(const ScreenRect& own, const ScreenRect& avoid,
                                       const ScreenRect& screen);

}  // namespace corvane
