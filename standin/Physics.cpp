// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Physics.h"

#include <algorithm>
#include <cmath>

namespace corvane::standin {

// std::lround rounds halves away from zero, so 10.5 gives 11 and -10.5 gives -11.
Point Puck::Center() const {
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

namespace physics {

namespace {

// Reflects the velocity's component along the normal (nx, ny) when it points
// into the surface.
void Bounce(Puck& p, double nx, double ny, double restitution) {
  const double vn = p.vx * nx + p.vy * ny;
  // Only a velocity heading into the surface is changed. A puck already moving away keeps its
  // speed, so repeated contact over several sub-steps does not bounce it twice. The normal part
  // becomes -restitution × vn; for example, vn = -2 with 0.5 becomes +1.
  if (vn < 0) {
    p.vx -= (1 + restitution) * vn * nx;
    p.vy -= (1 + restitution) * vn * ny;
  }
}

bool CollideBox(Puck& p, const Obstacle& o) {
  // The box's pixels cover [x1 - 0.5, x2 + 0.5]; its rounded corners are
  // quarter circles of radius `corner` around the corners of the inner box.
  const double r = std::min({o.corner, (o.box.Width()) / 2.0, (o.box.Height()) / 2.0});
  const double left = o.box.x1 - 0.5 + r, right = o.box.x2 + 0.5 - r;
  const double top = o.box.y1 - 0.5 + r, bottom = o.box.y2 + 0.5 - r;
  const double qx = std::clamp(p.x, left, right);
  const double qy = std::clamp(p.y, top, bottom);
  double nx = p.x - qx, ny = p.y - qy;
  const double d = std::hypot(nx, ny);
  const double reach = kPuckRadius + r;
  if (d >= reach) return false;
  // With the centre inside the inner box there is no direction from the nearest point. The puck is
  // pushed out through the nearest face; the first of equal penetrations wins.
  if (d < 1e-9) {
    // Centre inside the inner box: out along the shortest way.
    const double pen[4] = {p.x - left, right - p.x, p.y - top, bottom - p.y};
    const int side = static_cast<int>(std::min_element(pen, pen + 4) - pen);
    nx = side == 0 ? -1 : side == 1 ? 1 : 0;
    ny = side == 2 ? -1 : side == 3 ? 1 : 0;
    p.x = (side == 0 ? left : side == 1 ? right : p.x) + nx * reach;
    p.y = (side == 2 ? top : side == 3 ? bottom : p.y) + ny * reach;
  } else {
    nx /= d;
    ny /= d;
    p.x = qx + nx * reach;
    p.y = qy + ny * reach;
  }
  Bounce(p, nx, ny, o.bounce);
  return true;
}

bool CollideDisc(Puck& p, const Obstacle& o) {
  double nx = p.x - o.cx, ny = p.y - o.cy;
  const double d = std::hypot(nx, ny);
  const double reach = kPuckRadius + o.radius;
  if (d >= reach) return false;
  // With coincident centres, +y is taken as the normal, so the puck is put directly below the
  // disc.
  if (d < 1e-9) {
    nx = 0;
    ny = 1;
  } else {
    nx /= d;
    ny /= d;
  }
  p.x = o.cx + nx * reach;
  p.y = o.cy + ny * reach;
  Bounce(p, nx, ny, o.bounce);
  return true;
}

void Cushions(Puck& p, const Rect& field) {
  const double left = field.x1 - 0.5 + kPuckRadius, right = field.x2 + 0.5 - kPuckRadius;
  const double top = field.y1 - 0.5 + kPuckRadius, bottom = field.y2 + 0.5 - kPuckRadius;
  // The four tests are independent, so a puck past a corner is clamped and bounced on both axes in
  // the same call.
  if (p.x < left) {
    p.x = left;
    Bounce(p, 1, 0, kCushionBounce);
  }
  if (p.x > right) {
    p.x = right;
    Bounce(p, -1, 0, kCushionBounce);
  }
  if (p.y < top) {
    p.y = top;
    Bounce(p, 0, 1, kCushionBounce);
  }
  if (p.y > bottom) {
    p.y = bottom;
    Bounce(p, 0, -1, kCushionBounce);
  }
}

}  // namespace

Obstacle Obstacle::Box(const Rect& r, double bounce, double corner) {
  Obstacle o;
  o.shape = Shape::kBox;
  o.box = r;
  o.corner = corner;
  o.bounce = bounce;
  return o;
}

Obstacle Obstacle::Disc(double cx, double cy, double radius, double bounce) {
  Obstacle o;
  o.shape = Shape::kDisc;
  o.cx = cx;
  o.cy = cy;
  o.radius = radius;
  o.bounce = bounce;
  return o;
}

double LaunchSpeed(double pull, bool practice) {
  // A negative pull gives no speed. For example, a pull of 100 gives 13 pixels per frame, or 6.5
  // on the practice table.
  return std::max(0.0, pull) * kLaunchPerPull * (practice ? 0.5 : 1.0);
}

double FreeTravel(double speed) {
  double travelled = 0;
  double s = speed;
  // Adds each frame's speed before friction, in the same order StepFrame uses (move, then slow).
  // The frame cap only bounds the loop.
  for (int frame = 0; s > 0 && frame < 100'000; ++frame) {
    travelled += s;
    s = s * (1 - kDrag) - kRolling;
  }
  return travelled;
}

bool Collide(Puck& p, const Obstacle& o) {
  return o.shape == Obstacle::Shape::kDisc ? CollideDisc(p, o) : CollideBox(p, o);
}

bool CollidePucks(Puck& a, Puck& b) {
  double nx = b.x - a.x, ny = b.y - a.y;
  const double d = std::hypot(nx, ny);
  // Centres exactly two radii apart count as not touching.
  if (d >= 2 * kPuckRadius) return false;
  if (d < 1e-9) {
    nx = 0;
    ny = -1;
  } else {
    nx /= d;
    ny /= d;
  }
  // Equal masses: the impulse along the line of centres keeps the momentum.
  const double closing = (a.vx - b.vx) * nx + (a.vy - b.vy) * ny;
  if (closing > 0) {
    // With equal masses, a moving into a still b at closing speed 2 gives an impulse of 1.9. a
    // keeps 0.1 and b takes 1.9, so the total of 2 is kept.
    const double impulse = (1 + kPuckBounce) / 2 * closing;
    a.vx -= impulse * nx;
    a.vy -= impulse * ny;
    b.vx += impulse * nx;
    b.vy += impulse * ny;
  }
  // The overlap is split evenly between the two pucks, even when they are already separating.
  const double push = (2 * kPuckRadius - d) / 2;
  a.x -= nx * push;
  a.y -= ny * push;
  b.x += nx * push;
  b.y += ny * push;
  return true;
}

void StepFrame(std::vector<Puck>& pucks, const std::vector<Obstacle>& obstacles,
               const Rect& field) {
  double fastest = 0;
  for (const Puck& p : pucks)
    fastest = std::max(fastest, std::hypot(p.vx, p.vy));
  if (fastest == 0) return;
  // Every puck shares one step count, set so the fastest moves at most kSubStep per sub-step. For
  // example, 13 pixels per frame gives 26 sub-steps.
  const int steps = std::max(1, static_cast<int>(std::ceil(fastest / kSubStep)));
  for (int step = 0; step < steps; ++step) {
    for (Puck& p : pucks) {
      // A stopped puck neither moves nor meets obstacles. It can still be pushed in the pair pass,
      // which runs after all pucks have made the sub-step's move.
      if (!p.Moving()) continue;
      p.x += p.vx / steps;
      p.y += p.vy / steps;
      Cushions(p, field);
      for (const Obstacle& o : obstacles)
        Collide(p, o);
    }
    for (std::size_t i = 0; i < pucks.size(); ++i)
      for (std::size_t j = i + 1; j < pucks.size(); ++j)
        if (pucks[i].Moving() || pucks[j].Moving()) CollidePucks(pucks[i], pucks[j]);
  }
  for (Puck& p : pucks) {
    const double s = std::hypot(p.vx, p.vy);
    if (s == 0) continue;
    const double left = s * (1 - kDrag) - kRolling;
    // Speed that would drop to zero or below is set to exactly zero, so Moving() turns false and
    // StepFrame skips the puck afterwards.
    if (left <= 0) {
      p.vx = p.vy = 0;
    } else {
      p.vx *= left / s;
      p.vy *= left / s;
    }
  }
}

}  // namespace physics
}  // namespace corvane::standin
