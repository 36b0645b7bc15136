// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The play controller's loop and commands on the virtual desktop, in virtual
// time.
#include <gtest/gtest.h>

#include "app/ControllerFixture.h"
#include "input/MoveExecution.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane::testing {
namespace {

using Kind = DesktopEvent::Kind;

class PlayControllerTest : public ControllerTest {};

TEST_F(PlayControllerTest, StartUpShowsZeroStatisticsAndNoStatusUntilTheFirstPoll) {
  EXPECT_EQ(window_.slotTexts[kSlotGames], "Games: 0");
  EXPECT_EQ(window_.slotTexts[kSlotHiScore], "HiScore: 0");
  EXPECT_EQ(window_.slotTexts[kSlotTokens], "Tokens: 0");
  EXPECT_TRUE(host_.IsRunning(kTimerPoll));
  EXPECT_EQ(host_.Period(kTimerClockEnable), 60'000u);
  Run(499);
  EXPECT_EQ(window_.Writes(kSlotStatus), 0);
  Run(1);
  EXPECT_EQ(window_.Writes(kSlotStatus), 1);
}

// The template pack in use is said at start and stays a moment; AutoPlay
// takes the status line at once.
TEST_F(PlayControllerTest, AStartNoteStaysAMomentBeforeThePollsTexts) {
  const std::string note = "Pack: 2 pictures";
  game_.scene = Scene::kIdle;
  controller_.SetStartNote(note);
  controller_.Start();
  EXPECT_EQ(window_.slotTexts[kSlotStatus], note);
  Run(kStartNoteMs - 100);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], note);
  Run(600);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Monitoring game...");

  controller_.Start();
  EXPECT_EQ(window_.slotTexts[kSlotStatus], note);
  controller_.OnAutoPlay();
  Run(1000);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Playing...");
}

TEST_F(PlayControllerTest, TheStatusLineSaysWhatThePollFinds) {
  // No browser at all.
  game_.scene = Scene::kIdle;
  desktop_.Show(browser_, false);
  Run(500);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Game Not Found");
  Run(1500);
  EXPECT_EQ(window_.Writes(kSlotStatus), 4);  // refreshed every poll

  // A browser without the game: the new window's zoom reset is pending
  // until it has been in front for 3 s.
  game_.scene = Scene::kBlank;
  desktop_.Show(browser_, true);
  desktop_.SetForegroundWindow(main_);
  Run(500);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "searching for game area");
  desktop_.SetForegroundWindow(browser_);
  Run(3500);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Searching for game area");

  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  Run(500);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Monitoring game...");

  controller_.OnAutoPlay();
  Run(1000);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Playing...");

  // A search that runs across a poll.
  HoldSearches();
  game_.scene = Scene::kBlank;
  Run(400);
  game_.scene = Scene::kIdle;
  ForceEvaluate = true;
  ASSERT_TRUE(RunUntil([] { return EngineBusy.load(); }, 5000));
  Run(600);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Thinking...");
  ReleaseSearches();
  Run(600);
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Playing...");
}

TEST_F(PlayControllerTest, TheBugReportWindowPausesThePoll) {
  game_.scene = Scene::kIdle;
  Run(1000);
  ASSERT_EQ(window_.slotTexts[kSlotStatus], "Monitoring game...");
  // A window with the title but another class does not count.
  const WindowId foreign = desktop_.AddWindow("Send Bug Report", "Mail", {1100, 500, 1400, 700});
  Run(500);
  const int statusWrites = window_.Writes(kSlotStatus);
  const std::size_t scans = display_.states.size();
  EXPECT_GT(statusWrites, 0);

  VirtualWindowSpec spec;
  spec.title = kBugReportTitle;
  spec.className = kOwnWindowClass;
  spec.rect = {1100, 500, 1400, 700};
  const WindowId report = desktop_.AddWindow(spec);
  Run(500);
  const int pausedWrites = window_.Writes(kSlotStatus);
  const std::size_t pausedScans = display_.states.size();
  game_.scene = Scene::kBlank;
  desktop_.DestroyWindow(browser_);
  Run(5000);
  EXPECT_EQ(window_.Writes(kSlotStatus), pausedWrites);
  EXPECT_EQ(display_.states.size(), pausedScans);
  EXPECT_TRUE(host_.IsRunning(kTimerPoll));
  EXPECT_GE(pausedScans, scans);

  desktop_.DestroyWindow(report);
  Run(1000);  // the first poll still takes the area for located
  EXPECT_EQ(window_.slotTexts[kSlotStatus], "Game Not Found");
  (void)foreign;
}

