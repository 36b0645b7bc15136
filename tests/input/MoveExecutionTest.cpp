// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "input/MoveExecution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "platform/ExitSignals.h"
#include "platform/virtual/VirtualDesktop.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"
#include "support/SyntheticTemplates.h"

namespace corvane {
namespace {

using Kind = DesktopEvent::Kind;

// A virtual desktop whose pointer, like an X server's, may reach a position
// a few milliseconds after the request to move it.
class LaggingDesktop : public VirtualDesktop {
 public:
  using VirtualDesktop::VirtualDesktop;
  bool MoveCursor(ScreenPoint p) override {
    if (moveLagMs == 0) return VirtualDesktop::MoveCursor(p);
    CallAfter(moveLagMs, [this, p] { VirtualDesktop::MoveCursor(p); });
    return true;
  }
  std::uint32_t moveLagMs = 0;
};

// A located lobby screen (kind 1) in a browser at the screen's top-left
// corner, so that window and screen coordinates agree.
class MoveExecutionTest : public ::testing::Test {
 protected:
  MoveExecutionTest() : scope_(desktop_) {
    ResetScreenReading();
    ResetTableModel();
    ConfirmedGameWindow = kNoWindow;
    browser_ = desktop_.AddWindow("Shuffle Bump - Chromium", "Chromium", {0, 0, 1000, 800});
    templates_.DrawCentred(*desktop_.Surface(browser_), 994, 200, 150);
    for (int i = 0; i < 6 && !screen_.LocateGame(); ++i) {
    }
    desktop_.SetForegroundWindow(browser_);
    desktop_.MoveCursor({900, 700});  // where the user left the cursor
    desktop_.ClearEvents();
    AutoPlayOn = true;
    PlayHintPending = false;
    AlwaysPlayAgain = true;
    PlaySpeed = 7;
    SeedInputRandom(1);
  }
  ~MoveExecutionTest() override {
    AutoPlayOn = PlayHintPending = false;
    AlwaysPlayAgain = true;
    PlaySpeed = 7;
    ResetScreenReading();
    ResetTableModel();
    ConfirmedGameWindow = kNoWindow;
  }

  std::vector<Kind> Kinds() const {
    std::vector<Kind> kinds;
    for (const auto& e : desktop_.Events())
      kinds.push_back(e.kind);
    return kinds;
  }
  long Presses() const {
    const auto kinds = Kinds();
    return std::count(kinds.begin(), kinds.end(), Kind::kButtonDown);
  }
  void SetShot(Point grab, Point release) {
    HintPoints.Set(1, release);
    HintPoints.Set(2, release);
    HintPoints.Set(0, grab);
  }

  LaggingDesktop desktop_{1280, 1024};
  PlatformScope scope_;
  testing::SyntheticTemplates templates_;
  WindowId browser_;
  GameScreen screen_;
};

TEST_F(MoveExecutionTest, TheShotIsDraggedThroughItsIntermediatePointsAndTheCursorComesBack) {
  ASSERT_TRUE(screen_.IsAreaLocated());
  SetShot({100, 400}, {110, 460});
  const std::uint32_t start = desktop_.TickCount();
  EXPECT_TRUE(PerformActions(screen_, {MoveCode}));

  const auto& e = desktop_.Events();
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::kMove, Kind::kButtonDown, Kind::kMove, Kind::kMove,
                                        Kind::kMove, Kind::kButtonUp, Kind::kMove}));
  EXPECT_EQ(e[0].cursor, (ScreenPoint{100, 400}));
  EXPECT_EQ(e[1].tick - start, 500u);  // rests at the grab point before the press
  EXPECT_EQ(e[1].button, MouseButton::kLeft);
  EXPECT_EQ(e[2].cursor, (ScreenPoint{105, 430}));
  EXPECT_EQ(e[3].cursor, (ScreenPoint{111, 459}));
  EXPECT_EQ(e[4].cursor, (ScreenPoint{110, 460}));
  EXPECT_EQ(e[5].cursor, (ScreenPoint{110, 460}));
  const std::uint32_t held = e[5].tick - e[4].tick;  // 100 + 8..15 + extra hold 100
  EXPECT_GE(held, 208u);
  EXPECT_LE(held, 215u);
  EXPECT_EQ(e[6].tick - e[5].tick, 100u);
  EXPECT_EQ(e[6].cursor, (ScreenPoint{900, 700}));
  EXPECT_EQ(desktop_.CursorPos(), (ScreenPoint{900, 700}));
}

