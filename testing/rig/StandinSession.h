// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A whole Corvane session against the stand-in game on the in-process virtual
// desktop: the browser with the game, the program's main window with its
// AutoPlay button, the play controller with its engine and game screen, and
// window timers on the virtual clock. Nothing is scripted on the program's
// side: it sees the game only through screenshots and plays it only with the
// desktop's mouse.
//
// The session watches the game from the outside while it runs: every shot
// (where the engine aimed, where the puck came to rest, whether a prompt
// window was open), every prompt window (which button the program pressed in
// it), every finished game (its score, tokens and how its end was shown),
// and the wall time of the controller's autoplay ticks and of the engine's
// searches. The corvane-demo tool and the long-run test share it; the
// program's side is a HeadlessCorvane.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rig/Figures.h"
#include "rig/HeadlessCorvane.h"
#include "standin/StandinBrowser.h"

namespace corvane::rig {

struct SessionOptions {
  standin::Options game;  // the stand-in's seed, prompts, opponent ...
  // The program's settings at the start and its seeds; the caller may change
  // the process-wide settings while the session runs (as the options dialog
  // would).
  HeadlessOptions corvane;
};

// One prompt window of the game from its opening to its closing.
struct PromptRecord {
  standin::PromptKind kind = standin::PromptKind::kPlayAgain;
  std::uint64_t openedMs = 0;
  std::uint64_t closedMs = 0;  // 0 while open
  // The button the program pressed in it (its ScreenState position), -1 for
  // none; and the position the settings asked for when it was pressed (or,
  // without a press, the last time AutoPlay ran while it was open): -1 when
  // they ask for no button.
  int pressed = -1;
  int expected = -1;
  int presses = 0;  // presses inside the window
};

// One finished game, as the game showed its end (the stand-in's truth).
struct FinishedGame {
  std::uint64_t atMs = 0;
  standin::EndRecord end;
};

// The screen-state position of the button the settings choose for a prompt
// window, or -1 when they choose none (Waiting for Player with MissingPlayer
// off; Play Again with AlwaysPlayAgain off, where AutoPlay stops). Reads the
// process-wide settings.
int ExpectedAnswer(standin::PromptKind kind);

class StandinSession {
 public:
  explicit StandinSession(const SessionOptions& options = {});
  // Waits for the engine, then puts the process-wide state (AutoPlay off
  // included) and the settings back to their start values.
  ~StandinSession();
  StandinSession(const StandinSession&) = delete;
  StandinSession& operator=(const StandinSession&) = delete;

