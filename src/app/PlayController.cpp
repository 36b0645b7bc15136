// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/PlayController.h"

#include <chrono>
#include <cmath>

#include "app/Statistics.h"
#include "engine/Engine.h"
#include "input/MoveExecution.h"
#include "model/ActionList.h"
#include "screen/GameScreen.h"
#include "screen/Placement.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane {

std::uint32_t PlayHintStartTick = 0;
bool ForegroundWait = false;
ScreenPoint HoldAnchor{0, 0};
std::uint32_t HoldSinceTick = 0;
bool HoldSeen = false;
bool HandStopped = false;
std::uint32_t HandStopTick = 0;

namespace {

constexpr int kMaxPlayTime = 6;  // PlayTime 6: no limit

bool HasEndOfGamePrompt(const std::string& s) {
  auto at = [&](int position) {
    return s.size() > static_cast<std::size_t>(position) && s[position] == 'X';
  };
  return at(kPosGameOver) || at(kPosPlayAgain);
}

std::int64_t ToMs(const LocalDateTime& t) {
  using namespace std::chrono;
  const sys_days day = year{t.year} / month{static_cast<unsigned>(t.month)} /
                       std::chrono::day{static_cast<unsigned>(t.day)};
  return day.time_since_epoch().count() * 86'400'000LL +
         ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

}  // namespace

std::uint32_t PlayTimeLimitMs(int playTime) {
  constexpr std::uint32_t kHour = 3'600'000;
  constexpr std::uint32_t kHours[] = {1, 2, 4, 8, 16, 24};
  if (playTime < 0 || playTime > 5) return 0;
  return kHours[playTime] * kHour;
}

void ResetControllerState() {
  AutoPlayOn = false;
  PlayHintPending = false;
  PlayHintStartTick = 0;
  ForegroundWait = false;
  HoldAnchor = {0, 0};
  HoldSinceTick = 0;
  HoldSeen = false;
  HandStopped = false;
  HandStopTick = 0;
  UserTookMouse = false;
  ResetStatistics();
}

bool BugReportWindowOpen() {
  const Platform& platform = ThePlatform();
  for (WindowId w : platform.TopLevelWindows()) {
    if (platform.ClassName(w) == kOwnWindowClass && platform.WindowText(w) == kBugReportTitle) {
      return true;
    }
  }
  return false;
}

PlayController::PlayController(Engine& engine, GameScreen& screen, TimerHost& timers,
                               ControllerWindow& window, BoardDisplay& display)
    : engine_(engine), screen_(screen), timers_(timers), window_(window), display_(display) {}

void PlayController::Start() {
  ClockEnabled = false;
  ScanReady = true;
  window_.SetSlotText(kSlotGames, GamesText(0));
  window_.SetSlotText(kSlotHiScore, HiScoreText(0));
  window_.SetSlotText(kSlotTokens, TokensText(0));
  if (!startNote_.empty()) {
    window_.SetSlotText(kSlotStatus, startNote_);
    noteShown_ = true;
    noteSince_ = ThePlatform().TickCount();
  }
  timers_.StartTimer(kTimerPoll, kPollPeriodMs);
  timers_.StartTimer(kTimerClockEnable, kClockEnableDelayMs);
}

std::uint32_t PlayController::StepPeriod() const {
  return static_cast<std::uint32_t>(PlaySpeed) * 301;
}

void PlayController::SetStatus(const std::string& text) {
  if (noteShown_) {
    // The start note stays a moment, unless the user set something going.
    if (!AutoPlayOn && ThePlatform().TickCount() - noteSince_ < kStartNoteMs) return;
    noteShown_ = false;
  }
  window_.SetSlotText(kSlotStatus, text);
}

void PlayController::OnTimer(int id) {
  switch (id) {
    case kTimerTray:
      timers_.StopTimer(kTimerTray);
      window_.HideIntoTray();
      break;
    case kTimerPoll:
      OnPollTimer();
      break;
    case kTimerAutoPlayStep:
      OnAutoPlayTimer();
      break;
    case kTimerPlayTime:
      OnPlayTimeTimer();
      break;
    case kTimerClock:
      OnClockTimer();
      break;
    case kTimerClockEnable:
      timers_.StopTimer(kTimerClockEnable);
      ClockEnabled = true;
      break;
    case kTimerForeground:
      OnForegroundTimer();
      break;
    case kTimerShowHintFinish:
      OnShowHintFinishTimer();
      break;
    case kTimerHoldWatch:
      HoldWatchdog();
      break;
    case kTimerStepFinish:
      OnStepFinishTimer();
      break;
    default:
      break;
  }
}

// ---- Timer 104: game presence poll -------------------------------------------

void PlayController::OnPollTimer() {
  timers_.StopTimer(kTimerPoll);
  if (!BugReportWindowOpen()) {
    if (screen_.IsAreaLocated() || screen_.LocateGame()) {
      MonitorStep();
    } else {
      ShowWhyNotFound();
    }
  }
  timers_.StartTimer(kTimerPoll, kPollPeriodMs);
}

void PlayController::ShowWhyNotFound() {
  const std::uint32_t now = ThePlatform().TickCount();
  // A game found again is looked at (the desktop) at its first poll.
  pollsSinceLook_ = kLookEveryPolls;
  shownProblem_ = GameProblem::kNone;
  // The program's own window on the game hides it from a screen read.
  KeepOffTheGame();
  if (!failing_) {
    failing_ = true;
    failingSince_ = now;
    failedPolls_ = 0;
    anchorScale_ = 0.0;
  }
  ++failedPolls_;
  const char* text = !screen_.HasTargetWindow() ? kTextGameNotFound
                     : ZoomResetPending         ? kTextSearchingAfterNewWindow
                                                : kTextSearching;
  GameProblem problem = GameProblem::kNone;
  if (now - failingSince_ >= kReasonDelayMs) {
    // The search at larger sizes costs a few milliseconds: not every poll,
    // and a find stands until the game is located again.
    if (anchorScale_ == 0.0 && screen_.HasTargetWindow() &&
        failedPolls_ % kScaledSearchEveryPolls == 0) {
      anchorScale_ = screen_.FindScaledAnchor();
      if (anchorScale_ > 1.0) RetryZoomReset();
    }
    problem = DiagnoseGame(CollectEvidence(screen_, anchorScale_));
  }
  SetStatus(WithReason(text, problem));
}

bool PlayController::KeepOffTheGame() {
  // Once per browser window: after that the user decides where it is.
  if (movedAsideFor_ == screen_.BrowserWindow()) return false;
  Platform& platform = ThePlatform();
  const WindowId own = platform.MainWindow();
  const auto game = screen_.GamePictureOnScreen();
  if (!game || own == kNoWindow || !platform.IsVisible(own) || platform.IsMinimized(own)) {
    return false;
  }
  const auto ownRect = platform.WindowRect(own);
  if (!ownRect || !Overlaps(*ownRect, *game)) return false;
  movedAsideFor_ = screen_.BrowserWindow();
  const ScreenRect onScreen{0, 0, platform.ScreenWidth(), platform.ScreenHeight()};
  const auto place = PlaceBeside(*ownRect, *game, onScreen);
  if (!place) return false;
  window_.MoveWindowTo(*place);
  return true;
}

void PlayController::KeepOffThePrompt(const ActionList& actions) {
  if (actions.empty() || actions.front() < 0 || actions.front() >= kScreenStateLength) return;
  Platform& platform = ThePlatform();
  const WindowId own = platform.MainWindow();
  const WindowId prompt = screen_.TargetWindow();
  if (own == kNoWindow || prompt == kNoWindow || !platform.IsVisible(own)) return;
  const auto ownRect = platform.WindowRect(own);
  const auto promptRect = platform.WindowRect(prompt);
  if (!ownRect || !promptRect) return;
  const Rect& r = screen_.PositionRects[static_cast<std::size_t>(actions.front())];
  const ScreenPoint a = WindowPointToScreen(prompt, r.left, r.top);
  const ScreenPoint b = WindowPointToScreen(prompt, r.right, r.bottom);
  if (!Overlaps(*ownRect, {a.x, a.y, b.x + 1, b.y + 1})) return;
  const ScreenRect onScreen{0, 0, platform.ScreenWidth(), platform.ScreenHeight()};
  if (const auto place = PlaceBeside(*ownRect, *promptRect, onScreen)) {
    window_.MoveWindowTo(*place);
  }
}

GameProblem PlayController::LocatedProblem(bool justMoved) const {
  GameEvidence evidence = CollectEvidence(screen_, 0.0);
  // A window just moved aside may not have arrived yet.
  if (justMoved) evidence.own.reset();
  return DiagnoseGame(evidence);
}

void PlayController::MonitorStep() {
  failing_ = false;
  if (!AutoPlayOn) {
    const std::string s = screen_.ScanScreen();
    UpdateStatistics(s, screen_, window_);
    display_.SetState(s);
    if (AlwaysHint) display_.ShowActions(engine_.Evaluate(s));
  }
  // A problem shown, the game lost in this scan or AutoPlay running: look
  // at the desktop every poll; else every few polls.
  // (The standing note of a backend that sees only the shared window is no
  // problem to watch.)
  const bool problemShown =
      shownProblem_ != GameProblem::kNone && shownProblem_ != GameProblem::kSharedOnly;
  if (AutoPlayOn || problemShown || !screen_.IsAreaLocated() ||
      ++pollsSinceLook_ >= kLookEveryPolls) {
    pollsSinceLook_ = 0;
    shownProblem_ = LocatedProblem(KeepOffTheGame());
  }
  const GameProblem problem = shownProblem_;
  if (EngineBusy.load(std::memory_order_acquire)) {
    SetStatus(WithReason(kTextThinking, problem));
  } else if (AutoPlayOn) {
    SetStatus(WithReason(kTextPlaying, problem));
  } else {
    SetStatus(WithReason(kTextMonitoring, problem));
  }
}

// ---- Timer 105: autoplay step and hold watchdog --------------------------------

void PlayController::OnAutoPlayTimer() {
  timers_.StopTimer(kTimerAutoPlayStep);
  if (ScanReady) AutoPlayStep();
  // The game window is gone: stop. (Only while AutoPlay runs: with AutoPlay
  // off the command would try to start it.)
  if (!screen_.HasTargetWindow() && AutoPlayOn) OnAutoPlay();
  if (AutoPlayOn) timers_.StartTimer(kTimerAutoPlayStep, StepPeriod());
}

// Timer 111. The hold is timed from the first look that saw the button
// down, so a hold is never taken for longer than it was: 2.8 s never stop
// AutoPlay, and 3 s stop it within one period of the timer plus whatever
// kept the window thread busy.
void PlayController::HoldWatchdog() {
  Platform& platform = ThePlatform();
  if (!MouseButtonHeld(false) || !AutoPlayOn) {
    HoldSinceTick = platform.TickCount();
    HoldSeen = false;
    return;
  }
  const ScreenPoint p = platform.CursorPos();
  const int dx = p.x - HoldAnchor.x;
  const int dy = p.y - HoldAnchor.y;
  const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
  if (!HoldSeen || distance > kHoldRadius) {
    HoldAnchor = p;
    HoldSinceTick = platform.TickCount();
  }
  HoldSeen = true;
  if (platform.TickCount() - HoldSinceTick >= kHoldStopMs) {
    const ScreenPoint now = platform.CursorPos();
    if (platform.WindowAt(now) != window_.AutoPlayButton()) OnAutoPlay();
  }
}

void PlayController::StopIfUserTookMouse() {
  if (!TakeUserTookMouse() || !AutoPlayOn) return;
  OnAutoPlay();
  HandStopped = true;
  HandStopTick = ThePlatform().TickCount();
}

void PlayController::AutoPlayStep() {
  const std::string s = screen_.ScanScreen();
  UpdateStatistics(s, screen_, window_);
  display_.SetState(s);
  if (!AlwaysPlayAgain && HasEndOfGamePrompt(s)) {
    OnAutoPlay();
    return;
  }
  // A game partly off the screen cannot be clicked where it is: nothing is
  // played (the status line says why).
  if (screen_.IsAreaLocated() && LocatedProblem(false) == GameProblem::kOffScreen) return;
  ScanReady = false;
  const ActionList actions = engine_.Evaluate(s);
  if (EngineBusy.load(std::memory_order_acquire)) {
    timers_.StartTimer(kTimerStepFinish, kEngineWaitPeriodMs);
    return;
  }
  KeepOffThePrompt(actions);
  ScanReady = PerformActions(screen_, actions);
  StopIfUserTookMouse();
  if (PlayHintPending &&
      (!actions.empty() || ThePlatform().TickCount() - PlayHintStartTick >= kPlayHintGiveUpMs)) {
    OnAutoPlay();
  }
}

// ---- Timers 112 and 110: the engine has finished -------------------------------

void PlayController::OnStepFinishTimer() {
  if (EngineBusy.load(std::memory_order_acquire)) return;
  timers_.StopTimer(kTimerStepFinish);
  screen_.ScanScreen();
  if (HintPoints.HasMove()) {
    if (AutoPlayOn) PerformActions(screen_, ActionList{MoveCode});
    StopIfUserTookMouse();
    if (PlayHintPending) OnAutoPlay();
  }
  ScanReady = true;
  if (AutoPlayOn) timers_.StartTimer(kTimerAutoPlayStep, StepPeriod());
}

void PlayController::OnShowHintFinishTimer() {
  if (EngineBusy.load(std::memory_order_acquire)) return;
  timers_.StopTimer(kTimerShowHintFinish);
  const std::string s = screen_.ScanScreen();
  if (HintPoints.HasMove()) {
    display_.SetState(s);
    display_.ShowActions(ActionList{MoveCode});
  }
}

// ---- Timers 106, 107, 109 -------------------------------------------------------

void PlayController::OnPlayTimeTimer() {
  timers_.StopTimer(kTimerPlayTime);
  AlwaysPlayAgain = false;
}

void PlayController::ArmPlayTimeLimit() {
  if (const std::uint32_t period = PlayTimeLimitMs(PlayTime); period != 0) {
    timers_.StartTimer(kTimerPlayTime, period);
  } else if (PlayTime == kMaxPlayTime) {
    timers_.StopTimer(kTimerPlayTime);
  }
}

void PlayController::OnClockTimer() {
  if (!ClockEnabled) return;
  const std::int64_t elapsed = ToMs(ThePlatform().LocalTime()) - ToMs(AutoPlayStartTime);
  window_.SetSlotText(kSlotClock, ClockText(elapsed));
}

void PlayController::OnForegroundTimer() {
  timers_.StopTimer(kTimerForeground);
  if (screen_.IsGameForeground() || MouseButtonHeld(false)) {
    timers_.StartTimer(kTimerForeground, kForegroundCheckMs);
  } else if (ForegroundWait) {
    screen_.BringGameToFront();
    ForegroundWait = false;
    timers_.StartTimer(kTimerForeground, kForegroundCheckMs);
  } else {
    ForegroundWait = true;
    timers_.StartTimer(kTimerForeground, kForegroundGraceMs);
  }
}

// ---- The three commands -------------------------------------------------------

void PlayController::OnShowHint() {
  if (!screen_.IsAreaLocated() || AutoPlayOn || !ScanReady) return;
  const std::string s = screen_.ScanScreen();
  display_.SetState(s);
  UpdateStatistics(s, screen_, window_);
  const ActionList actions = engine_.Evaluate(s);
  if (EngineBusy.load(std::memory_order_acquire)) {
    timers_.StartTimer(kTimerShowHintFinish, kEngineWaitPeriodMs);
  } else {
    display_.ShowActions(actions);
  }
}

void PlayController::OnPlayHint() {
  if (!screen_.IsAreaLocated() || AutoPlayOn || !ScanReady) return;
  PlayHintStartTick = ThePlatform().TickCount();
  PlayHintPending = true;
  OnAutoPlay();
  // The game may have gone since it was last located: then AutoPlay did not
  // start, and a pending hint must not turn the next AutoPlay into one.
  if (!AutoPlayOn) PlayHintPending = false;
}

void PlayController::OnAutoPlay() {
  Platform& platform = ThePlatform();
  if (!AutoPlayOn && !screen_.LocateGame()) {
    // The zoom reset waits for the browser to be in front: the user asked
    // to play, so bring it there (the next poll resets the zoom).
    if (ZoomResetWaitsForFront()) platform.SetForegroundWindow(screen_.BrowserWindow());
    return;
  }
  if (!AutoPlayOn) {
    if (const GameProblem problem = LocatedProblem(false); problem == GameProblem::kOffScreen) {
      SetStatus(WithReason(kTextMonitoring, problem));
      return;
    }
  }
  AutoPlayOn = !AutoPlayOn;

  if (AutoPlayOn) {
    if (!PlayHintPending) {
      const ScreenPoint p = platform.CursorPos();
      MoveMouseTo(p.x, p.y - kAutoPlayCursorLift);
    }
    timers_.StartTimer(kTimerAutoPlayStep, kAutoPlayFirstStepMs);
    HoldSeen = false;
    HoldSinceTick = platform.TickCount();
    timers_.StartTimer(kTimerHoldWatch, kHoldWatchPeriodMs);
    HandStopped = false;
    ArmPlayTimeLimit();
    AutoPlayStartTime = platform.LocalTime();
    timers_.StartTimer(kTimerClock, kClockPeriodMs);
  } else {
    PlayHintPending = false;
    timers_.StopTimer(kTimerAutoPlayStep);
    timers_.StopTimer(kTimerHoldWatch);
    timers_.StopTimer(kTimerPlayTime);
    timers_.StopTimer(kTimerClock);
  }

  if (PlayTime < kMaxPlayTime && !AlwaysPlayAgain) AlwaysPlayAgain = true;

  if (AutoPlayOn) {
    if (!screen_.IsGameForeground()) screen_.BringGameToFront();
    timers_.StartTimer(kTimerForeground, kForegroundCheckMs);
  } else {
    timers_.StopTimer(kTimerForeground);
  }
  window_.ShowAutoPlayState(AutoPlayOn);
}

void PlayController::OnAutoPlayButton() {
  if (!AutoPlayOn && HandStopped && ThePlatform().TickCount() - HandStopTick < kHandStopGraceMs) {
    HandStopped = false;
    return;
  }
  OnAutoPlay();
}

void PlayController::OnMinimize() {
  if (MinimizeToTray) timers_.StartTimer(kTimerTray, kTrayDelayMs);
}

}  // namespace corvane
