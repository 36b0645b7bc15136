// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "model/TableModel.h"

namespace corvane {

// Each shared value is defined here once for the whole run. EngineBusy starts false, so the engine
// starts idle, and ForceEvaluate starts off.
std::vector<mainType> TableSpots;
std::vector<Rect> PuckRects;
std::vector<Rect> BlockerRects;
Rect LaunchZone;
Point ReadyPuckPos;
int LayoutKind = 0;
HintPointSet HintPoints;
std::atomic<bool> EngineBusy{false};
bool ForceEvaluate = false;

Point HintPointSet::operator[](std::size_t i) const {
  std::lock_guard lock(mutex_);
  return points_.at(i);
}

std::array<Point, HintPointSet::kSize> HintPointSet::Get() const {
  std::lock_guard lock(mutex_);
  return points_;
}

bool HintPointSet::HasMove() const {
  // HasMove reads [0] through operator[], taking the lock once. Only [0] is checked: the search
  // writes it last, so when it is present, [1] and [2] are already set.
  const Point grab = (*this)[0];
  return grab.x > -1 && grab.y > -1;
}

void HintPointSet::Set(std::size_t i, Point p) {
  std::lock_guard lock(mutex_);
  points_.at(i) = p;
}

void HintPointSet::Reset() {
  std::lock_guard lock(mutex_);
  points_.fill(kAbsentPoint);
}

void ResetTableModel() {
  TableSpots.clear();
  PuckRects.clear();
  BlockerRects.clear();
  LaunchZone = Rect{};
  ReadyPuckPos = kAbsentPoint;
  LayoutKind = 0;
  HintPoints.Reset();
  // Release ordering pairs with the acquire reads of EngineBusy. A thread that sees the engine
  // idle also sees what was written before this store.
  EngineBusy.store(false, std::memory_order_release);
  ForceEvaluate = false;
}

}  // namespace corvane
