#include "input/MoveExecution.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/virtual/VirtualDesktop.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"
#include "support/SyntheticTemplates.h"

namespace corvane {
namespace {

using Kind = DesktopEvent::Kind;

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

  VirtualDesktop desktop_{1280, 1024};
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

TEST_F(MoveExecutionTest, WaitPumpingSurvivesTheTickWrap) {
  desktop_.SetTickCount(0xFFFFFF00u);
  const std::uint64_t before = desktop_.ElapsedMs();
  WaitPumping(1000);
  EXPECT_EQ(desktop_.ElapsedMs() - before, 1000u);
}

}  // namespace
}  // namespace corvane
