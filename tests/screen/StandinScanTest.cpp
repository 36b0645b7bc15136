// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// GameScreen against the stand-in game with the real template bitmaps.
#include <gtest/gtest.h>

#include "platform/virtual/VirtualDesktop.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "standin/Font.h"
#include "standin/StandinBrowser.h"

namespace corvane {
namespace {

class StandinScanTest : public ::testing::Test {
 protected:
  StandinScanTest() {
    ResetScreenReading();
    ResetTableModel();
    ConfirmedGameWindow = kNoWindow;
  }
  ~StandinScanTest() override {
    ResetScreenReading();
    ResetTableModel();
    ConfirmedGameWindow = kNoWindow;
  }
  static standin::Options Quiet(standin::ScreenKind start) {
    standin::Options options;
    options.randomPrompts = false;
    options.opponent = false;
    options.start = start;
    return options;
  }
  // Scans until the game is located; the last scan's state.
  std::string ScanUntilLocated(GameScreen& screen) {
    std::string state;
    for (int i = 0; i < 7 && !screen.IsAreaLocated(); ++i)
      state = screen.ScanScreen();
    return state;
  }
};

TEST_F(StandinScanTest, ScoreAndTokensAreReadInEveryDigitSize) {
  // Tokens won are twice the score; five digits fill the tokens field.
  // 555 and its tokens 1110 take every shape of 5 and of 1 in the tall set.
  const int scores[] = {0, 7, 10, 58, 105, 1234, 9876, 555};
  for (int digits = 0; digits < standin::kDigitSizeCount; ++digits) {
    for (int score : scores) {
      SCOPED_TRACE(testing::Message() << "digits " << digits << ", score " << score);
      VirtualDesktop desktop(1280, 1024);
      PlatformScope scope(desktop);
      standin::Options options = Quiet(standin::ScreenKind::kTable);
      options.panelDigits = digits;
      standin::StandinBrowser browser(desktop, options);
      browser.TheGame().SetScore(score);
      browser.TheGame().EndGame(standin::GameOverForm::kPanel);
      browser.Sync();
      GameScreen screen;
      const std::string state = ScanUntilLocated(screen);
      ASSERT_EQ(LayoutKind, 3);
      ASSERT_EQ(state[kPosGameOver], 'X');
      EXPECT_EQ(screen.ReadScore(), score);
      EXPECT_EQ(screen.ReadTokensWon(), browser.Truth().tokensWon);
      ResetScreenReading();
    }
  }
}

TEST_F(StandinScanTest, HeldButtonReturnsThePreviousStateThoughTheScreenChanged) {
  VirtualDesktop desktop(1280, 1024);
  PlatformScope scope(desktop);
  standin::StandinBrowser browser(desktop, Quiet(standin::ScreenKind::kTable));
  browser.TheGame().MakeReady();
  GameScreen screen;
  const std::string before = ScanUntilLocated(screen);
  ASSERT_EQ(before[kPosReadyPuck], 'X');

  browser.TheGame().EndGame(standin::GameOverForm::kPanel);
  browser.Sync();
  desktop.MoveCursor({5, 5});
  desktop.ButtonDown(MouseButton::kLeft);
  EXPECT_EQ(screen.ScanScreen(), before);
  desktop.ButtonUp(MouseButton::kLeft);
  EXPECT_EQ(screen.ScanScreen()[kPosGameOver], 'X');
}

// A window over the whole game: the confirmed browser stays the target.
// Its own picture still shows the game where the platform can read it; a
// platform that reads the screen sees the cover, and one whose capture fails
// sees nothing (never a black game).
TEST_F(StandinScanTest, ACoveredGameIsReadFromTheWindowsOwnPicture) {
  struct Case {
    VirtualCapture capture;
    bool located;
    const char* method;
  };
  const Case cases[] = {
      {VirtualCapture::kOwnSurface, true, "window"},
      {VirtualCapture::kScreen, false, "screen"},
      {VirtualCapture::kFail, false, "failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ResetScreenReading();
    ConfirmedGameWindow = kNoWindow;
    VirtualDesktop desktop(1280, 1024);
    PlatformScope scope(desktop);
    standin::StandinBrowser browser(desktop, Quiet(standin::ScreenKind::kLobby));
    GameScreen screen;
    ASSERT_EQ(ScanUntilLocated(screen)[kPosLobbyButton], 'X');
    ASSERT_EQ(ConfirmedGameWindow, kNoWindow);
    screen.ScanScreen();  // the second look confirms the window
    ASSERT_EQ(ConfirmedGameWindow, browser.Window());

    desktop.AddWindow("Editor", "Editor", {0, 0, 1200, 1000});
    desktop.SetWindowCapture(c.capture);
    const std::string state = screen.ScanScreen();
    EXPECT_EQ(screen.IsAreaLocated(), c.located);
    EXPECT_EQ(state[kPosLobbyButton], c.located ? 'X' : '.');
    if (!c.located) {
      EXPECT_EQ(state, kBlankScreenState);
    }
    EXPECT_EQ(screen.TargetWindow(), browser.Window());
    EXPECT_EQ(desktop.LastCaptureMethod(), c.method);
  }
}

}  // namespace
}  // namespace corvane
