// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-scan --live: the game window on the current X display, found and
// read by the program's own window finder, game location and scan.
#include <array>

#include "pixels/Capture.h"
#include "platform/x11/X11Platform.h"
#include "rig/CorvaneState.h"
#include "scan/ScanReport.h"
#include "screen/GameDiagnosis.h"
#include "screen/GameScreen.h"

namespace corvane::tools {

namespace {

// Gives the short names that go into ScanProblem::name and the JSON's "problem". Any value not
// listed falls back to "none".
const char* ProblemName(GameProblem p) {
  switch (p) {
    case GameProblem::kNone:
      return "none";
    case GameProblem::kNoBrowser:
      return "no-browser";
    case GameProblem::kWaylandBrowser:
      return "wayland-browser";
    case GameProblem::kScaled:
      return "scaled";
    case GameProblem::kZoomResetWaits:
      return "zoom-reset-waits";
    case GameProblem::kOffScreen:
      return "off-screen";
    case GameProblem::kCovered:
      return "covered";
    case GameProblem::kCoveredByCorvane:
      return "covered-by-corvane";
    case GameProblem::kSharingEnded:
      return "sharing-ended";
    case GameProblem::kSharedOnly:
      return "shared-only";
  }
  return "none";
}

// Tries every larger scale once.
double FindAnyScaledAnchor(GameScreen& screen) {
  // Returns the first nonzero scale that FindScaledAnchor reports, and 0.0 when none of the five
  // calls finds one.
  constexpr int kScales = 5;
  for (int i = 0; i < kScales; ++i) {
    if (const double scale = screen.FindScaledAnchor(); scale != 0.0) return scale;
  }
  return 0.0;
}

}  // namespace

// If connecting to the display fails, the report comes back with only a "no-display" problem and
// no `live` part. main takes the missing `live` part as the sign to exit with 1.
ScanReport RunLiveScan(const std::string& display, std::optional<std::uint64_t> seed,
                       Bitmap& snapshot) {
  ScanReport report;
  std::string error;
  std::unique_ptr<X11Platform> platform = X11Platform::Connect(display, &error);
  if (!platform) {
    report.problem = ScanProblem{"no-display", error, "Run it on the desktop that shows the game."};
    return report;
  }
  // Both scopes stay alive until the return, so the scan, the capture details and the diagnosis
  // below all use this X connection.
  PlatformScope scope(*platform);
  rig::CorvaneStateScope corvaneState;

  GameScreen screen;
  ScanAndAsk(screen, seed, report);
  // The snapshot is taken after the scan, so --annotate draws on the same frame that was scanned.
  snapshot = WindowSnapshot;
  report.width = snapshot.Width();
  report.height = snapshot.Height();

  LiveCapture live;
  live.display = platform->DisplayName();
  live.window = screen.BrowserWindow();
  // The class, title, rect and capture method are filled in only when a browser window was chosen.
  // Otherwise they stay empty.
  if (live.window != kNoWindow) {
    live.className = platform->ClassName(live.window);
    live.title = platform->WindowText(live.window);
    live.rect = platform->WindowRect(live.window).value_or(ScreenRect{});
    live.method = platform->LastCaptureMethod();
  }
  report.live = live;

  // Why the game is not located, or what keeps it from being played.
  const double scale = report.located ? 0.0 : FindAnyScaledAnchor(screen);
  const GameProblem problem = DiagnoseGame(CollectEvidence(screen, scale));
  if (problem != GameProblem::kNone) {
    report.problem =
        ScanProblem{ProblemName(problem), ProblemText(problem), ProblemAdvice(problem)};
  }
  return report;
}

}  // namespace corvane::tools
