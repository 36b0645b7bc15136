// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/GameScreen.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "pixels/Capture.h"
#include "pixels/TemplateSearch.h"
#include "platform/virtual/VirtualDesktop.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"
#include "support/SyntheticTemplates.h"

namespace corvane {
namespace {

// Each test gets its own virtual desktop holding one Chromium window, with the program's reading
// globals reset around it.
class GameScreenTest : public ::testing::Test {
 protected:
  GameScreenTest() : scope_(desktop_) {
    // Screen reading, the table model and the confirmed window are globals, so they are reset here
    // and again in the destructor to keep one test from seeing another's results.
    ResetScreenReading();
    ResetTableModel();
    ConfirmedGameWindow = kNoWindow;
    // A 1000 x 800 window at (100, 80); the tests draw in its own surface coordinates.
    browser_ = desktop_.AddWindow("Shuffle Bump - Chromium", "Chromium", {100, 80, 1100, 880});
    // All three prompt settings start true; the prompt test sets them per case.
    JoiningPlayer = MissingPlayer = outoftime = true;
  }
  ~GameScreenTest() override {
    ResetScreenReading();
    ResetTableModel();
    ConfirmedGameWindow = kNoWindow;
    JoiningPlayer = MissingPlayer = outoftime = true;
  }

  // Draws template `id` centred on (cx, cy) of a window.
  void DrawCentred(WindowId w, int id, int cx, int cy) {
    templates_.DrawCentred(*desktop_.Surface(w), id, cx, cy);
  }
  // Calls LocateGame until it succeeds; returns the phase that found it, or 0.
  int LocateWithin(int calls) {
    // SearchPhase is a global left by the successful LocateGame; with no success in the given
    // calls the phase is reported as 0.
    for (int i = 0; i < calls; ++i) {
      if (screen_.LocateGame()) return SearchPhase;
    }
    return 0;
  }
  // The dark strip and the orange rim beside a kind-4 bar at (ax, ay).
  void DrawKindFourSurroundings(WindowId w, int ax, int ay, bool dark) {
    Bitmap* s = desktop_.Surface(w);
    // An 80 x 10 dark strip from 40 px right of and 5 px above the anchor, and an 11 x 10 orange
    // patch 20 px right of and 14 px below it.
    if (dark) s->FillRect(ax + 40, ay - 5, 80, 10, MakePixel(33, 33, 33));
    s->FillRect(ax + 20, ay + 14, 11, 10, MakePixel(255, 150, 0));
  }
  WindowId Prompt(const std::string& title) {
    return desktop_.AddWindow(title, "Chromium", {300, 300, 700, 600});
  }