  // Start-up of the controller and the first polls until the game area is
  // located (false when it is not found within `ms`).
  bool Start(std::uint64_t ms = 10'000);
  // The AutoPlay button; returns AutoPlayOn afterwards.
  bool PressAutoPlay();

  // The event loop on the virtual clock.
  void RunFor(std::uint64_t ms) { corvane_.host.RunFor(ms); }
  bool RunUntil(const std::function<bool()>& done, std::uint64_t ms) {
    return corvane_.host.RunUntil(done, ms);
  }
  // Runs after every step of the virtual clock, once the game has caught up
  // (a scripted scenario may open prompts or change settings there).
  void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
  // Runs until AutoPlay is off; false when it still runs after `ms`.
  bool RunUntilStopped(std::uint64_t ms);

  // True while game `number` (from 1) is being played: number - 1 games are
  // over and the table shows a game that has not ended.
  bool PlayingGame(int number);
  // Runs until AutoPlay has played into game `games` and then, with playing
  // again switched off, until AutoPlay stops at its end. False when AutoPlay
  // stopped earlier or did not stop within `ms` each.
  bool PlayGamesAndStop(int games, std::uint64_t ms);

  // ---- What the session saw -------------------------------------------------
  const std::vector<ShotRecord>& Shots() const { return shots_; }
  const std::vector<PromptRecord>& Prompts() const { return prompts_; }
  const std::vector<FinishedGame>& Games() const { return games_; }
  // The stand-in's record of every finished game's end.
  std::vector<standin::EndRecord> Ends() const;
  // The statistics the program should show for the games so far: the
  // game's ends by the counting rules (CountByRules).
  CountedByRules Expected() const { return CountByRules(Ends()); }
  int ExpectedGamesCount() const { return Expected().games; }
  int ExpectedHighScore() const { return Expected().highScore; }
  int ExpectedTokensTotal() const { return Expected().tokens; }
  // Mean score of the finished games.
  double AverageScore() const { return TotalsOf(Ends()).averageScore; }
  // How many of the rested shots aimed at a cell stopped in it: all of them,
  // and those whose path the engine judged open.
  AimFigure Aim() const { return AimAccuracy(shots_); }
  AimFigure AimOnOpenPaths() const { return AimAccuracy(shots_, true); }
  // Mean virtual time from the press on the puck to its release.
  double MeanDragMs() const;
  // Shots pressed or released while a prompt window was open; of these, the
  // ones whose prompt was already open when the program last looked before
  // the press (the rest opened during the drag's press delay).
  int ShotsWhilePromptOpen() const;
  int ShotsWhileSeenPromptOpen() const;
  // Shots played at a ready puck that was not where the program had seen it.
  int ShotsAfterPuckMoved() const;
  // Wall time of the autoplay ticks that only looked (scan, statistics,
  // Evaluate), and of the searches the window thread waited for before a
  // timer fired (from the search thread's start to the end of that wait;
  // searches that ended before the wait began are left out).
  const Durations& Ticks() const { return ticks_; }
  const Durations& Searches() const { return searches_; }

  // Virtual time since the session began.
  std::uint64_t ElapsedMs() const { return desktop_.ElapsedMs(); }

  // ---- The parts --------------------------------------------------------------
  VirtualDesktop& Desktop() { return desktop_; }
  standin::StandinBrowser& Browser();
  standin::Game& TheGame();
  PlayController& Controller() { return corvane_.controller; }
  VirtualTimerHost& Host() { return corvane_.host; }
  Engine& TheEngine() { return corvane_.engine; }
  GameScreen& Screen() { return corvane_.screen; }
  // The five slot texts of the main window as last written.
  const std::string& SlotText(int slot) const;
  WindowId MainWindow() const { return corvane_.MainWindow(); }
  // A picture of the browser window / of the whole screen as it shows now.
  Bitmap CaptureBrowser();
  Bitmap CaptureDesktop();

 private:
  class ObservedBrowser;

  void OnTimer(int id);
  void BeforeFire();
  void Observe();
  void ObservePrompts();
  void ObservePresses();
  void ObserveShots();
  void ObserveGames();
  bool SeenPromptOpen() const;

  VirtualDesktop desktop_{1280, 800};
  PlatformScope scope_;
  std::unique_ptr<ObservedBrowser> browser_;  // made before the program's window
  HeadlessCorvane corvane_;
  int clockHook_ = 0;
  std::function<void()> frameHook_;

  // Observations.
  std::vector<ShotRecord> shots_;
  std::vector<PromptRecord> prompts_;
  std::vector<FinishedGame> games_;
  struct OpenPrompt {
    WindowId window = kNoWindow;
    ScreenRect rect;
    std::size_t record = 0;
  };
  std::vector<OpenPrompt> open_;
  std::size_t eventsSeen_ = 0;
  int gamesSeen_ = 0;
  std::optional<std::size_t> movingShot_;
  std::uint64_t lastLookMs_ = 0;     // start of the last autoplay step or step finish
  std::optional<int> lastLookPuck_;  // the ready puck then (Game::ReadyPucks), if any

  // Timing.
  using Clock = std::chrono::steady_clock;
  int depth_ = 0;
  int handlerCalls_ = 0;
  Durations ticks_;
  Durations searches_;
  std::atomic<std::int64_t> searchStartNs_{0};
};

}  // namespace corvane::rig
