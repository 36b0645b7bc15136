// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "rig/HeadlessCorvane.h"

#include "input/MoveExecution.h"
#include "screen/WindowFinder.h"

namespace corvane::rig {

SettingsValues RigSettings() {
  SettingsValues settings;
  // Play speed 1 is the fastest setting; every other setting keeps its default.
  settings.PlaySpeed = 1;
  return settings;
}

namespace {

// The main window's title and the AutoPlay button's place in it.
constexpr const char* kMainWindowTitle = "Corvane 1.0 - Pogo version";
constexpr ScreenRect kAutoPlayButton{116, 236, 218, 266};

}  // namespace

HeadlessCorvane::HeadlessCorvane(VirtualDesktop& virtualDesktop, const HeadlessOptions& options)
    : desktop(virtualDesktop),
      host(virtualDesktop),
      controller(engine, screen, host, window, display) {
  // state_ is declared first, so the process-wide reset has already run when these settings and
  // seeds are applied.
  ApplySettings(options.settings);
  SeedInputRandom(options.inputSeed);
  engine.SetSeed(options.engineSeed);

  VirtualWindowSpec spec;
  spec.title = kMainWindowTitle;
  spec.className = kOwnWindowClass;
  spec.rect = options.mainWindow;
  // This window is added after the browser window, so it lands on top of it.
  mainWindow_ = desktop.AddWindow(spec);
  window.button = desktop.AddChildWindow(mainWindow_, "AutoPlay", "Button", kAutoPlayButton);
  desktop.SetMainWindow(mainWindow_);
  // The fake window only records moves; this hook moves the virtual window to the new top-left
  // corner and keeps its width and height.
  window.onMove = [this](ScreenPoint p) {
    const auto rect = desktop.WindowRect(mainWindow_);
    if (!rect) return;
    desktop.SetWindowRect(mainWindow_, {p.x, p.y, p.x + rect->Width(), p.y + rect->Height()});
  };

  host.SetHandler([this](int id) { controller.OnTimer(id); });
  // Waiting here keeps virtual time from running ahead of a search that is still going.
  host.SetBeforeFire([this] { engine.WaitForSearch(); });
}

HeadlessCorvane::~HeadlessCorvane() {
  // The hooks are cleared while the members they capture still exist. state_, declared first, is
  // destroyed last and resets the state after all of them.
  window.onMove = nullptr;
  engine.WaitForSearch();
  host.SetHandler(nullptr);
  host.SetBeforeFire(nullptr);
}

}  // namespace corvane::rig
