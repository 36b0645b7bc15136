// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The stand-in on the virtual desktop: its browser window, its prompt
// windows, and whole games played through the desktop's mouse alone.

#include <gtest/gtest.h>

#include <cmath>

#include "Reference.h"
#include "States.h"
#include "platform/virtual/VirtualDesktop.h"
#include "standin/StandinBrowser.h"
#include "standin/Table.h"

namespace corvane::standin {
namespace {

using testing::Scripted;

// Each test gets its own 1280 by 800 virtual desktop, and every helper moves the desktop's clock
// forward with Advance, so input and time stay in step.
class StandinBrowserTest : public ::testing::Test {
 protected:
  // Moves the cursor first and waits, then presses, holds for 10, releases and waits again, so a
  // click is a full press and release at one point with pauses on both sides.
  void Click(ScreenPoint p) {
    desktop.MoveCursor(p);
    desktop.Advance(30);
    desktop.ButtonDown(MouseButton::kLeft);
    desktop.Advance(10);
    desktop.ButtonUp(MouseButton::kLeft);
    desktop.Advance(30);
  }
  // Turns a rectangle in window coordinates into a screen click at its centre by adding the
  // window's top-left corner; for a window at (100, 50) and a rectangle centred at (200, 300) the
  // click lands at (300, 350). The optional from WindowRect is dereferenced, so the browser window
  // must exist.
  void ClickGame(StandinBrowser& b, const Rect& windowRect) {
    const ScreenRect w = *desktop.WindowRect(b.Window());
    Click({w.left + windowRect.Center().x, w.top + windowRect.Center().y});
  }
  // Answers any open prompt with its first button.
  bool AnswerPrompts(StandinBrowser& b) {
    // Prompts are checked in kAllPrompts order and the helper returns after one click, so several
    // open prompts are answered one per call.
    for (PromptKind k : kAllPrompts)
      if (b.PromptWindow(k) != kNoWindow) {
        Click(b.PromptToScreen(k, LayoutOf(k).buttons[0].face.Center()));
        return true;
      }
    return false;
  }
  // The capture starts at the window's top-left corner, so readers of the shot use the same
  // coordinates as b.Truth().
  Bitmap CaptureWindow(WindowId w) {
    const ScreenRect r = *desktop.WindowRect(w);
    return desktop.CaptureScreen(r.left, r.top, r.Width(), r.Height());
  }

