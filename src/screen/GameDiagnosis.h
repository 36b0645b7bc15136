// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Why the game cannot be read or played: the evidence the desktop gives (the
// browser window's place against the screen, the windows stacked above it,
// the desktop's scaling, the anchor found only at a larger size, the pending
// zoom reset, the session type) and the one reason it points to, with the
// short text the status line adds and advice for the user.

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace corvane {

class GameScreen;

enum class GameProblem {
  kNone,
  kNoBrowser,         // no browser window on the desktop
  kWaylandBrowser,    // a Wayland session and no browser window of X11's
  kScaled,            // the page is drawn larger than 100 %
  kZoomResetWaits,    // the zoom reset waits for the browser to be in front
  kOffScreen,         // the game lies partly off the screen
  kCovered,           // another window lies on the game
  kCoveredByCorvane,  // the program's own window lies on the game
  // Where the backend sees only the window the user shared (a Wayland
  // desktop through its portal):
  kSharingEnded,  // the shared window is not seen (closed, sharing stopped, no frame yet)
  kSharedOnly,    // all is well, but other windows and the user's hand are not seen
};

struct GameEvidence {
  bool waylandSession = false;
  bool browserSeen = false;  // a candidate window of a browser's class exists
  bool hasTarget = false;    // the finder chose a window
  bool targetIsBrowser = false;
  bool located = false;  // the game area is located now
  ScreenRect screen;
  std::optional<ScreenRect> target;  // the chosen window's rectangle
  // The game picture on screen: as located now, or as last located in this
  // window.
  std::optional<ScreenRect> game;
  // Windows stacked above the chosen one (the program's own, the game's
  // prompt windows, panels and menus left out).
  std::vector<ScreenRect> above;
  std::optional<ScreenRect> own;  // the program's own window, when shown
  int scalingDpi = 0;             // DesktopScalingDpi
  double anchorScale = 0.0;       // scale an anchor was found at; 0: none
  bool zoomResetWaits = false;
  PlatformAbilities abilities;  // what the backend can see and do
};

// The reason the evidence points to, the most telling first.
GameProblem DiagnoseGame(const GameEvidence& e);

// The few words the status line adds after its own text ("" for kNone).
const char* ProblemText(GameProblem problem);
// What the user can do about it, one sentence ("" for kNone).
const char* ProblemAdvice(GameProblem problem);
// "text - reason", or the text alone for kNone.
std::string WithReason(const std::string& text, GameProblem problem);

// The evidence on the installed platform for the screen reader's current
// window. `anchorScale` comes from GameScreen::FindScaledAnchor (0 when not
// searched or not found).
GameEvidence CollectEvidence(const GameScreen& screen, double anchorScale);

}  // namespace corvane