// The pointer arrives late (the X server's input queue): the program's own
// moves are not taken for the user's hand, and the shot is played through.
TEST_F(MoveExecutionTest, APointerThatArrivesLateIsNotTheUsersHand) {
  desktop_.moveLagMs = 3;
  SetShot({100, 400}, {110, 460});
  EXPECT_TRUE(PerformActions(screen_, {MoveCode}));
  EXPECT_FALSE(UserTookMouse);
  EXPECT_EQ(Presses(), 1);
  const auto& e = desktop_.Events();
  const auto release = std::find_if(
      e.begin(), e.end(), [](const DesktopEvent& d) { return d.kind == Kind::kButtonUp; });
  ASSERT_NE(release, e.end());
  EXPECT_EQ(release->cursor, (ScreenPoint{110, 460})) << "released at the release point";
  desktop_.Advance(10);
  EXPECT_EQ(desktop_.CursorPos(), (ScreenPoint{900, 700})) << "the cursor came back";
  desktop_.moveLagMs = 0;
}

TEST_F(MoveExecutionTest, SwappedButtonsSendTheRightButton) {
  desktop_.SetButtonsSwapped(true);
  SetShot({100, 400}, {110, 460});
  PerformActions(screen_, {3, MoveCode});
  for (const auto& e : desktop_.Events()) {
    if (e.kind == Kind::kButtonDown || e.kind == Kind::kButtonUp) {
      EXPECT_EQ(e.button, MouseButton::kRight);
    }
  }
  EXPECT_EQ(Presses(), 2);
}

TEST_F(MoveExecutionTest, APromptClickLandsInsideItsRectangleThenTheListWaitsWhilePumping) {
  SetShot({100, 400}, {110, 460});
  const Rect r = screen_.PositionRects[3];
  const std::uint32_t start = desktop_.TickCount();
  const int pumpsBefore = desktop_.PumpCount();
  PerformActions(screen_, {3, MoveCode});

  const auto& e = desktop_.Events();
  ASSERT_GE(e.size(), 4u);
  ASSERT_EQ(e[1].kind, Kind::kButtonDown);
  EXPECT_GE(e[1].cursor.x, r.left);
  EXPECT_LT(e[1].cursor.x, r.right);
  EXPECT_GE(e[1].cursor.y, r.top);
  EXPECT_LT(e[1].cursor.y, r.bottom);
  EXPECT_EQ(e[3].cursor, (ScreenPoint{900, 700}));  // back after the click
  // The drag's first move comes PlaySpeed × 301 ms after the click ended.
  EXPECT_EQ(e[4].tick - e[3].tick, 7u * 301u);
  EXPECT_GT(desktop_.PumpCount() - pumpsBefore, 1000);
  (void)start;
}

TEST_F(MoveExecutionTest, ASingleCodeDoesNotWait) {
  const int pumpsBefore = desktop_.PumpCount();
  PerformActions(screen_, {3});
  EXPECT_EQ(desktop_.PumpCount(), pumpsBefore);
  EXPECT_EQ(Presses(), 1);
}