  VirtualDesktop desktop{1280, 800};
};

TEST_F(StandinBrowserTest, BrowserWindowShowsTheGamePicture) {
  StandinBrowser b(desktop, Scripted(ScreenKind::kTable));
  EXPECT_EQ(desktop.ClassName(b.Window()), "MozillaWindowClass");
  EXPECT_NE(desktop.WindowText(b.Window()).find("Shuffle Bump"), std::string::npos);
  const ScreenRect r = *desktop.WindowRect(b.Window());
  EXPECT_GT(r.Width(), 450);
  EXPECT_GT(r.Height(), 400);
  EXPECT_EQ(desktop.ForegroundWindow(), b.Window());

  const Bitmap shot = CaptureWindow(b.Window());
  // Cut at kGameLeft and kGameTop, the window capture must be pixel for pixel the game's own
  // Render().
  EXPECT_TRUE(shot.Copy(StandinBrowser::kGameLeft, StandinBrowser::kGameTop, kGameWidth,
                        kGameHeight) == b.TheGame().Render());
  const GroundTruth truth = b.Truth();
  const reference::Location loc = reference::Locate(shot);
  EXPECT_EQ(loc.kind, 3);
  EXPECT_EQ(loc.origin, truth.origin);
  const reference::Scan scan = reference::ScanPicture(shot, loc.kind, loc.origin);
  EXPECT_EQ(scan.state, truth.state);
  EXPECT_EQ(scan.rects[12], truth.clickRects[12]);
}

TEST_F(StandinBrowserTest, EveryScreenIsLocatedInTheBrowserWindow) {
  StandinBrowser b(desktop, Scripted(ScreenKind::kTitle));
  const ScreenRect r = *desktop.WindowRect(b.Window());
  const int W = r.Width(), H = r.Height();
  // The six search rectangles of an unlocated game.
  const Rect phases[6] = {{0, 0, W / 2, H / 2},           {W / 2, 0, W, H / 2},
                          {0, H / 2, W / 2, H},           {W / 2, H / 2, W, H},
                          {W / 2 - 30, 0, W / 2 + 30, H}, {0, H / 2 - 30, W, H / 2 + 30}};
  for (auto& [name, game] : testing::RepresentativeStates()) {
    b.TheGame() = game;
    const GroundTruth truth = b.Truth();
    const Bitmap shot = CaptureWindow(b.Window());
    const reference::Location whole = reference::Locate(shot);
    // States named "table-over-button" show the kind-4 button over the table, so the origin is
    // checked only when the found kind is the layout kind.
    const int kind = name.rfind("table-over-button", 0) == 0 ? 4 : truth.layoutKind;
    EXPECT_EQ(whole.kind, kind) << name;
    if (kind == truth.layoutKind) {
      EXPECT_EQ(whole.origin, truth.origin) << name;
    }
    int found = 0;
    // A phase may find nothing, but each phase that finds something must agree with the
    // whole-picture search, and at least one phase must find it.
    for (const Rect& phase : phases) {
      const reference::Location loc = reference::Locate(shot, phase);
      if (loc.kind == 0) continue;
      ++found;
      EXPECT_EQ(loc.kind, whole.kind) << name;
      EXPECT_EQ(loc.origin, whole.origin) << name;
    }
    EXPECT_GE(found, 1) << name;
  }
}

TEST_F(StandinBrowserTest, PromptWindowsOpenAndCloseOnClicks) {
  StandinBrowser b(desktop, Scripted(ScreenKind::kTable));
  b.TheGame().OpenPrompt(PromptKind::kJoiningPlayer);
  // Sync is called after the game opens the prompt and before PromptWindow is asked for its
  // window.
  b.Sync();
  const WindowId w = b.PromptWindow(PromptKind::kJoiningPlayer);
  ASSERT_NE(w, kNoWindow);
  EXPECT_EQ(desktop.WindowText(w), "Joining Player");
  EXPECT_EQ(desktop.ForegroundWindow(), w);
  // The window's own picture carries the buttons where the readers look.
  const Bitmap shot = CaptureWindow(w);
  // Positions 7 and 8 are this prompt's two buttons; the rectangles found are in window
  // coordinates and are reused for the click below.
  const reference::Scan scan = reference::ScanPrompt(shot, {7, 8});
  EXPECT_EQ(scan.state[7], 'X');
  EXPECT_EQ(scan.state[8], 'X');
  // A click beside the buttons does nothing; one on "No" closes the window.
  Click(b.PromptToScreen(PromptKind::kJoiningPlayer, {20, 120}));
  EXPECT_TRUE(desktop.IsWindow(w));
  const ScreenRect r = *desktop.WindowRect(w);
  // Clicks the centre of the rectangle found for position 7, the button said to be "No"; the
  // window closes and the browser window is in the foreground again.
  Click({r.left + scan.rects[7].Center().x, r.top + scan.rects[7].Center().y});
  EXPECT_FALSE(desktop.IsWindow(w));
  EXPECT_EQ(b.PromptWindow(PromptKind::kJoiningPlayer), kNoWindow);
  EXPECT_EQ(desktop.ForegroundWindow(), b.Window());
}

TEST_F(StandinBrowserTest, WholeGamesThroughTheMouseAlone) {
  Options o;
  o.seed = 21;
  o.start = ScreenKind::kTitle;
  o.turnFrames = 5 * kFramesPerSecond;
  StandinBrowser b(desktop, o);
  // Truth is read again before each click because each click changes the screen; positions 0, 1
  // and 13 lead from the title to the table.
  ClickGame(b, b.Truth().clickRects[0]);
  ClickGame(b, b.Truth().clickRects[1]);
  ClickGame(b, b.Truth().clickRects[13]);
  ASSERT_EQ(b.TheGame().Screen(), ScreenKind::kTable);
  int shots = 0, prompts = 0;
  // The loop stops after two finished games or after 400 steps. A step that answers a prompt skips
  // the rest, including the Advance(500).
  for (int step = 0; step < 400 && b.TheGame().GamesFinished() < 2; ++step) {
    if (AnswerPrompts(b)) {
      ++prompts;
      continue;
    }
    const GroundTruth t = b.Truth();
    // Only the first of positions 9, 12 and 14 that is shown is clicked, one click per step.
    const int order[] = {9, 12, 14};
    bool clicked = false;
    for (int pos : order)
      if (t.state[pos] == 'X') {
        ClickGame(b, t.clickRects[pos]);
        clicked = true;
        break;
      }
    // State 16 being 'X' is taken to mean that readyPuck is set, since it is dereferenced without
    // a check.
    if (!clicked && t.state[16] == 'X') {
      // Aim at the centre of row 1, column 2 with the engine's pull rule.
      const ScreenRect w = *desktop.WindowRect(b.Window());
      const Point target = CellRect(t.origin, 2, 1).Center();
      const Point grab{t.readyPuck->x, t.readyPuck->y};
      const double d = std::hypot(target.x - grab.x, target.y - grab.y);
      // Worked example: grab (300, 400) and target (300, 300) give d = 100 and pull = int(0.255 *
      // 100 + 1) = 26. The release point lies 26 pixels on the side away from the target, at (300,
      // 426).
      const int pull = static_cast<int>(0.255 * d + 1.0);
      const Point release{static_cast<int>(grab.x + (grab.x - target.x) / d * pull),
                          static_cast<int>(grab.y + (grab.y - target.y) / d * pull)};
      desktop.MoveCursor({w.left + grab.x, w.top + grab.y});
      desktop.ButtonDown(MouseButton::kLeft);
      desktop.Advance(50);
      desktop.MoveCursor({w.left + release.x, w.top + release.y});
      desktop.Advance(100);
      desktop.ButtonUp(MouseButton::kLeft);
      ++shots;
    }
    desktop.Advance(500);
  }
  EXPECT_EQ(b.TheGame().GamesFinished(), 2);
  // With the seed fixed, the two games take at least 12 shots and open at least one prompt window.
  EXPECT_GE(shots, 12);
  EXPECT_GT(b.TheGame().Score() + shots, 0);
  EXPECT_GE(prompts, 1);  // the seed opens prompt windows on the way
}

}  // namespace
}  // namespace corvane::standin
