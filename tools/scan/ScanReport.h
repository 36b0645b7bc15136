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
#include "platform/Platform.h"

namespace corvane {
class GameScreen;
}

namespace corvane::tools {

// How a live scan read the game's window (corvane-scan --live).
struct LiveCapture {
  std::string display;
  WindowId window = kNoWindow;  // kNoWindow: no window was chosen
  std::string className;
  std::string title;
  ScreenRect rect;
  std::string method;  // Platform::LastCaptureMethod
};

// Why the game was not located (or cannot be played), for a live scan.
struct ScanProblem {
  std::string name;  // "no-browser", "wayland-browser", "scaled", ...
  std::string text;
  std::string advice;
};

// The template pack the scan used and which of its pictures it found.
struct TemplatesUsed {
  std::string folder;  // empty: the embedded pictures
  std::vector<int> replaced;
  int digitSamples = 0;
  std::vector<std::string> problems;
  std::vector<int> matched;  // ids of the pack's pictures the scan found
};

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
  std::optional<LiveCapture> live;
  std::optional<ScanProblem> problem;
  TemplatesUsed templates;
};

ScanReport RunScan(const Bitmap& screenshot, std::optional<std::uint64_t> seed);
// The same on the installed platform's desktop: the game window found and
// read as the program finds and reads it (no input is sent). The snapshot of
// the window goes to `snapshot` (for --annotate).
ScanReport RunLiveScan(const std::string& display, std::optional<std::uint64_t> seed,
                       Bitmap& snapshot);
// Scans with `screen` until the game is located (at most once per search
// phase), fills the report with what the scan read (and which pictures of the
// installed template pack it found) and asks the engine.
void ScanAndAsk(GameScreen& screen, std::optional<std::uint64_t> seed, ScanReport& report);
std::string ToJson(const ScanReport& report);
// The screenshot with the anchor, cells and their values, blockers, pucks,
// the launch zone and the chosen shot drawn over it.
Bitmap Annotate(const Bitmap& screenshot, const ScanReport& report);

}  // namespace corvane::tools