  // scope_ is built from desktop_, which works only because desktop_ is declared before it and so
  // is constructed first.
  VirtualDesktop desktop_{1600, 1200};
  PlatformScope scope_;
  testing::SyntheticTemplates templates_;
  WindowId browser_;
  GameScreen screen_;
};

// The origin equals the anchor for every kind but 3, whose origin is the anchor moved by (74,
// -75): (200, 600) gives (274, 525).
TEST_F(GameScreenTest, EveryLayoutKindIsLocatedInThePhaseThatCoversItsAnchor) {
  struct Case {
    int kind, id, ax, ay, phase;
    Point origin;
  };
  // Window 1000 × 800: quarters split at x 500 and y 400.
  const Case cases[] = {
      {1, 994, 200, 150, 1, {200, 150}}, {2, 177, 700, 150, 2, {700, 150}},
      {3, 157, 200, 600, 3, {274, 525}}, {5, 171, 700, 600, 4, {700, 600}},
      {6, 174, 500, 120, 5, {500, 120}},  // across the vertical middle
      {5, 171, 120, 400, 6, {120, 400}},  // across the horizontal middle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    // White fill erases the previous case's anchor, and ResetGameLocation with a zero origin makes
    // the search start over from its first phase.
    desktop_.Surface(browser_)->Fill(0xFFFFFF);
    DrawCentred(browser_, c.id, c.ax, c.ay);
    ResetGameLocation();
    screen_.GameOrigin = {0, 0};
    EXPECT_EQ(LocateWithin(6), c.phase);
    EXPECT_EQ(LayoutKind, c.kind);
    EXPECT_EQ(screen_.GameOrigin, c.origin);
    EXPECT_EQ(LastAnchor, (Point{c.ax, c.ay}));
    // The tolerance is back to 0 once the search is over.
    EXPECT_EQ(MatchTolerance, 0);
  }
}

TEST_F(GameScreenTest, LocatedGameIsTrackedAndAResizeStartsOver) {
  DrawCentred(browser_, 157, 300, 300);
  ASSERT_EQ(LocateWithin(6), 1);
  DrawCentred(browser_, 157, 300, 300);
  // Moved by 20 pixels: still inside the 51 × 51 square around the last anchor.
  desktop_.Surface(browser_)->Fill(0xFFFFFF);
  // Moved by (20, -10) from the located anchor, so the tracking phase 7 finds it without a full
  // search.
  DrawCentred(browser_, 157, 320, 290);
  EXPECT_TRUE(screen_.LocateGame());
  EXPECT_EQ(SearchPhase, 7);
  // Kind 3 again: (320, 290) + (74, -75) = (394, 215).
  EXPECT_EQ(screen_.GameOrigin, (Point{394, 215}));

  // A change of window size, even by one pixel, drops the tracking and the search restarts at
  // phase 1.
  desktop_.SetWindowRect(browser_, {100, 80, 1101, 880});  // one pixel wider
  desktop_.Surface(browser_)->Fill(0xFFFFFF);
  DrawCentred(browser_, 157, 320, 290);
  EXPECT_TRUE(screen_.LocateGame());
  EXPECT_EQ(SearchPhase, 1);
}

TEST_F(GameScreenTest, HeldButtonKeepsThePreviousResultWithoutACapture) {
  DrawCentred(browser_, 994, 200, 150);
  ASSERT_EQ(LocateWithin(6), 1);
  // An emptied snapshot shows afterwards whether LocateGame captured the window.
  WindowSnapshot = Bitmap();
  desktop_.MoveCursor({5, 5});
  // With the left button held LocateGame still reports success, but takes no capture and leaves
  // LayoutKind at 0.
  desktop_.ButtonDown(MouseButton::kLeft);
  EXPECT_TRUE(screen_.LocateGame());
  EXPECT_EQ(LayoutKind, 0);
  EXPECT_TRUE(WindowSnapshot.IsNull());
  desktop_.ButtonUp(MouseButton::kLeft);
}

TEST_F(GameScreenTest, KindFourNeedsTheDarkStripAndTheOrangeRim) {
  struct Case {
    int ax;
    bool dark;
    int kind;
    bool leftThird;
  };
  // The window is 1000 wide: its left third ends before x 333.
  const Case cases[] = {
      {332, true, 4, true},
      {333, true, 4, false},
      {200, false, 3, false},  // no dark strip: falls through to 157 in the same rectangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ax);
    desktop_.Surface(browser_)->Fill(0xFFFFFF);
    DrawCentred(browser_, 998, c.ax, 150);
    DrawKindFourSurroundings(browser_, c.ax, 150, c.dark);
    // A kind-3 anchor in the same top-left quarter, found when the bar is refused.
    DrawCentred(browser_, 157, 200, 300);
    ResetGameLocation();
    screen_.GameOrigin = {0, 0};
    // Both anchors lie in the top-left quarter (x below 500, y below 400), so phase 1 finds
    // whichever is accepted.
    ASSERT_EQ(LocateWithin(6), 1);
    EXPECT_EQ(LayoutKind, c.kind);
    EXPECT_EQ(AnchorInLeftThird, c.leftThird);
    if (c.kind == 3) {
      // The fallback origin is (200, 300) + (74, -75).
      EXPECT_EQ(screen_.GameOrigin, (Point{274, 225}));
    }
  }
}

TEST_F(GameScreenTest, PositionRectsFollowTheOrigin) {
  screen_.GameOrigin = {100, 200};
  screen_.ResetPositionRects();
  // Unused positions hold the placeholder rectangle {0, 10, 0, 10} whatever the origin.
  for (int unused : {15, 17, 18})
    EXPECT_EQ(screen_.PositionRects[unused], (Rect{0, 10, 0, 10}));
  // Position 13 is the origin moved by (-24, -21, 96, 24), and LaunchZone by (52, 331, 338, 387);
  // position 16 is the same rectangle.
  EXPECT_EQ(screen_.PositionRects[13], (Rect{76, 179, 196, 224}));
  EXPECT_EQ(LaunchZone, (Rect{152, 531, 438, 587}));
  EXPECT_EQ(screen_.PositionRects[16], LaunchZone);
}

TEST_F(GameScreenTest, ZoomResetGoesToANewForegroundBrowserAfterThreeSeconds) {
  DrawCentred(browser_, 994, 200, 150);
  desktop_.SetForegroundWindow(browser_);
  // Each key-down of the digit 0 counts as one zoom reset sent to the browser.
  auto ctrlZeros = [&] {
    int n = 0;
    for (const auto& e : desktop_.Events())
      n += e.kind == DesktopEvent::Kind::kKeyDown && e.key == Key::kDigit0;
    return n;
  };
  // Finding the game with the browser in front only marks the reset as pending.
  screen_.LocateGame();
  EXPECT_TRUE(ZoomResetPending);
  // After 2999 ms nothing is sent; the key goes out at 3000 ms, once, and not again 5000 ms later.
  desktop_.Advance(2999);
  screen_.LocateGame();
  EXPECT_EQ(ctrlZeros(), 0);
  desktop_.Advance(1);
  screen_.LocateGame();
  EXPECT_EQ(ctrlZeros(), 1);
  EXPECT_FALSE(ZoomResetPending);
  desktop_.Advance(5000);
  screen_.LocateGame();
  EXPECT_EQ(ctrlZeros(), 1);
}

TEST_F(GameScreenTest, NoGameGivesABlankStateAndKeepsTheStoredOne) {
  // A stored state that the scan must leave alone.
  ScreenState = "X..................";
  // No game drawn: a blank state is returned while ScreenState keeps its stored value.
  EXPECT_EQ(screen_.ScanScreen(), kBlankScreenState);
  EXPECT_EQ(ScreenState, "X..................");
  // Even with no window left the answer stays blank and no target is held.
  desktop_.DestroyWindow(browser_);
  EXPECT_EQ(screen_.ScanScreen(), kBlankScreenState);
  EXPECT_FALSE(screen_.HasTargetWindow());
}

TEST_F(GameScreenTest, PromptWindowsAreAnsweredAsTheSettingsSay) {
  DrawCentred(browser_, 994, 200, 150);  // a located lobby (kind 1)
  ASSERT_EQ(LocateWithin(6), 1);

  struct Case {
    const char* what;
    std::vector<const char*> titles;
    bool joining, missing, extend;
    int position;  // the one 'X', -1 for none
  };
  // With Extend Turn Time and Joining Player open together, the join answer is given even though
  // the other window is opened first; Waiting for Player is ignored next to Extend Turn Time.
  const Case cases[] = {
      {"play again", {"Play Again?"}, true, true, true, kPosPlayAgain},
      {"join allowed", {"Joining Player"}, true, true, true, kPosYes},
      {"join denied", {"Joining Player"}, false, true, true, kPosNo},
      {"first in order wins", {"Extend Turn Time", "Joining Player"}, true, true, true, kPosYes},
      {"waiting ignored",
       {"Waiting for Player", "Extend Turn Time"},
       true,
       false,
       false,
       kPosDontExtend},
      {"robot", {"Missing Player"}, true, true, true, kPosUseComputer},
      {"wait", {"Missing Player"}, true, false, true, kPosWaitFor},
  };
  // Each prompt window shows all of its buttons; the click areas follow
  // the rectangles searched relative to (1, 1).
  const std::map<std::string, std::vector<std::tuple<int, int, int>>> buttons = {
      {"Play Again?", {{209, 60, 86}}},
      {"Joining Player", {{215, 160, 103}, {216, 203, 103}}},
      {"Waiting for Player", {{210, 148, 150}, {222, 150, 162}}},
      {"Extend Turn Time", {{217, 120, 86}, {218, 220, 86}}},
      {"Missing Player", {{221, 100, 141}, {220, 220, 141}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<WindowId> prompts;
    for (const char* title : c.titles) {
      const WindowId w = Prompt(title);
      // Each button template is drawn at its click centre inside the prompt window.
      for (const auto& [id, x, y] : buttons.at(title))
        DrawCentred(w, id, x, y);
      prompts.push_back(w);
    }
    JoiningPlayer = c.joining;
    MissingPlayer = c.missing;
    outoftime = c.extend;
    const std::string state = screen_.ScanScreen();
    std::string want = kBlankScreenState;
    // Exactly one position may be marked, and none for a case of -1.
    if (c.position >= 0) want[c.position] = 'X';
    EXPECT_EQ(state, want);
    EXPECT_TRUE(PopupHandled);
    // Answering a prompt sets the game origin to (1, 1), the point the button rectangles are
    // searched from.
    EXPECT_EQ(screen_.GameOrigin, (Point{1, 1}));
    // Prompts are closed so the next case starts without them.
    for (WindowId w : prompts)
      desktop_.DestroyWindow(w);
  }
}

TEST_F(GameScreenTest, APromptPageBelowBrowserChromeIsStillAnswered) {
  DrawCentred(browser_, 994, 200, 150);
  ASSERT_EQ(LocateWithin(6), 1);
  // A browser pop-up: title bar and location bar push the page 54 pixels
  // down, so the Yes button lies below the rectangle searched from (1, 1).
  const WindowId w = Prompt("Joining Player - Chromium");
  DrawCentred(w, 215, 160, 103 + 54);
  DrawCentred(w, 216, 203, 103 + 54);
  std::string want = kBlankScreenState;
  want[kPosYes] = 'X';
  EXPECT_EQ(screen_.ScanScreen(), want);
  // A 30 x 24 rectangle centred on the shifted Yes button at (160, 157).
  EXPECT_EQ(screen_.PositionRects[kPosYes], (Rect{145, 145, 175, 169}));
}

TEST_F(GameScreenTest, WaitingForPlayerShowsBothButtonsAndThePictureStaysTheFirstOne) {
  DrawCentred(browser_, 994, 200, 150);
  ASSERT_EQ(LocateWithin(6), 1);
  const WindowId w = Prompt("Waiting for Player");
  DrawCentred(w, 210, 148, 150);
  DrawCentred(w, 222, 150, 162);
  std::string want = kBlankScreenState;
  want[kPosResume] = want[kPosStartGame] = 'X';
  EXPECT_EQ(screen_.ScanScreen(), want);
  // The click area reaches 19 px left, 12 up, 38 right and 13 down from the button's centre (150,
  // 162).
  EXPECT_EQ(screen_.PositionRects[kPosResume], (Rect{150 - 19, 162 - 12, 150 + 38, 162 + 13}));
  const Bitmap first = PromptPictures[kPosResume];
  ASSERT_FALSE(first.IsNull());

  // Painting over the window changes what a new picture would hold.
  desktop_.Surface(w)->FillRect(100, 100, 200, 100, MakePixel(1, 1, 1));
  DrawCentred(w, 222, 150, 162);
  screen_.ScanScreen();
  // The stored picture is still the first one taken after the scan.
  EXPECT_EQ(PromptPictures[kPosResume], first);
}

TEST_F(GameScreenTest, LayoutReadersByKind) {
  struct Case {
    int anchorId, ax, ay;  // kind chosen by its anchor
    int itemId, ix, iy;    // the item drawn relative to the anchor's origin
    int position;
  };
  const Case cases[] = {
      {994, 200, 150, 995, 200 + 150, 150 + 160, kPosLobbyButton},
      {173, 200, 150, 173, 200, 150, kPosYellowButton},
      {171, 200, 150, 172, 200 + 38, 150, kPosPlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    desktop_.Surface(browser_)->Fill(0xFFFFFF);
    DrawCentred(browser_, c.anchorId, c.ax, c.ay);
    DrawCentred(browser_, c.itemId, c.ix, c.iy);
    ResetGameLocation();
    screen_.GameOrigin = {0, 0};
    std::string state;
    // Up to six scans, one search phase each, stopping at the first marked position.
    for (int i = 0; i < 6 && state.find('X') == std::string::npos; ++i)
      state = screen_.ScanScreen();
    std::string want = kBlankScreenState;
    want[c.position] = 'X';
    EXPECT_EQ(state, want);
    // None of these layouts leaves a ready puck position.
    EXPECT_EQ(ReadyPuckPos, kAbsentPoint);
  }
}

TEST_F(GameScreenTest, GameOverFirstFormIsTheAnchorBarOfKindFour) {
  DrawCentred(browser_, 998, 200, 150);
  DrawKindFourSurroundings(browser_, 200, 150, true);
  ASSERT_EQ(LocateWithin(6), 1);
  ASSERT_EQ(LayoutKind, 4);
  const std::string state = screen_.ScanScreen();
  std::string want = kBlankScreenState;
  want[kPosGameOver] = 'X';
  EXPECT_EQ(state, want);
  // The game-over area is the bar anchor (200, 150) moved by (30, -12, 152, 15).
  EXPECT_EQ(screen_.PositionRects[kPosGameOver], (Rect{230, 138, 352, 165}));
  // No score region is set for this form.
  EXPECT_EQ(StatRegions.score, (Rect{0, 0, 0, 0}));
}

TEST_F(GameScreenTest, PracticeTableBlockedCellsDoNotPileUp) {
  DrawCentred(browser_, 177, 300, 200);  // kind 2, origin (300, 200)
  // A blocked-cell colour inside the first cell's inner probe rectangle.
  desktop_.Surface(browser_)->FillRect(365, 160, 10, 10, MakePixel(252, 251, 83));
  ASSERT_EQ(LocateWithin(6), 1);
  ASSERT_EQ(LayoutKind, 2);
  for (int scan = 0; scan < 3; ++scan) {
    screen_.ScanScreen();
    // Every scan yields one blocker and 30 spots, so repeated scans replace the lists and never
    // append to them.
    EXPECT_EQ(BlockerRects.size(), 1u);
    EXPECT_EQ(TableSpots.size(), 30u);
  }
}

}  // namespace
}  // namespace corvane
