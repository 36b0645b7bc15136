// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Showcase: Corvane's own main window, in this process, beside the stand-in
// game in a real browser on the current X display. It clicks the window's
// buttons with real (XTest) clicks, watches the game's ground truth from the
// stand-in's server, and measures what the program does: its timer
// handlers' wall time, the engine's searches, where the shots were aimed and
// where they came to rest, its CPU time and memory.
//
// corvane-showcase and the end-to-end test drive it. Needs a QApplication
// on the xcb platform whose application name is "corvane".

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPoint>

#include "app/gui/CBaseTemplateDlg.h"
#include "platform/x11/X11Platform.h"
#include "rig/Figures.h"
#include "stage/StandinStage.h"
#include "standin/Game.h"

class QWidget;

namespace corvane::showcase {

using rig::Durations;
using rig::ShotRecord;

struct ShowcaseOptions {
  std::string serverPath;
  std::vector<std::string> serverArgs;
  stage::Browser browser = stage::Browser::kChromium;
};

class Showcase {
 public:
  static std::unique_ptr<Showcase> Start(const ShowcaseOptions& options, std::string* error);
  ~Showcase();
  Showcase(const Showcase&) = delete;
  Showcase& operator=(const Showcase&) = delete;

  CBaseTemplateDlg& Window() { return *window_; }
  stage::StandinStage& Stage() { return *stage_; }
  X11Platform& Desktop() { return *platform_; }
  WindowId GameWindow() const { return gameWindow_; }

  // The stand-in's ground truth (an empty object when the server does not answer).
  nlohmann::json Truth() const;

  // A real click of the primary button at the centre of a widget, or at a
  // point of it (a radio button or check box takes clicks only on its
  // indicator and label).
  void Click(const QWidget& widget);
  void Click(const QWidget& widget, QPoint at);
  // Runs the event loop until `done` holds (checked every few milliseconds)
  // or `limit` passes; returns whether `done` held.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  void RunFor(std::chrono::milliseconds time);
  // Only the program's own event loop for that time, as a user's session
  // would run it: no watching of the game (for measuring the program alone).
  void RunProgramAlone(std::chrono::milliseconds time);

  // What the X server shows of a window (frame included) or of a widget.
  Bitmap ScreenshotOf(WindowId w) const;
  Bitmap ScreenshotOf(const QWidget& widget) const;

  // Figures since the start (or the last ResetFigures).
  const std::map<int, Durations>& TimerDurations() const { return timers_; }
  const Durations& Searches() const { return searches_; }
  const std::vector<ShotRecord>& Shots() const { return shots_; }
  void ResetFigures();

 private:
  Showcase() = default;
  void OnTimer(int id);
  void WatchShots();

  std::unique_ptr<X11Platform> platform_;
  std::unique_ptr<PlatformScope> installed_;
  std::unique_ptr<stage::StandinStage> stage_;
  std::unique_ptr<CBaseTemplateDlg> window_;
  WindowId gameWindow_ = kNoWindow;

  std::map<int, Durations> timers_;
  Durations searches_;
  std::uint64_t searchesSeen_ = 0;
  std::vector<ShotRecord> shots_;
  int playerShotsSeen_ = 0;
  int pendingAim_ = -1;       // aimed cell of a shot played but not yet at rest
  bool pendingOpen_ = false;  // and whether the engine judged its path open
};

// The finished games' ends in the stand-in's truth (its "ends").
std::vector<standin::EndRecord> EndsOf(const nlohmann::json& truth);

// CPU time (user + system) of this process, in seconds.
double ProcessCpuSeconds();
// Resident memory of this process, in MiB.
double ResidentMiB();

}  // namespace corvane::showcase
