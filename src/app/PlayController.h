// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The play controller: everything the program does after start-up runs in
// its timer handlers, on the window thread.
//
// Timer 104 polls for the game every 500 ms and runs the monitor step (scan,
// statistics, board display, a hint when AlwaysHint is on, the status line).
// While AutoPlay runs, timer 105 runs the autoplay step (scan, statistics,
// stop at the end of a game when playing again is off, ask the engine, play);
// timer 111 runs the hold watchdog every 50 ms, so that three seconds of a
// held button are three seconds whatever the play speed; timer 112 finishes
// a step whose search was still running; 109 keeps the game in front; 107
// shows the clock; 106 ends playing again when the play time is over. Show
// Hint waits for a search with 110. Play Hint is an AutoPlay run that ends by
// itself after one action list. A user who takes the mouse during a shot
// stops AutoPlay (move execution gives the mouse back at once).

#include <cstdint>
#include <string>
#include <utility>

#include "app/ControllerViews.h"
#include "app/TimerHost.h"
#include "model/TableModel.h"
#include "platform/Platform.h"
#include "screen/GameDiagnosis.h"

namespace corvane {

class Engine;
class GameScreen;

// Timer ids of the main window, one purpose each.
enum TimerId : int {
  kTimerTray = 103,            // 100 ms once: hide into the tray
  kTimerPoll = 104,            // 500 ms: game presence poll and monitor step
  kTimerAutoPlayStep = 105,    // autoplay step and hold watchdog
  kTimerPlayTime = 106,        // end of the play time
  kTimerClock = 107,           // 1 s: elapsed-time clock
  kTimerClockEnable = 108,     // 60 s once: enable the clock
  kTimerForeground = 109,      // keep the game window in front
  kTimerShowHintFinish = 110,  // 20 ms: finish Show Hint once the engine is idle
  kTimerHoldWatch = 111,       // 50 ms: the hold watchdog
  kTimerStepFinish = 112,      // 20 ms: finish the autoplay step once the engine is idle
};

inline constexpr std::uint32_t kPollPeriodMs = 500;
inline constexpr std::uint32_t kAutoPlayFirstStepMs = 500;
inline constexpr std::uint32_t kClockPeriodMs = 1000;
inline constexpr std::uint32_t kClockEnableDelayMs = 60'000;
inline constexpr std::uint32_t kEngineWaitPeriodMs = 20;
inline constexpr std::uint32_t kTrayDelayMs = 100;
inline constexpr std::uint32_t kForegroundCheckMs = 500;
inline constexpr std::uint32_t kForegroundGraceMs = 3000;
inline constexpr std::uint32_t kHoldStopMs = 3000;
inline constexpr std::uint32_t kHoldWatchPeriodMs = 50;
// After the user's hand stopped AutoPlay during a shot, a click on the
// AutoPlay button this soon is the Stop the user reached for, not a new start.
inline constexpr std::uint32_t kHandStopGraceMs = 2000;
inline constexpr float kHoldRadius = 15.0f;
inline constexpr std::uint32_t kPlayHintGiveUpMs = 3000;
inline constexpr int kAutoPlayCursorLift = 25;
// How long the game must stay unreadable before the status line says why,
// and how often (in failed polls) the game is looked for at larger sizes.
inline constexpr std::uint32_t kReasonDelayMs = 3000;
inline constexpr int kScaledSearchEveryPolls = 4;
inline constexpr int kLookEveryPolls = 4;
// How long the start note stays on the status line.
inline constexpr std::uint32_t kStartNoteMs = 5000;

// The bug-report window whose presence pauses the poll.
inline constexpr const char* kBugReportTitle = "Send Bug Report";

// Period of timer 106 for PlayTime 0 to 5 (1, 2, 4, 8, 16, 24 hours); 0 for
// any other value.
std::uint32_t PlayTimeLimitMs(int playTime);

// Process-wide controller state (the run flags AutoPlayOn and
// PlayHintPending live with move execution).
extern std::uint32_t PlayHintStartTick;
extern bool ForegroundWait;
extern ScreenPoint HoldAnchor;
extern std::uint32_t HoldSinceTick;
// Whether the last watchdog look saw the primary button held.
extern bool HoldSeen;
// When the user's hand last stopped AutoPlay during a shot; valid while
// HandStopped.
extern bool HandStopped;
extern std::uint32_t HandStopTick;

// Puts the process-wide controller state, the run flags and the statistics
// back to their start values (tests).
void ResetControllerState();

// True while the bug-report window is open (a top-level window of the
// program's own class with its title).
bool BugReportWindowOpen();

class PlayController {
 public:
  // None is owned; all must outlive the controller.
  PlayController(Engine& engine, GameScreen& screen, TimerHost& timers, ControllerWindow& window,
                 BoardDisplay& display);
  virtual ~PlayController() = default;
  PlayController(const PlayController&) = delete;
  PlayController& operator=(const PlayController&) = delete;

