// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// One scan of a screenshot, exactly as the program scans the game window:
// the screenshot becomes a browser window on an in-process desktop, the game
// area is searched phase by phase until found, the screen is read, and the
// engine answers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "image/Bitmap.h"

namespace corvane::tools {

struct ScanReport {
  int width = 0;  // the screenshot's size
  int height = 0;
  bool padded = false;  // enlarged to the smallest size a game window can have
  int calls = 0;        // scans made until the game was found (or given up)
  bool located = false;
  int layoutKind = 0;
  Point origin{0, 0};
  Point anchor{0, 0};
  std::string state;
  std::array<Rect, 19> positionRects{};
  std::vector<mainType> spots;
  std::vector<Rect> blockers;
  std::vector<Rect> pucks;
  Point readyPuck = kAbsentPoint;
  Rect launchZone;
  std::optional<int> score;
  std::optional<int> tokensWon;
  std::vector<std::int32_t> actions;
  std::array<Point, 3> hint{};
  std::vector<Shot> shots;
};

ScanReport RunScan(const Bitmap& screenshot, std::optional<std::uint64_t> seed);
std::string ToJson(const ScanReport& report);
// The screenshot with the anchor, cells and their values, blockers, pucks,
// the launch zone and the chosen shot drawn over it.
Bitmap Annotate(const Bitmap& screenshot, const ScanReport& report);

}  // namespace corvane::tools
