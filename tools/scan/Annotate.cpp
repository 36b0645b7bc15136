// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include <cstdlib>
#include <string>

#include "pixels/Outline.h"
#include "scan/ScanReport.h"
#include "standin/Font.h"

namespace corvane::tools {
namespace {

// Each kind of mark gets its own ink so the findings stay apart on the copy; kTextOutline rims the
// drawn spot values.
constexpr Pixel kAnchorInk = MakePixel(255, 0, 255);
constexpr Pixel kSpotInk = MakePixel(0, 200, 0);
constexpr Pixel kBlockerInk = MakePixel(255, 40, 40);
constexpr Pixel kPuckInk = MakePixel(40, 120, 255);
constexpr Pixel kZoneInk = MakePixel(255, 200, 0);
constexpr Pixel kShotInk = MakePixel(255, 255, 0);
constexpr Pixel kTextOutline = MakePixel(0, 0, 0);

void Outline(Bitmap& b, const Rect& r, Pixel ink) {
  DrawOutline(b, r.left, r.top, r.right, r.bottom, ToColorRef(ink));
}

// Integer Bresenham line: err weighs the x step against the y step, and pixels off the bitmap are
// skipped, so ends may lie outside it. From (0,0) to (3,1) it sets (0,0), (1,0), (2,1), (3,1).
void Line(Bitmap& b, Point from, Point to, Pixel ink) {
  int x = from.x, y = from.y;
  const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
  const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (b.Contains(x, y)) b.Set(x, y, ink);
    if (x == to.x && y == to.y) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Arms reach four pixels each way, so a cross is 9 by 9.
void Cross(Bitmap& b, Point p, Pixel ink) {
  Line(b, {p.x - 4, p.y}, {p.x + 4, p.y}, ink);
  Line(b, {p.x, p.y - 4}, {p.x, p.y + 4}, ink);
}

}  // namespace

// Marks a copy; a report that was not located returns the screenshot unmarked.
Bitmap Annotate(const Bitmap& screenshot, const ScanReport& r) {
  Bitmap out = screenshot;
  if (!r.located) return out;
  Outline(out, {r.anchor.x - 6, r.anchor.y - 6, r.anchor.x + 6, r.anchor.y + 6}, kAnchorInk);
  Cross(out, r.origin, kAnchorInk);
  for (const mainType& spot : r.spots) {
    // Spots of value zero or below get no box or number.
    if (spot.value <= 0) continue;
    Outline(out, spot.rect, kSpotInk);
    standin::DrawOutlinedText(out, spot.rect.left + 3, spot.rect.top + 3,
                              std::to_string(spot.value), kSpotInk, kTextOutline);
  }
  for (const Rect& blocker : r.blockers)
    Outline(out, blocker, kBlockerInk);
  for (const Rect& puck : r.pucks)
    Outline(out, puck, kPuckInk);
  // Only layout kinds 2 and 3 get the launch zone drawn.
  if (r.layoutKind == 2 || r.layoutKind == 3) Outline(out, r.launchZone, kZoneInk);
  // Two segments meet at hint[0], and the cross marks hint[2].
  if (!IsAbsent(r.hint[0])) {
    Line(out, r.hint[1], r.hint[0], kShotInk);
    Line(out, r.hint[0], r.hint[2], kShotInk);
    Cross(out, r.hint[2], kShotInk);
  }
  return out;
}

}  // namespace corvane::tools
