// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// HeadlessCorvane: Corvane's core assembled without its GUI, on the
// in-process virtual desktop: the program's main window with its AutoPlay
// button (so the window finder and the hold watchdog see it), recording fakes
// for the window's slots and the board display, window timers on the virtual
// clock, and the engine, game screen and play controller the main window
// would own. The process-wide state is reset when it is made and when it
// ends, and the settings are set from its options.
//
// The timers call the controller and every timer waits for a running search
// first (so virtual time does not outrun the engine); the owner may replace
// both hooks (host.SetHandler, host.SetBeforeFire). Nothing runs until the
// owner calls controller.Start().
//
// Make the game's browser window first: the main window is added on top of
// it, as the real one opens on top.

#include <cstdint>

#include "app/PlayController.h"
#include "app/virtual/VirtualTimerHost.h"
#include "engine/Engine.h"
#include "platform/virtual/VirtualDesktop.h"
#include "rig/ControllerFakes.h"
#include "rig/CorvaneState.h"
#include "screen/GameScreen.h"
#include "settings/Settings.h"

namespace corvane::rig {

// The settings of a rig: the defaults, with the fastest play speed.
SettingsValues RigSettings();

struct HeadlessOptions {
  SettingsValues settings = RigSettings();
  std::uint64_t engineSeed = 1;  // the engine's pick among equally good shots
  std::uint32_t inputSeed = 7;   // click offsets and small input delays
  ScreenRect mainWindow{1000, 100, 1227, 428};
};

class HeadlessCorvane {
 public:
  explicit HeadlessCorvane(VirtualDesktop& virtualDesktop, const HeadlessOptions& options = {});
  // Waits for the engine and unhooks the timers; the state is reset last.
  ~HeadlessCorvane();
  HeadlessCorvane(const HeadlessCorvane&) = delete;
  HeadlessCorvane& operator=(const HeadlessCorvane&) = delete;

  WindowId MainWindow() const { return mainWindow_; }

 private:
  CorvaneStateScope state_;  // first made, last ended
  WindowId mainWindow_ = kNoWindow;

 public:
  VirtualDesktop& desktop;
  FakeWindow window;
  FakeDisplay display;
  VirtualTimerHost host;
  Engine engine;
  GameScreen screen;
  PlayController controller;
};

}  // namespace corvane::rig
