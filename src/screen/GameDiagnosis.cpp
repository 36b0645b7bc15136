// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/GameDiagnosis.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "screen/GameScreen.h"
#include "screen/Placement.h"
#include "screen/WindowFinder.h"

namespace corvane {

namespace {

// A browser window may hang over the screen's edge by its shadow or frame.
constexpr int kWindowEdgeSlack = 16;
// Desktops at 100 % set 96 dots per inch (or nothing).
constexpr int kUnscaledDpi = 96;

// The titles of the game's own prompt windows: they lie on the game by design.
constexpr std::array<std::string_view, 5> kPromptTitles{
    "Play Again?", "Joining Player", "Waiting for Player", "Extend Turn Time", "Missing Player"};

bool Inside(const ScreenRect& r, const ScreenRect& screen, int slack) {
  return r.left >= screen.left - slack && r.top >= screen.top - slack &&
         r.right <= screen.right + slack && r.bottom <= screen.bottom + slack;
}

long Area(const ScreenRect& r) {
  return r.IsEmpty() ? 0 : static_cast<long>(r.Width()) * r.Height();
}

ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Whether `cover` hides enough of `area` to matter: any of the game picture,
// or a quarter of a window whose game has not been seen.
bool Hides(const ScreenRect& cover, const ScreenRect& area, bool isGame) {
  if (!Overlaps(cover, area)) return false;
  return isGame || Area(Intersection(cover, area)) * 4 >= Area(area);
}

bool IsPromptTitle(const std::string& title) {
  return std::any_of(kPromptTitles.begin(), kPromptTitles.end(),
                     [&](std::string_view t) { return title.find(t) != std::string::npos; });
}

bool IsPanelOrMenu(WindowType type) {
  switch (type) {
    case WindowType::kDesktop:
    case WindowType::kDock:
    case WindowType::kMenu:
    case WindowType::kTooltip:
    case WindowType::kNotification:
      return true;
    default:
      return false;
  }
}

}  // namespace

GameProblem DiagnoseGame(const GameEvidence& e) {
  // A backend that sees only the shared window: the window itself is all
  // there is to find, and nothing can lie on it in its own picture.
  const bool sharedOnly = !e.abilities.seesAllWindows;
  if (!e.located) {
    if (!e.hasTarget && sharedOnly) return GameProblem::kSharingEnded;
    if (!e.hasTarget) {
      return e.waylandSession ? GameProblem::kWaylandBrowser : GameProblem::kNoBrowser;
    }
    if (!e.targetIsBrowser) {
      // Another large window in front of the browser is taken for the game's.
      if (e.browserSeen) return GameProblem::kCovered;
      if (e.waylandSession) return GameProblem::kWaylandBrowser;
      // Else perhaps a browser of a class not known here: no guess.
    }
    if (e.zoomResetWaits) return GameProblem::kZoomResetWaits;
  }
  if (!e.target) return GameProblem::kNone;
  const bool isGame = e.game.has_value();
  const ScreenRect area = isGame ? *e.game : *e.target;
  // The window counts as well as the game seen in it: a game whose next
  // screen would lie off the screen is not played into.
  if (!Inside(*e.target, e.screen, kWindowEdgeSlack) || (isGame && !Inside(area, e.screen, 0))) {
    return GameProblem::kOffScreen;
  }
  if (!e.located && e.anchorScale > 1.0) return GameProblem::kScaled;
  for (const ScreenRect& cover : e.above) {
    if (Hides(cover, area, isGame)) return GameProblem::kCovered;
  }
  // The program's own window hides what lies under it from a screen read:
  // while the game is lost, any of the window counts.
  if (e.own && Hides(*e.own, area, isGame || !e.located)) return GameProblem::kCoveredByCorvane;
  if (!e.located && e.scalingDpi > kUnscaledDpi) return GameProblem::kScaled;
  if (sharedOnly || !e.abilities.seesUserInput) return GameProblem::kSharedOnly;
  return GameProblem::kNone;
}

const char* ProblemText(GameProblem problem) {
  switch (problem) {
    case GameProblem::kNone:
      return "";
    case GameProblem::kNoBrowser:
      return "no browser window";
    case GameProblem::kWaylandBrowser:
      return "the browser runs on Wayland, start it under XWayland";
    case GameProblem::kScaled:
      return "set the browser zoom and display scaling to 100 %";
    case GameProblem::kZoomResetWaits:
      return "click the game's window once";
    case GameProblem::kOffScreen:
      return "the game is partly off-screen";
    case GameProblem::kCovered:
      return "a window covers the game";
    case GameProblem::kCoveredByCorvane:
      return "Corvane covers the game";
    case GameProblem::kSharingEnded:
      return "the shared window is not seen, restart Corvane to share it again";
    case GameProblem::kSharedOnly:
      return "other windows and your hand on the mouse are not seen on Wayland";
  }
  return "";
}

const char* ProblemAdvice(GameProblem problem) {
  switch (problem) {
    case GameProblem::kNone:
      return "";
    case GameProblem::kNoBrowser:
      return "Open the game in a web browser on this desktop.";
    case GameProblem::kWaylandBrowser:
      return "This is a Wayland session: start the browser as an X11 client, e.g. "
             "chromium --ozone-platform=x11, or MOZ_ENABLE_WAYLAND=0 firefox.";
    case GameProblem::kScaled:
      return "The game is drawn larger than 100 %: press Ctrl+0 in the browser and set the "
             "desktop's display scaling to 100 %.";
    case GameProblem::kZoomResetWaits:
      return "Corvane resets the browser zoom once the game's window is in front: click it once.";
    case GameProblem::kOffScreen:
      return "Move the browser window so that the whole game is on the screen.";
    case GameProblem::kCovered:
      return "Move the window that lies on the game, or bring the browser to the front.";
    case GameProblem::kCoveredByCorvane:
      return "Move Corvane's window beside the game.";
    case GameProblem::kSharingEnded:
      return "The browser window shared through the desktop portal was closed, its sharing "
             "stopped, or it has sent no picture yet: restart Corvane and share the browser "
             "window again.";
    case GameProblem::kSharedOnly:
      return "On Wayland Corvane sees only the shared browser window: keep other windows off the "
             "game, answer the game's prompt windows yourself, and stop AutoPlay before you use "
             "the mouse.";
  }
  return "";
}

std::string WithReason(const std::string& text, GameProblem problem) {
  if (problem == GameProblem::kNone) return text;
  return text + " - " + ProblemText(problem);
}

GameEvidence CollectEvidence(const GameScreen& screen, double anchorScale) {
  const Platform& platform = ThePlatform();
  GameEvidence e;
  e.waylandSession = platform.IsWaylandSession();
  e.abilities = platform.Abilities();
  const WindowId target = screen.BrowserWindow();
  e.hasTarget = target != kNoWindow && platform.IsWindow(target);
  e.located = screen.IsAreaLocated();
  e.targetIsBrowser = e.hasTarget && IsBrowserWindow(target);
  if (e.located) {
    e.browserSeen = true;
  } else {
    // Only while the game is lost: the list asks the desktop about every window.
    std::vector<WindowId> candidates;
    ListCandidateWindows(candidates);
    e.browserSeen = std::any_of(candidates.begin(), candidates.end(),
                                [](WindowId w) { return IsBrowserWindow(w); });
  }
  e.screen = {0, 0, platform.ScreenWidth(), platform.ScreenHeight()};
  if (e.hasTarget) e.target = platform.WindowRect(target);
  e.game = screen.GamePictureOnScreen();
  const WindowId own = platform.MainWindow();
  if (e.hasTarget) {
    // Only what is stacked above the game's window lies on it.
    for (WindowId w : platform.TopLevelWindows()) {
      if (w == target) break;
      if (!platform.IsVisible(w) || platform.IsMinimized(w)) continue;
      if (w == own) {
        e.own = platform.WindowRect(w);
        continue;
      }
      if (IsPanelOrMenu(platform.TypeOf(w)) || IsPromptTitle(platform.WindowText(w))) continue;
      if (const auto r = platform.WindowRect(w)) e.above.push_back(*r);
    }
  }
  // What only explains a game that is not found: not asked while it is.
  if (!e.located) {
    e.scalingDpi = platform.DesktopScalingDpi();
    e.anchorScale = anchorScale;
    e.zoomResetWaits = ZoomResetWaitsForFront();
  }
  return e;
}

}  // namespace corvane