  // Start-up: controller state, the three statistics texts, timers 104 and 108.
  // A start note (SetStartNote) is shown on the status line.
  void Start();
  // A short text the status line shows at start (which template pack is in
  // use) for kStartNoteMs before the poll's own texts, which replace it at
  // once while AutoPlay runs. Set it before Start(); empty: none.
  void SetStartNote(std::string note) { startNote_ = std::move(note); }

  // The one handler for every timer of the main window.
  void OnTimer(int id);

  void MonitorStep();
  void AutoPlayStep();
  // Starts timer 106 for PlayTime 0 to 5, stops it for 6.
  void ArmPlayTimeLimit();

  // The three buttons.
  void OnShowHint();
  void OnPlayHint();
  void OnAutoPlay();
  // A click on the AutoPlay button: the AutoPlay command, except right after
  // the user's hand stopped AutoPlay during a shot (kHandStopGraceMs), when
  // the click is the Stop the user reached for.
  void OnAutoPlayButton();
  // The window's minimize command: hides into the tray 100 ms later when
  // MinimizeToTray is on.
  void OnMinimize();

  bool ScanReady = true;
  bool ClockEnabled = false;
  LocalDateTime AutoPlayStartTime{};

 private:
  void OnPollTimer();
  void OnAutoPlayTimer();
  void HoldWatchdog();
  // After move execution: stops AutoPlay when the user took the mouse.
  void StopIfUserTookMouse();
  void OnStepFinishTimer();
  void OnShowHintFinishTimer();
  void OnPlayTimeTimer();
  void OnClockTimer();
  void OnForegroundTimer();
  void SetStatus(const std::string& text);
  std::uint32_t StepPeriod() const;
  // The status line while the game is not located: the searching text and,
  // once it has failed for kReasonDelayMs, why.
  void ShowWhyNotFound();
  // Moves the program's window beside the located game when it lies on it,
  // once per browser window (a user who puts it back is not fought). True
  // when it moved the window now.
  bool KeepOffTheGame();
  // Before a prompt is clicked: moves the program's window off the prompt's
  // button when it lies there.
  void KeepOffThePrompt(const ActionList& actions);
  // What keeps the located game from being played or read, now.
  GameProblem LocatedProblem(bool justMoved) const;

  std::string startNote_;
  // The start note is on the status line since this tick (valid while
  // noteShown_).
  bool noteShown_ = false;
  std::uint32_t noteSince_ = 0;
  // The game has not been located since this tick (valid while failing_).
  bool failing_ = false;
  std::uint32_t failingSince_ = 0;
  int failedPolls_ = 0;
  double anchorScale_ = 0.0;
  // The browser window for which the program's window was moved aside.
  WindowId movedAsideFor_ = kNoWindow;
  // While monitoring a game with nothing wrong, the desktop is looked at
  // only every kLookEveryPolls polls (it costs a few requests to the
  // window system); the problem it last showed.
  int pollsSinceLook_ = 0;
  GameProblem shownProblem_ = GameProblem::kNone;

  Engine& engine_;
  GameScreen& screen_;
  TimerHost& timers_;
  ControllerWindow& window_;
  BoardDisplay& display_;
};

}  // namespace corvane
