// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "engine/OracleFindShot.h"

#include <algorithm>
#include <cmath>

#include "engine/ShotGeometry.h"

namespace corvane::test {

// For each searched spot, in table order, the loops scan every grab x and release x and keep the
// candidates whose spot value matches the best so far. After each spot that leaves the list
// non-empty, a pick is drawn from the whole list so far and passed to onPick. The last draw
// becomes the result, so `random` is consumed once per such spot.
ShotSearchResult OracleFindShot(const ShotTable& table, ShotRandom& random,
                                const ShotPickFn& onPick) {
  ShotSearchResult result;
  // Only the absence of a ready puck matters here; grab points come from the launch zone, never
  // from readyPos.
  if (table.spots.empty() || (table.readyPos.x == -1 && table.readyPos.y == -1)) return result;

  std::size_t n = table.spots.size();
  // Layout kind 2 searches at most the first five records and, per the test below, takes them
  // whatever their value.
  if (table.layoutKind == 2) n = std::min<std::size_t>(5, n);

  int best = 0;
  std::vector<Point> grabs;
  std::vector<Point> releases;
  std::vector<Point> centres;

  const Rect& zone = table.launchZone;
  for (std::size_t i = 0; i < n; ++i) {
    const mainType& spot = table.spots[i];
    if (!(spot.value > 0 || table.layoutKind == 2)) continue;

    const Point s = RectCenter(spot.rect);
    // Grab points lie on the zone's middle row: zone 431..487 gives 431 + 28 = 459.
    const int ly = zone.top + (zone.bottom - zone.top) / 2;
    // The grab x runs from 15 inside the left edge up to, but not including, 15 inside the right
    // edge: zone 152..438 gives 167..422.
    for (int gx = zone.left + 15; gx < zone.right - 15; ++gx) {
      const Point g{gx, ly};
      const double dist = static_cast<double>(Distance(s, g));
      // Distance 340 gives 0.255 * 340 + 1 = 87.7, truncated to 87. Value 1 makes it 102, and kind
      // 2 then doubles it to 204.
      int pull = static_cast<int>(0.255 * dist + 1.0);
      if (spot.value == 1) pull = pull + 15;
      if (table.layoutKind == 2) pull = pull * 2;

      for (int rx = zone.left - 140; rx < zone.right + 140; ++rx) {
        // 1. Vertical line: no candidate.
        if (gx == s.x) continue;
        // 2. The height of the line through S and G at rx.
        int ry = static_cast<int>(LineHeight(LineThrough(s, g), rx));
        // The clamp keeps the release at most one pull below the launch line; step 5 still rejects
        // it unless it is within 1 of the pull.
        if (ry > ly + pull) ry = ly + pull;
        // 3. Below the launch line.
        if (ry <= ly) continue;
        // 4. On the line.
        const Point r{rx, ry};
        if (!AtMost(DistanceFromLine(LineThrough(s, g), r), 1.0f)) continue;
        // 5. One pull length from G.
        if (std::fabs(Distance(g, r) - static_cast<float>(pull)) > 1.0f) continue;
        // 6. Blocking tests, except for the very first candidate.
        const std::size_t k = grabs.size();
        // The first candidate while the list is empty skips the blocking tests, so it stays as a
        // fallback when everything else is blocked.
        if (k > 0) {
          bool blocked = false;
          for (const Rect& b : table.blockers) {
            // A single blocker within 15 of the path, or a single puck within 10, rejects the
            // candidate.
            if (Engine::PathBlocked(g, s, b, 15)) {
              blocked = true;
              break;
            }
          }
          if (blocked) continue;
          for (const Rect& p : table.pucks) {
            if (Engine::PathBlocked(g, s, p, 10)) {
              blocked = true;
              break;
            }
          }
          if (blocked) continue;
        }
        // 7. Value.
        if (spot.value < best) continue;
        if (spot.value > best) {
          // Only a tested candidate raises best, so the untested first one leaves best at 0. The
          // next passing candidate of a positive value then clears it: with a value-6 spot, the
          // first candidate is pushed, the second sets best to 6 and drops it.
          if (k > 0) best = spot.value;
          grabs.clear();
          releases.clear();
          centres.clear();
        }
        // 8. Append.
        grabs.push_back(g);
        releases.push_back(r);
        centres.push_back(s);
      }
    }

    if (!grabs.empty()) {
      const std::size_t idx = static_cast<std::size_t>(random() % grabs.size());
      result.grab = grabs[idx];
      result.pick = Shot{grabs[idx], releases[idx], centres[idx]};
      if (onPick) onPick(result.pick);
    }
  }

  for (std::size_t i = 0; i < grabs.size(); ++i) {
    result.shots.push_back(Shot{grabs[i], releases[i], centres[i]});
  }
  return result;
}

}  // namespace corvane::test
