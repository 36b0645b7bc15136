// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The play controller on the virtual desktop: a browser showing a scripted
// game, the program's main window with its AutoPlay button, fake views, and
// the virtual-clock timer host.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/PlayController.h"
#include "app/Statistics.h"
#include "app/virtual/VirtualTimerHost.h"
#include "engine/Engine.h"
#include "input/MoveExecution.h"
#include "platform/virtual/VirtualDesktop.h"
#include "rig/HeadlessCorvane.h"
#include "screen/GameScreen.h"
#include "screen/TableReaderTables.h"
#include "support/SyntheticTemplates.h"

namespace corvane::testing {

using rig::FakeDisplay;
using rig::FakeWindow;

// What the scripted game shows. Anchors sit in the top-left quarter of the
// browser so that a changed screen is found again at once.
enum class Scene {
  kBlank,          // no game area
  kIdle,           // the lobby anchor alone: nothing to do
  kLobby,          // the lobby with its button (position 1)
  kGameOverLeft,   // game-over bar (position 14), anchor in the left third
  kGameOverRight,  // game-over bar, anchor further right
  kFinalScore,     // game-over form with score and tokens (position 14)
  kTable,          // the table with the player's puck ready (position 16)
};

class FakeGame : public VirtualWindowClient {
 public:
  FakeGame(const SyntheticTemplates& templates, const TableReaderTemplates& table)
      : templates_(templates), table_(table) {}
  void Paint(Bitmap& surface) override;
  void OnMouse(WindowId self, const VirtualMouseEvent& e) override;
  // The click area of the scene's button in window coordinates (empty when
  // it has none).
  static Rect ButtonRect(Scene scene);

  Scene scene = Scene::kBlank;
  int score = 0;
  int tokens = 0;
  // Where a click on the scene's button leads.
  std::map<Scene, Scene> next;
  int clicks = 0;
  // Drags on the table: where the button went down and up.
  std::vector<std::pair<Point, Point>> shots;

 private:
  const SyntheticTemplates& templates_;
  const TableReaderTemplates& table_;
  Point pressedAt_{-1, -1};
  // What the surface shows, to skip repainting an unchanged scene.
  struct Painted {
    Scene scene;
    int score, tokens, width;
    bool operator==(const Painted&) const = default;
  };
  std::optional<Painted> painted_;
};

// A prompt window that closes when its button is clicked.
class PromptWindow : public VirtualWindowClient {
 public:
  PromptWindow(VirtualDesktop& desktop, Rect button) : desktop_(desktop), button_(button) {}
  void Paint(Bitmap&) override {}
  void OnMouse(WindowId self, const VirtualMouseEvent& e) override;
  int clicks = 0;

 private:
  VirtualDesktop& desktop_;
  Rect button_;
};

class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest();
  ~ControllerTest() override;

  void Run(std::uint64_t ms) { host_.RunFor(ms); }
  bool RunUntil(const std::function<bool()>& done, std::uint64_t ms) {
    return host_.RunUntil(done, ms);
  }
  // Runs until AutoPlay is off; returns whether it stopped within `ms`.
  bool RunUntilStopped(std::uint64_t ms) {
    return RunUntil([] { return !AutoPlayOn; }, ms);
  }
  // Runs the poll for a second (a changed screen is lost on the first poll)
  // and then until the game area is located (at most 6 polls).
  bool RunUntilLocated() {
    Run(1000);
    return RunUntil([this] { return screen_.IsAreaLocated(); }, 5000);
  }
  // Presses sent since the events were last cleared.
  int Presses() const;
  // A "Play Again?" prompt window with its button; a click on the button
  // closes it.
  WindowId OpenPlayAgainWindow();
  // Holds the search thread before it starts searching until released.
  void HoldSearches();
  void ReleaseSearches();

  VirtualDesktop desktop_{1600, 1200};
  PlatformScope scope_;
  SyntheticTemplates templates_;
  TableReaderTemplates tableTemplates_;
  FakeGame game_{templates_, tableTemplates_};
  PromptWindow playAgain_{desktop_, {60 - 35, 86 - 15, 60 + 35, 86 + 12}};
  WindowId browser_ =
      desktop_.AddWindow("Shuffle Bump - Chromium", "Chromium", {0, 0, 800, 600}, &game_);
  rig::HeadlessCorvane corvane_{desktop_, {.mainWindow = {1100, 100, 1327, 428}}};
  WindowId main_ = corvane_.MainWindow();
  rig::FakeWindow& window_ = corvane_.window;
  rig::FakeDisplay& display_ = corvane_.display;
  VirtualTimerHost& host_ = corvane_.host;
  Engine& engine_ = corvane_.engine;
  GameScreen& screen_ = corvane_.screen;
  PlayController& controller_ = corvane_.controller;

 private:
  bool holdSearch_ = false;
  std::atomic<bool> searchReleased_{true};
};

}  // namespace corvane::testing
