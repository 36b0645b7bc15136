// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/Placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace corvane {

// Keeps the program's window clear of the game: Overlaps tests whether two rectangles share a
// pixel, and PlaceBeside tries the four sides of `avoid` and returns the one that needs the
// shortest move. In Overlaps, edges are exclusive, so rectangles that only touch (a.right ==
// b.left) do not overlap, and an empty rectangle never overlaps anything.
bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::optional<ScreenPoint> PlaceBeside(const ScreenRect& own, const ScreenRect& avoid,
                                       const ScreenRect& screen) {
  const int w = own.Width();
  const int h = own.Height();
  // This check also keeps the clamps below valid, since screen.right - w never falls below
  // screen.left.
  if (w <= 0 || h <= 0 || w > screen.Width() || h > screen.Height()) return std::nullopt;
  // The other coordinate stays, pulled onto the screen.
  const int keptX = std::clamp(own.left, screen.left, screen.right - w);
  const int keptY = std::clamp(own.top, screen.top, screen.bottom - h);
  const std::array<ScreenPoint, 4> sides{{
      {avoid.right + kPlacementGap, keptY},     // right
      {avoid.left - kPlacementGap - w, keptY},  // left
      {keptX, avoid.bottom + kPlacementGap},    // below
      {keptX, avoid.top - kPlacementGap - h},   // above
  }};
  std::optional<ScreenPoint> best;
  long bestCost = 0;
  for (const ScreenPoint& p : sides) {
    const ScreenRect placed{p.x, p.y, p.x + w, p.y + h};
    const bool onScreen = placed.left >= screen.left && placed.top >= screen.top &&
                          placed.right <= screen.right && placed.bottom <= screen.bottom;
    if (!onScreen || Overlaps(placed, avoid)) continue;
    // The cost is the x move plus the y move; e.g. own at (100, 50) placed at (300, 50) costs 200.
    const long cost =
        std::labs(static_cast<long>(p.x) - own.left) + std::labs(static_cast<long>(p.y) - own.top);
    // A strict comparison keeps the earlier side on a tie.
    if (!best || cost < bestCost) {
      best = p;
      bestCost = cost;
    }
  }
  return best;
}

}  // namespace corvane