TEST_F(MoveExecutionTest, NothingIsSentWhenItMustNotBe) {
  struct Case {
    const char* what;
    Point grab;
    ActionList list;
    bool autoPlay, playAgain, hintPending, foreground, held;
    int presses;
  };
  const Case cases[] = {
      {"grab point (0, 0)", {0, 0}, {MoveCode}, true, true, false, true, false, 0},
      {"no grab point", {-1, -1}, {MoveCode}, true, true, false, true, false, 0},
      {"grab point at the window edge", {2, 400}, {MoveCode}, true, true, false, true, false, 0},
      {"AutoPlay off", {100, 400}, {MoveCode}, false, true, false, true, false, 0},
      {"not in the foreground", {100, 400}, {3}, true, true, false, false, false, 0},
      {"primary button held", {100, 400}, {3}, true, true, false, true, true, 0},
      {"empty list", {100, 400}, {}, true, true, false, true, false, 0},
      {"play again off", {100, 400}, {11, 3}, true, false, false, true, false, 0},
      {"play again off, Play Hint", {100, 400}, {14}, true, false, true, true, false, 1},
      {"a position outside the window", {100, 400}, {15, 3}, true, true, false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetShot(c.grab, {110, 460});
    AutoPlayOn = c.autoPlay;
    AlwaysPlayAgain = c.playAgain;
    PlayHintPending = c.hintPending;
    screen_.PositionRects[14] = {300, 300, 340, 320};
    screen_.PositionRects[15] = {990, 10, 1010, 20};
    if (!c.foreground)
      desktop_.SetForegroundWindow(desktop_.AddWindow("Other", "Other", {0, 0, 5, 5}));
    if (c.held) desktop_.ButtonDown(MouseButton::kLeft);
    desktop_.ClearEvents();
    EXPECT_TRUE(PerformActions(screen_, c.list));
    EXPECT_EQ(Presses(), c.presses);
    if (c.held) desktop_.ButtonUp(MouseButton::kLeft);
    desktop_.SetForegroundWindow(browser_);
  }
}

TEST_F(MoveExecutionTest, StoppingAutoPlayWhileWaitingDropsTheRestOfTheList) {
  SetShot({100, 400}, {110, 460});
  desktop_.SetPumpHook([] { AutoPlayOn = false; });
  PerformActions(screen_, {3, MoveCode});
  desktop_.SetPumpHook(nullptr);
  EXPECT_EQ(Presses(), 1);
}

TEST_F(MoveExecutionTest, ClosedWindowSendsNothing) {
  desktop_.DestroyWindow(browser_);
  EXPECT_FALSE(DragMouse(browser_, {100, 400}, {110, 460}, 100, 100, 500));
  EXPECT_FALSE(ClickInRect(browser_, {10, 10, 20, 20}, 20, 0));
  EXPECT_TRUE(desktop_.Events().empty() ||
              desktop_.Events().back().kind == DesktopEvent::Kind::kActivate);
}

// The user takes the mouse at some moment of a shot (virtual ms after the
// list starts): the button goes up at once, the cursor stays where the user
// put it, the rest of the list is dropped and the controller is told.
TEST_F(MoveExecutionTest, AHandOnTheMouseDuringAShotWinsAtOnce) {
  struct Case {
    const char* what;
    std::uint32_t at;  // ms after the start of the list
    bool otherButton;  // the user presses the other button instead of moving
    bool pressed;      // the program had pressed by then
  };
  // The drag: 500 ms rest, press, 50 + 50 + 100 ms of movement, 208..215 ms
  // at the release point, release, 100 ms before the cursor goes back.
  const Case cases[] = {
      {"resting at the grab point", 250, false, false},
      {"on the way", 520, false, true},
      {"at the release point", 750, false, true},
      {"after the release", 860, false, false},
      {"the other button pressed mid-drag", 600, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetShot({100, 400}, {110, 460});
    UserTookMouse = false;
    desktop_.MoveCursor({900, 700});
    desktop_.ClearEvents();
    const ScreenPoint hand{640, 480};
    desktop_.CallAfter(c.at, [&] {
      if (c.otherButton) {
        desktop_.ButtonDown(MouseButton::kRight);
      } else {
        desktop_.MoveCursor(hand);
      }
    });
    const std::uint32_t start = desktop_.TickCount();
    EXPECT_TRUE(PerformActions(screen_, {MoveCode, 3}));
    const auto& e = desktop_.Events();
    // Find the user's own event, then what the program did after it.
    std::size_t user = 0;
    while (user < e.size() && e[user].tick - start < c.at)
      ++user;
    ASSERT_LT(user, e.size());
    const std::vector<DesktopEvent> after(e.begin() + static_cast<long>(user) + 1, e.end());
    if (c.pressed) {
      ASSERT_EQ(after.size(), 1u) << "only the release follows the user's move";
      EXPECT_EQ(after[0].kind, Kind::kButtonUp);
      EXPECT_LE(after[0].tick - e[user].tick, 5u) << "released within one look";
    } else {
      EXPECT_TRUE(after.empty()) << "nothing follows the user's move";
    }
    EXPECT_EQ(Presses(), (c.at < 500 ? 0 : 1) + (c.otherButton ? 1 : 0));
    EXPECT_TRUE(UserTookMouse);
    EXPECT_TRUE(TakeUserTookMouse());
    EXPECT_FALSE(UserTookMouse);
    if (!c.otherButton) {
      EXPECT_EQ(desktop_.CursorPos(), hand) << "the cursor stays where the user put it";
    }
    EXPECT_FALSE(desktop_.IsButtonHeld(MouseButton::kLeft));
    if (c.otherButton) desktop_.ButtonUp(MouseButton::kRight);
  }
}

TEST_F(MoveExecutionTest, AHandOnTheMouseDuringAPromptClickWins) {
  const Rect r = screen_.PositionRects[3];
  desktop_.ClearEvents();
  // The user moves while the button is down (8..15 ms): released at once,
  // the cursor is not put back.
  desktop_.CallAfter(1, [&] { desktop_.MoveCursor({640, 480}); });
  EXPECT_TRUE(ClickInRect(browser_, r, 20, 0));
  EXPECT_TRUE(TakeUserTookMouse());
  EXPECT_EQ(desktop_.CursorPos(), (ScreenPoint{640, 480}));
  EXPECT_EQ(desktop_.Events().back().kind, Kind::kButtonUp);
}

TEST_F(MoveExecutionTest, AnExitRequestMidDragReleasesAndPutsTheCursorBack) {
  SetShot({100, 400}, {110, 460});
  desktop_.CallAfter(600, [] { RaiseExitRequestForTests(SIGTERM); });
  const std::uint32_t start = desktop_.TickCount();
  EXPECT_TRUE(PerformActions(screen_, {MoveCode, 3}));
  ClearExitRequestForTests();
  const auto& e = desktop_.Events();
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[e.size() - 2].kind, Kind::kButtonUp);
  EXPECT_LE(e[e.size() - 2].tick - start, 600u + 5u);
  EXPECT_EQ(e.back().kind, Kind::kMove);
  EXPECT_EQ(e.back().cursor, (ScreenPoint{900, 700}));
  EXPECT_EQ(Presses(), 1) << "the rest of the list is dropped";
  EXPECT_FALSE(TakeUserTookMouse());
}

TEST_F(MoveExecutionTest, AnExitRequestEndsTheWaitBetweenActions) {
  desktop_.SetPumpHook([] { RaiseExitRequestForTests(SIGINT); });
  const std::uint64_t before = desktop_.ElapsedMs();
  WaitPumping(3000);
  desktop_.SetPumpHook(nullptr);
  ClearExitRequestForTests();
  EXPECT_LT(desktop_.ElapsedMs() - before, 10u);
}

TEST_F(MoveExecutionTest, WaitPumpingSurvivesTheTickWrap) {
  desktop_.SetTickCount(0xFFFFFF00u);
  const std::uint64_t before = desktop_.ElapsedMs();
  WaitPumping(1000);
  EXPECT_EQ(desktop_.ElapsedMs() - before, 1000u);
}

}  // namespace
}  // namespace corvane