TEST_F(PlayControllerTest, WithAlwaysHintOffTheMonitorStepNeverSearches) {
  for (const bool alwaysHint : {false, true}) {
    SCOPED_TRACE(alwaysHint);
    AlwaysHint = alwaysHint;
    engine_.WaitForSearch();
    display_ = FakeDisplay();
    game_.scene = Scene::kBlank;
    Run(1000);
    game_.scene = Scene::kIdle;
    Run(3000);
    // The board display shows every scan either way.
    ASSERT_FALSE(display_.states.empty());
    EXPECT_EQ(display_.states.back(), kBlankScreenState);
    EXPECT_EQ(engine_.GetLastState() == kBlankScreenState, alwaysHint);
    EXPECT_EQ(display_.actions.empty(), !alwaysHint);
  }
}

TEST_F(PlayControllerTest, AnEndOfGamePromptEndsAutoPlayWithoutAClickWhenPlayingAgainIsOff) {
  struct Case {
    const char* what;
    bool playAgainWindow;  // else the game-over screen
    bool alwaysPlayAgain;
    bool stops;
    int presses;
  };
  const Case cases[] = {
      {"play again window, off", true, false, true, 0},
      {"game-over screen, off", false, false, true, 0},
      {"play again window, on", true, true, false, 1},
      {"game-over screen, on", false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlwaysPlayAgain = c.alwaysPlayAgain;
    game_.scene = Scene::kIdle;
    game_.next = {{Scene::kGameOverRight, Scene::kIdle}};
    ASSERT_TRUE(RunUntilLocated());
    controller_.OnAutoPlay();
    ASSERT_TRUE(AutoPlayOn);
    Run(2000);
    desktop_.ClearEvents();
    WindowId prompt = kNoWindow;
    if (c.playAgainWindow) {
      prompt = OpenPlayAgainWindow();
      desktop_.SetForegroundWindow(prompt);  // the prompt window is the one clicked
    } else {
      game_.scene = Scene::kGameOverRight;
    }
    EXPECT_EQ(RunUntilStopped(5000), c.stops);
    EXPECT_EQ(Presses(), c.presses);
    EXPECT_EQ(AlwaysPlayAgain, c.alwaysPlayAgain);  // PlayTime 6 leaves it alone
    if (AutoPlayOn) controller_.OnAutoPlay();
    if (prompt != kNoWindow) desktop_.DestroyWindow(prompt);
    desktop_.SetForegroundWindow(browser_);
  }
}

TEST_F(PlayControllerTest, ThePlayTimeEndsPlayingAgainAfterTheHourAndARestartRestoresIt) {
  PlayTime = 0;
  PlaySpeed = 10;  // fewer steps for the hour
  AlwaysPlayAgain = false;
  game_.scene = Scene::kIdle;
  game_.next = {{Scene::kGameOverRight, Scene::kIdle}};
  ASSERT_TRUE(RunUntilLocated());
  controller_.OnAutoPlay();
  EXPECT_TRUE(AlwaysPlayAgain);  // a limit in force switches playing again on
  EXPECT_EQ(host_.Period(kTimerPlayTime), 3'600'000u);

  // A game ending within the hour is played again.
  Run(59 * 60'000);
  desktop_.ClearEvents();
  game_.scene = Scene::kGameOverRight;
  Run(10'000);
  EXPECT_EQ(game_.scene, Scene::kIdle);
  EXPECT_EQ(Presses(), 1);
  EXPECT_TRUE(AutoPlayOn);

  Run(60'000);
  EXPECT_FALSE(AlwaysPlayAgain);
  EXPECT_FALSE(host_.IsRunning(kTimerPlayTime));
  EXPECT_TRUE(AutoPlayOn);
  desktop_.ClearEvents();
  game_.scene = Scene::kGameOverRight;
  EXPECT_TRUE(RunUntilStopped(10'000));
  EXPECT_EQ(Presses(), 0);
  // Stopping switched it on again; so does the next start, with a new hour.
  EXPECT_TRUE(AlwaysPlayAgain);
  AlwaysPlayAgain = false;
  controller_.OnAutoPlay();
  EXPECT_TRUE(AlwaysPlayAgain);
  EXPECT_EQ(host_.Period(kTimerPlayTime), 3'600'000u);
}

TEST_F(PlayControllerTest, ArmPlayTimeLimitFollowsPlayTime) {
  const struct {
    int playTime;
    bool running;
    std::uint32_t period;
  } cases[] = {{0, true, 3'600'000},  {1, true, 7'200'000},  {2, true, 14'400'000},
               {3, true, 28'800'000}, {4, true, 57'600'000}, {5, true, 86'400'000},
               {6, false, 0},         {7, true, 1234},       {-1, true, 1234}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playTime);
    host_.StartTimer(kTimerPlayTime, 1234);  // other values leave it as it is
    PlayTime = c.playTime;
    controller_.ArmPlayTimeLimit();
    EXPECT_EQ(host_.IsRunning(kTimerPlayTime), c.running);
    EXPECT_EQ(host_.Period(kTimerPlayTime), c.period);
  }
}

TEST_F(PlayControllerTest, HoldingTheMouseStillForThreeSecondsStopsAutoPlay) {
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields read in case order
  struct Case {
    const char* what;
    bool swapped;
    MouseButton button;
    bool onAutoPlayButton;
    int stepX;  // cursor move every 1000 ms while held
    bool stops;
  };
  const Case cases[] = {
      {"held still", false, MouseButton::kLeft, false, 0, true},
      {"small moves stay within 15 px", false, MouseButton::kLeft, false, 5, true},
      {"larger moves restart the 3 s", false, MouseButton::kLeft, false, 16, false},
      {"on the AutoPlay button", false, MouseButton::kLeft, true, 0, false},
      {"swapped: the right button is primary", true, MouseButton::kRight, false, 0, true},
      {"swapped: the left button does not count", true, MouseButton::kLeft, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    desktop_.SetButtonsSwapped(c.swapped);
    game_.scene = Scene::kIdle;
    ASSERT_TRUE(RunUntilLocated());
    controller_.OnAutoPlay();
    ASSERT_TRUE(AutoPlayOn);
    Run(2000);
    const ScreenPoint start = c.onAutoPlayButton
                                  ? ScreenPoint{1100 + 150, 100 + 250}
                                  : ScreenPoint{600 + 40 * static_cast<int>(&c - cases), 900};
    desktop_.MoveCursor(start);
    desktop_.ButtonDown(c.button);
    const std::uint64_t pressed = desktop_.ElapsedMs();
    bool stopped = false;
    for (int second = 1; second <= 6 && !stopped; ++second) {
      stopped = RunUntilStopped(1000);
      if (c.stepX != 0) desktop_.MoveCursor({start.x + c.stepX * second, start.y});
    }
    const std::uint64_t held = desktop_.ElapsedMs() - pressed;
    EXPECT_EQ(stopped, c.stops);
    if (c.stops) {
      EXPECT_GE(held, 3000u);
      EXPECT_LE(held, 3000u + 2 * 301u);
    }
    desktop_.ButtonUp(c.button);
    if (AutoPlayOn) controller_.OnAutoPlay();
    desktop_.SetButtonsSwapped(false);
    desktop_.SetForegroundWindow(browser_);
  }
}

TEST_F(PlayControllerTest, TheHoldWatchdogNeedsFullThreeSecondsFromItsAnchor) {
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  controller_.OnAutoPlay();
  // The watchdog alone, fired by hand at chosen times.
  host_.StopTimer(kTimerAutoPlayStep);
  auto fire = [&] { controller_.OnTimer(kTimerHoldWatch); };
  desktop_.MoveCursor({700, 900});
  desktop_.ButtonDown(MouseButton::kLeft);
  fire();  // anchors here
  EXPECT_EQ(HoldAnchor, (ScreenPoint{700, 900}));
  desktop_.Advance(2000);
  desktop_.MoveCursor({709, 912});  // 15 px: still the same place
  fire();
  desktop_.Advance(999);
  fire();
  EXPECT_TRUE(AutoPlayOn);
  desktop_.Advance(1);
  fire();
  EXPECT_FALSE(AutoPlayOn);
  desktop_.ButtonUp(MouseButton::kLeft);
}

// The hold is measured in time, not in steps: at every play speed (steps
// every 301 to 3010 ms) three seconds held still stop AutoPlay within a
// watchdog period of the three seconds, and 2.8 s never do. A hold is timed
// from the first look that saw it, so an old anchor at the same place never
// makes a short hold count as a long one.
TEST_F(PlayControllerTest, HoldingThreeSecondsStopsAutoPlayAtEveryPlaySpeed) {
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  for (int speed = 1; speed <= 10; ++speed) {
    SCOPED_TRACE(speed);
    PlaySpeed = speed;
    const ScreenPoint spot{600, 900};
    // A short hold first, at the place of the long one.
    controller_.OnAutoPlay();
    ASSERT_TRUE(AutoPlayOn);
    Run(700 + 97 * static_cast<std::uint64_t>(speed));  // presses fall at varied moments
    desktop_.MoveCursor(spot);
    desktop_.ButtonDown(MouseButton::kLeft);
    Run(2800);
    desktop_.ButtonUp(MouseButton::kLeft);
    EXPECT_TRUE(AutoPlayOn) << "a 2.8 s hold stopped AutoPlay";
    Run(2 * kHoldWatchPeriodMs);  // the watchdog sees the button up
    desktop_.ButtonDown(MouseButton::kLeft);
    const std::uint64_t pressed = desktop_.ElapsedMs();
    ASSERT_TRUE(RunUntilStopped(5000));
    const std::uint64_t held = desktop_.ElapsedMs() - pressed;
    desktop_.ButtonUp(MouseButton::kLeft);
    EXPECT_GE(held, 3000u);
    EXPECT_LE(held, 3000u + kHoldWatchPeriodMs);
    EXPECT_FALSE(host_.IsRunning(kTimerHoldWatch));
    desktop_.SetForegroundWindow(browser_);
  }
}

// During a shot the user moves the mouse: the shot is given up at once,
// AutoPlay stops and the cursor stays with the user; the click on Stop the
// user was reaching for does not start AutoPlay again. Later clicks work as
// before.
TEST_F(PlayControllerTest, AHandOnTheMouseDuringAShotStopsAutoPlay) {
  game_.scene = Scene::kTable;
  ASSERT_TRUE(RunUntilLocated());
  const ScreenPoint user{1300, 1000};
  bool moved = false;
  const int hook = desktop_.AddClockHook([&](std::uint32_t) {
    if (!moved && desktop_.IsButtonHeld(MouseButton::kLeft)) {
      moved = true;
      desktop_.MoveCursor(user);
    }
  });
  controller_.OnAutoPlay();
  ASSERT_TRUE(RunUntilStopped(20'000));
  desktop_.RemoveClockHook(hook);
  EXPECT_TRUE(moved);
  EXPECT_FALSE(desktop_.IsButtonHeld(MouseButton::kLeft));
  EXPECT_EQ(desktop_.CursorPos(), user);
  EXPECT_FALSE(window_.autoPlayStates.back());
  EXPECT_FALSE(host_.IsRunning(kTimerAutoPlayStep));
  EXPECT_FALSE(host_.IsRunning(kTimerHoldWatch));

  // The user's click on the button a moment later was meant as Stop.
  Run(800);
  controller_.OnAutoPlayButton();
  EXPECT_FALSE(AutoPlayOn);
  // A click after that starts AutoPlay, and one while it runs stops it.
  controller_.OnAutoPlayButton();
  EXPECT_TRUE(AutoPlayOn);
  Run(1000);
  controller_.OnAutoPlayButton();
  EXPECT_FALSE(AutoPlayOn);

  // Long after a hand stop, the first click starts AutoPlay.
  moved = false;
  const int again = desktop_.AddClockHook([&](std::uint32_t) {
    if (!moved && desktop_.IsButtonHeld(MouseButton::kLeft)) {
      moved = true;
      desktop_.MoveCursor(user);
    }
  });
  controller_.OnAutoPlay();
  ASSERT_TRUE(RunUntilStopped(20'000));
  desktop_.RemoveClockHook(again);
  Run(kHandStopGraceMs + 1);
  controller_.OnAutoPlayButton();
  EXPECT_TRUE(AutoPlayOn);
  controller_.OnAutoPlay();
}

TEST_F(PlayControllerTest, TheGameIsBroughtBackToTheFrontAfterAboutThreeSeconds) {
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  const WindowId other = desktop_.AddWindow("Notes", "Editor", {1100, 600, 1500, 900});
  desktop_.SetForegroundWindow(other);
  controller_.OnAutoPlay();
  EXPECT_EQ(desktop_.ForegroundWindow(), browser_);  // starting brings it to the front

  Run(1000);
  desktop_.SetForegroundWindow(other);
  const std::uint64_t lost = desktop_.ElapsedMs();
  ASSERT_TRUE(RunUntil([&] { return desktop_.ForegroundWindow() == browser_; }, 10'000));
  const std::uint64_t back = desktop_.ElapsedMs() - lost;
  EXPECT_GE(back, 3000u);
  EXPECT_LE(back, 4000u);

  // Never while the mouse button is held (here on the AutoPlay button, so
  // that the hold watchdog lets AutoPlay run).
  desktop_.SetForegroundWindow(other);
  desktop_.MoveCursor({1100 + 150, 100 + 250});
  desktop_.ButtonDown(MouseButton::kLeft);
  Run(10'000);
  EXPECT_TRUE(AutoPlayOn);
  EXPECT_NE(desktop_.ForegroundWindow(), browser_);
  desktop_.ButtonUp(MouseButton::kLeft);
  EXPECT_TRUE(RunUntil([&] { return desktop_.ForegroundWindow() == browser_; }, 4000));
}

TEST_F(PlayControllerTest, PlayHintPerformsOneListAndEnds) {
  game_.scene = Scene::kLobby;
  game_.next = {{Scene::kLobby, Scene::kIdle}};
  ASSERT_TRUE(RunUntilLocated());
  desktop_.ClearEvents();
  const ScreenPoint user = desktop_.CursorPos();
  controller_.OnPlayHint();
  EXPECT_TRUE(AutoPlayOn);
  EXPECT_TRUE(PlayHintPending);
  EXPECT_EQ(desktop_.CursorPos(), user);  // no lift for Play Hint
  EXPECT_TRUE(RunUntilStopped(1000));
  EXPECT_EQ(game_.clicks, 1);
  EXPECT_EQ(Presses(), 1);
  EXPECT_FALSE(PlayHintPending);
  EXPECT_EQ(desktop_.CursorPos(), user);
  EXPECT_EQ(window_.autoPlayStates, (std::vector<bool>{true, false}));
}

TEST_F(PlayControllerTest, PlayHintWithNothingToDoEndsAtTheFirstStepThreeSecondsLater) {
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  desktop_.ClearEvents();
  controller_.OnPlayHint();
  const std::uint64_t start = desktop_.ElapsedMs();
  ASSERT_TRUE(RunUntilStopped(10'000));
  const std::uint64_t took = desktop_.ElapsedMs() - start;
  EXPECT_GE(took, 3000u);
  EXPECT_LE(took, 3000u + 301u);
  EXPECT_EQ(Presses(), 0);
}

TEST_F(PlayControllerTest, PlayHintAndShowHintNeedALocatedGameAndAFinishedStep) {
  game_.scene = Scene::kBlank;
  Run(1000);
  controller_.OnPlayHint();
  controller_.OnShowHint();
  EXPECT_FALSE(AutoPlayOn);
  EXPECT_FALSE(PlayHintPending);
  EXPECT_TRUE(display_.actions.empty());

  game_.scene = Scene::kLobby;
  ASSERT_TRUE(RunUntilLocated());
  controller_.ScanReady = false;
  controller_.OnPlayHint();
  EXPECT_FALSE(AutoPlayOn);
  controller_.ScanReady = true;
  AlwaysHint = false;
  display_ = FakeDisplay();
  controller_.OnShowHint();
  ASSERT_EQ(display_.actions.size(), 1u);
  EXPECT_EQ(display_.actions[0], (ActionList{kPosLobbyButton}));
  EXPECT_EQ(game_.clicks, 0);  // Show Hint never touches the game
}

TEST_F(PlayControllerTest, APlayHintThatCannotStartLeavesNoHintPending) {
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  // The screen changes between two polls: the area still counts as located,
  // but AutoPlay cannot find the game now.
  game_.scene = Scene::kBlank;
  controller_.OnPlayHint();
  EXPECT_FALSE(AutoPlayOn);
  EXPECT_FALSE(PlayHintPending);

  // The next AutoPlay is a whole run, not a single hint.
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  const ScreenPoint user = desktop_.CursorPos();
  controller_.OnAutoPlay();
  EXPECT_EQ(desktop_.CursorPos(), (ScreenPoint{user.x, user.y - 25}));
  Run(10'000);
  EXPECT_TRUE(AutoPlayOn);
}

TEST_F(PlayControllerTest, TheClockStaysBlankForTheFirstMinute) {
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  controller_.OnAutoPlay();
  Run(58'000);
  EXPECT_EQ(window_.Writes(kSlotClock), 0);
  EXPECT_FALSE(controller_.ClockEnabled);
  Run(2'000);
  EXPECT_TRUE(controller_.ClockEnabled);
  ASSERT_GT(window_.Writes(kSlotClock), 0);
  EXPECT_EQ(window_.slotTexts[kSlotClock], "00:01:00");
  Run(10'000);
  EXPECT_EQ(window_.slotTexts[kSlotClock], "00:01:10");

  // A new start counts from 0; stopped, the clock stands.
  controller_.OnAutoPlay();
  const int writes = window_.Writes(kSlotClock);
  Run(5'000);
  EXPECT_EQ(window_.Writes(kSlotClock), writes);
  controller_.OnAutoPlay();
  Run(3'000);
  EXPECT_EQ(window_.slotTexts[kSlotClock], "00:00:03");
}

TEST_F(PlayControllerTest, AutoPlayCommandStartsAndStopsTheLoop) {
  // Not visible: nothing changes.
  game_.scene = Scene::kBlank;
  Run(1000);
  const ScreenPoint user = desktop_.CursorPos();
  controller_.OnAutoPlay();
  EXPECT_FALSE(AutoPlayOn);
  EXPECT_EQ(desktop_.CursorPos(), user);
  EXPECT_TRUE(window_.autoPlayStates.empty());
  for (int id : {105, 106, 107, 109})
    EXPECT_FALSE(host_.IsRunning(id)) << id;

  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  PlayTime = 2;
  controller_.OnAutoPlay();
  EXPECT_TRUE(AutoPlayOn);
  EXPECT_EQ(desktop_.CursorPos(), (ScreenPoint{user.x, user.y - 25}));
  EXPECT_EQ(host_.Period(kTimerAutoPlayStep), 500u);
  EXPECT_EQ(host_.Period(kTimerPlayTime), 14'400'000u);
  EXPECT_EQ(host_.Period(kTimerClock), 1000u);
  EXPECT_EQ(host_.Period(kTimerForeground), 500u);
  EXPECT_EQ(window_.autoPlayStates, (std::vector<bool>{true}));
  Run(1000);
  EXPECT_EQ(host_.Period(kTimerAutoPlayStep), 301u);

  controller_.OnAutoPlay();
  EXPECT_FALSE(AutoPlayOn);
  for (int id : {105, 106, 107, 109})
    EXPECT_FALSE(host_.IsRunning(id)) << id;
  EXPECT_TRUE(host_.IsRunning(kTimerPoll));
  EXPECT_EQ(window_.autoPlayStates, (std::vector<bool>{true, false}));
}

TEST_F(PlayControllerTest, LosingTheGameWindowStopsAutoPlay) {
  game_.scene = Scene::kIdle;
  ASSERT_TRUE(RunUntilLocated());
  controller_.OnAutoPlay();
  Run(1000);
  desktop_.DestroyWindow(browser_);
  EXPECT_TRUE(RunUntilStopped(1000));
  Run(2000);
  EXPECT_FALSE(AutoPlayOn);  // and it is not started again
}

TEST_F(PlayControllerTest, TheCursorComesBackAndNothingIsSentWhileTheUserHoldsTheButton) {
  // Lobby -> final score -> lobby ... each step clicks.
  game_.scene = Scene::kLobby;
  game_.score = 321;
  game_.tokens = 4;
  game_.next = {{Scene::kLobby, Scene::kFinalScore}, {Scene::kFinalScore, Scene::kLobby}};
  ASSERT_TRUE(RunUntilLocated());
  controller_.OnAutoPlay();
  const ScreenPoint user = desktop_.CursorPos();
  desktop_.ClearEvents();
  Run(20'000);
  EXPECT_GE(game_.clicks, 9);
  const auto& events = desktop_.Events();
  int ups = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].kind != Kind::kButtonUp) continue;
    ++ups;
    ASSERT_LT(i + 1, events.size());
    EXPECT_EQ(events[i + 1].kind, Kind::kMove);
    EXPECT_EQ(events[i + 1].cursor, user);
  }
  EXPECT_EQ(ups, game_.clicks);
  EXPECT_EQ(desktop_.CursorPos(), user);
  EXPECT_GE(GamesCount, 3);
  EXPECT_EQ(HighScore, 321);

  // The user holds the button (on the AutoPlay button, so AutoPlay goes on).
  desktop_.MoveCursor({1100 + 150, 100 + 250});
  desktop_.ButtonDown(MouseButton::kLeft);
  desktop_.ClearEvents();
  const int clicks = game_.clicks;
  Run(10'000);
  EXPECT_TRUE(AutoPlayOn);
  EXPECT_TRUE(desktop_.Events().empty());
  EXPECT_EQ(game_.clicks, clicks);
  // The press made our window the foreground one; play goes on once the
  // game is back in front.
  desktop_.ButtonUp(MouseButton::kLeft);
  EXPECT_TRUE(RunUntil([&] { return game_.clicks > clicks; }, 5000));
}

TEST_F(PlayControllerTest, MinimizingHidesIntoTheTrayOnlyWhenAskedTo) {
  for (const bool toTray : {false, true}) {
    SCOPED_TRACE(toTray);
    MinimizeToTray = toTray;
    window_.trayHides = 0;
    controller_.OnMinimize();
    Run(99);
    EXPECT_EQ(window_.trayHides, 0);
    Run(1000);
    EXPECT_EQ(window_.trayHides, toTray ? 1 : 0);
    EXPECT_FALSE(host_.IsRunning(kTimerTray));
  }
}

TEST_F(PlayControllerTest, AutoPlayKeepsPlayingShotsAndPrompts) {
  game_.scene = Scene::kTable;
  game_.score = 75;
  game_.tokens = 3;
  game_.next = {{Scene::kTable, Scene::kFinalScore}, {Scene::kFinalScore, Scene::kTable}};
  ASSERT_TRUE(RunUntilLocated());
  controller_.OnAutoPlay();
  Run(60'000);
  EXPECT_TRUE(AutoPlayOn);
  EXPECT_GE(game_.shots.size(), 5u);
  EXPECT_GE(GamesCount, 5);
  EXPECT_EQ(TokensTotal, 3 * GamesCount);
  EXPECT_EQ(HighScore, 75);
  EXPECT_EQ(window_.slotTexts[kSlotGames], GamesText(GamesCount));
}

}  // namespace
}  // namespace corvane::testing
