// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The stand-in's puck physics, a small rigid-disc simulation of its own.
//
// A puck is a disc as wide as its picture (radius 9.5 pixels: the drawn disc
// holds the pixels with dx² + dy² <= 90). A release gives it a speed in
// proportion to the pull (a slingshot band: speed grows linearly with the
// stretch). On the table it slows by two kinds of friction each frame: a drag
// that takes a fixed share of its speed, and a rolling friction that takes a
// fixed amount; it stops when nothing is left. It bounces off the cushions
// around the playing field, off obstacles by their drawn shapes (boxes,
// boxes with rounded corners, discs), each with a restitution of its own, and
// off other pucks (equal masses, momentum kept along the line of centres).
//
// Units are pixels and frames (60 frames a second); everything is plain
// double arithmetic in a fixed order, so equal inputs give equal outputs.

#include <vector>

#include "standin/Geometry.h"

namespace corvane::standin {

struct Puck {
  double x = 0;
  double y = 0;
  double vx = 0;
  double vy = 0;
  bool red = false;
  bool Moving() const { return vx != 0 || vy != 0; }
  Point Center() const;
};

namespace physics {

constexpr double kPuckRadius = 9.5;
// Launch speed per pixel of pull, pixels per frame. The practice table's band
// is half as stiff.
constexpr double kLaunchPerPull = 0.13;
// Friction per frame: the share of the speed lost to drag and the speed lost
// to rolling friction (pixels per frame).
constexpr double kDrag = 0.03;
constexpr double kRolling = 0.01;
// Restitution of the table's parts.
constexpr double kCushionBounce = 0.5;
constexpr double kWallBounce = 0.5;
constexpr double kBumperBounce = 0.95;
constexpr double kBlockBounce = 0.3;
constexpr double kPuckBounce = 0.9;
// Largest movement of a puck within one sub-step of a frame, pixels.
constexpr double kSubStep = 0.5;

// An obstacle by its drawn shape, in game-picture pixels: the inclusive pixel
// rectangle of a box (its corners rounded with `corner` pixels), or a disc
// around (cx, cy).
struct Obstacle {
  enum class Shape { kBox, kDisc };
  Shape shape = Shape::kBox;
  Rect box;                           // kBox: the pixels it covers
  double corner = 0;                  // kBox: radius of the rounded corners
  double cx = 0, cy = 0, radius = 0;  // kDisc
  double bounce = kWallBounce;

  static Obstacle Box(const Rect& r, double bounce, double corner = 0);
  static Obstacle Disc(double cx, double cy, double radius, double bounce);
};

// The launch speed of a pull of `pull` pixels, pixels per frame.
double LaunchSpeed(double pull, bool practice);
// How far a puck launched at `speed` slides on an open table before it stops.
double FreeTravel(double speed);

// One frame: every moving puck moves (in sub-steps, with its collisions
// against the cushions of `field`, the obstacles and the other pucks), then
// loses speed to friction. `field` is the inclusive pixel rectangle the pucks
// move in.
void StepFrame(std::vector<Puck>& pucks, const std::vector<Obstacle>& obstacles, const Rect& field);

// The collisions, one at a time (used by StepFrame; public for tests). Each
// pushes the puck out of the shape and reflects the velocity's component
// into it with the restitution; it returns whether they touched.
bool Collide(Puck& p, const Obstacle& o);
bool CollidePucks(Puck& a, Puck& b);

}  // namespace physics
}  // namespace corvane::standin
