// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The status line says why the stand-in cannot be read or played, the
// program's window moves off the game once, and a game partly off the
// screen is not played: on the virtual desktop, in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/PlayController.h"
#include "input/MoveExecution.h"
#include "pixels/ScaledTemplate.h"
#include "rig/StandinSession.h"
#include "screen/GameScreen.h"
#include "screen/Placement.h"
#include "settings/Settings.h"
#include "standin/Prompts.h"

namespace corvane {
namespace {

using rig::StandinSession;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Hides the stand-in and shows its picture, scaled, in a browser window of
// its own (as a page zoomed or a desktop scaled would show it). The new
// window is in front when `inFront`.
WindowId ShowScaledGame(StandinSession& s, double scale, bool inFront) {
  const Bitmap picture = s.CaptureBrowser();
  s.Desktop().Show(s.Browser().Window(), false);
  const Bitmap scaled = ScaleBitmap(picture, scale);
  // The window keeps its size; the page shows what fits.
  const WindowId w = s.Desktop().AddWindow("Shuffle Bump - Pogo.com Games - Chromium", "chromium",
                                           {40, 30, 40 + picture.Width(), 30 + picture.Height()});
  s.Desktop().Surface(w)->Blit(scaled.Copy(0, 0, picture.Width(), picture.Height()), 0, 0);
  s.Desktop().SetForegroundWindow(inFront ? w : s.MainWindow());
  return w;
}

struct ReasonCase {
  const char* name;
  std::function<void(StandinSession&)> stage;
  const char* status;  // the whole status line, or its end after "..."
};

// Each situation, staged after the game was located once, gives its reason
// in the status line within a few seconds.
TEST(GameProblem, TheStatusLineSaysWhy) {
  const ReasonCase cases[] = {
      {"no browser window",
       [](StandinSession& s) { s.Desktop().Show(s.Browser().Window(), false); },
       "Game Not Found - no browser window"},
      {"a native Wayland browser",
       [](StandinSession& s) {
         s.Desktop().Show(s.Browser().Window(), false);
         s.Desktop().SetWaylandSession(true);
       },
       "Game Not Found - the browser runs on Wayland, start it under XWayland"},
      {"the desktop at 200 %",
       [](StandinSession& s) {
         s.Desktop().SetDesktopScalingDpi(192);
         s.Desktop().SetWindowRect(s.Browser().Window(), {40, 30, 840, 670});
         s.Browser().TheGame().GoTo(standin::ScreenKind::kTitle);
         ShowScaledGame(s, 2.0, true);
       },
       "Searching for game area - set the browser zoom and display scaling to 100 %"},
      {"the page zoomed to 125 %", [](StandinSession& s) { ShowScaledGame(s, 1.25, true); },
       "Searching for game area - set the browser zoom and display scaling to 100 %"},
      {"the page zoomed to 110 %", [](StandinSession& s) { ShowScaledGame(s, 1.1, true); },
       "Searching for game area - set the browser zoom and display scaling to 100 %"},
      {"the zoom reset waits for the browser to be in front",
       [](StandinSession& s) { ShowScaledGame(s, 1.1, false); },
       "searching for game area - click the game's window once"},
      {"the left part off-screen",
       [](StandinSession& s) {
         s.Desktop().SetWindowRect(s.Browser().Window(), {-400, 30, 400, 670});
       },
       "...the game is partly off-screen"},
      {"the right part off-screen",
       [](StandinSession& s) {
         s.Desktop().SetWindowRect(s.Browser().Window(), {830, 30, 1630, 670});
       },
       "...the game is partly off-screen"},
      {"a small window on the game",
       [](StandinSession& s) {
         s.Desktop().AddWindow("Notes", "Gedit", {250, 150, 650, 530});
       },
       "...a window covers the game"},
      {"a large window in front of the browser",
       [](StandinSession& s) {
         s.Desktop().AddWindow("Terminal", "XTerm", {100, 60, 900, 700});
       },
       "...a window covers the game"},
      {"Corvane on the game, no room beside it",
       [](StandinSession& s) {
         s.Desktop().SetWindowRect(s.MainWindow(), {100, 40, 1180, 780});
       },
       "...Corvane covers the game"},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.name);
    StandinSession s;
    // Corvane opens on top, as AlwaysOnTop has it.
    s.Desktop().SetTopmost(s.MainWindow(), true);
    ASSERT_TRUE(s.Start());
    c.stage(s);
    s.RunFor(1000);
    const std::string early = s.SlotText(kSlotStatus);
    s.RunFor(9000);
    const std::string status = s.SlotText(kSlotStatus);
    const std::string expected = c.status;
    if (expected.starts_with("...")) {
      EXPECT_TRUE(EndsWith(status, " - " + expected.substr(3))) << status;
    } else {
      EXPECT_EQ(status, expected);
      // Not at once: a reason is given after a few seconds of failing.
      EXPECT_EQ(early.find(" - "), std::string::npos) << early;
    }
  }
}

// Counts the Ctrl+0 a window receives and keeps what was drawn on it.
class ZoomResetCounter : public VirtualWindowClient {
 public:
  void Paint(Bitmap&) override {}
  void OnKey(WindowId, const VirtualKeyEvent& e) override {
    if (e.key == Key::kDigit0 && e.down) ++resets;
  }
  int resets = 0;
};

TEST(GameProblem, ClickingTheGamesWindowLetsTheZoomResetGoOut) {
  StandinSession s;
  ASSERT_TRUE(s.Start());
  const WindowId zoomed = ShowScaledGame(s, 1.1, false);
  ZoomResetCounter counter;
  s.Desktop().SetClient(zoomed, &counter);
  s.RunFor(5000);
  ASSERT_EQ(s.SlotText(kSlotStatus), "searching for game area - click the game's window once");
  EXPECT_EQ(counter.resets, 0);
  s.Desktop().SetForegroundWindow(zoomed);
  s.RunFor(1000);
  EXPECT_EQ(counter.resets, 1);
  s.Desktop().SetClient(zoomed, nullptr);
}

TEST(GameProblem, AutoPlayAskedWhileTheZoomResetWaitsBringsTheBrowserToTheFront) {
  StandinSession s;
  ASSERT_TRUE(s.Start());
  const WindowId zoomed = ShowScaledGame(s, 1.1, false);
  s.RunFor(4000);
  EXPECT_FALSE(s.PressAutoPlay());
  EXPECT_EQ(s.Desktop().ForegroundWindow(), zoomed);
}

TEST(GameProblem, AGamePartlyOffScreenIsNotPlayed) {
  StandinSession s;
  ASSERT_TRUE(s.Start());
  s.Desktop().SetWindowRect(s.Browser().Window(), {830, 30, 1630, 670});
  s.RunFor(2000);
  ASSERT_TRUE(s.Screen().IsAreaLocated());
  s.Desktop().ClearEvents();
  EXPECT_FALSE(s.PressAutoPlay());
  EXPECT_EQ(s.SlotText(kSlotStatus), "Monitoring game... - the game is partly off-screen");
  s.RunFor(3000);
  for (const DesktopEvent& e : s.Desktop().Events()) {
    EXPECT_NE(e.kind, DesktopEvent::Kind::kButtonDown);
  }
}

TEST(GameProblem, TheWindowMovesBesideTheGameOnceAndThenStaysWhereTheUserPutsIt) {
  StandinSession s;
  s.Desktop().SetTopmost(s.MainWindow(), true);
  ASSERT_TRUE(s.Start());
  const auto game = s.Screen().GamePictureOnScreen();
  ASSERT_TRUE(game.has_value());
  // The user puts Corvane on the game's lower right part.
  const ScreenRect onGame{game->right - 150, game->bottom - 200, game->right - 150 + 227,
                          game->bottom - 200 + 328};
  s.Desktop().SetWindowRect(s.MainWindow(), onGame);
  s.RunFor(2500);  // the desktop is looked at every 2 s while nothing is wrong
  const ScreenRect moved = s.Desktop().WindowRect(s.MainWindow()).value();
  EXPECT_FALSE(Overlaps(moved, *game));
  EXPECT_EQ(moved.Width(), 227);
  EXPECT_GE(moved.left, 0);
  EXPECT_LE(moved.right, 1280);
  EXPECT_LE(moved.bottom, 800);
  // The nearest side with room for it, at the same height as far as the
  // screen allows.
  const auto place = PlaceBeside(onGame, *game, {0, 0, 1280, 800});
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(moved.left, place->x);
  EXPECT_EQ(moved.top, place->y);

  // Dragged back: it stays, and the status line says so.
  s.Desktop().SetWindowRect(s.MainWindow(), onGame);
  s.RunFor(4500);
  EXPECT_EQ(s.Desktop().WindowRect(s.MainWindow()).value(), onGame);
  EXPECT_TRUE(EndsWith(s.SlotText(kSlotStatus), " - Corvane covers the game"))
      << s.SlotText(kSlotStatus);
}

TEST(GameProblem, APromptUnderCorvaneIsAnsweredAfterItMovesAway) {
  StandinSession s;
  s.Desktop().SetTopmost(s.MainWindow(), true);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.PressAutoPlay());
  s.RunFor(1000);
  s.TheGame().OpenPrompt(standin::PromptKind::kJoiningPlayer);
  s.Browser().Sync();
  const WindowId prompt = s.Browser().PromptWindow(standin::PromptKind::kJoiningPlayer);
  ASSERT_NE(prompt, kNoWindow);
  // Corvane over the prompt's buttons.
  const ScreenRect p = s.Desktop().WindowRect(prompt).value();
  const standin::Rect face = standin::LayoutOf(standin::PromptKind::kJoiningPlayer).buttons[0].face;
  const ScreenPoint button =
      s.Browser().PromptToScreen(standin::PromptKind::kJoiningPlayer, face.Center());
  const ScreenRect onButton{button.x - 100, button.y - 100, button.x + 127, button.y + 228};
  s.Desktop().SetWindowRect(s.MainWindow(), onButton);
  EXPECT_TRUE(s.RunUntil(
      [&] { return !s.TheGame().PromptOpen(standin::PromptKind::kJoiningPlayer); }, 10'000));
  const ScreenRect corvane = s.Desktop().WindowRect(s.MainWindow()).value();
  EXPECT_NE(corvane, onButton);
  EXPECT_FALSE(Overlaps(corvane, p));
  // No press ever landed on Corvane's window.
  for (const DesktopEvent& e : s.Desktop().Events()) {
    if (e.kind == DesktopEvent::Kind::kButtonDown) {
      EXPECT_NE(e.window, s.MainWindow());
    }
  }
}

}  // namespace
}  // namespace corvane
