// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The statistics of the current run (games counted, best score, tokens won),
// counted from successive ScreenStates, and every text the controller writes
// into the main window's slots.

#include <cstdint>
#include <string>

#include "app/ControllerViews.h"

namespace corvane {

class GameScreen;

// Process-wide, for the whole run; nothing is saved.
extern std::int32_t GamesCount;
extern std::int32_t HighScore;
extern std::int32_t TokensTotal;
// The next game-over screen may be counted.
extern bool GameOverArmed;

// Back to the start values (tests).
void ResetStatistics();

// Status line texts (slot 0).
inline constexpr const char* kTextGameNotFound = "Game Not Found";
inline constexpr const char* kTextSearchingAfterNewWindow = "searching for game area";
inline constexpr const char* kTextSearching = "Searching for game area";
inline constexpr const char* kTextThinking = "Thinking...";
inline constexpr const char* kTextPlaying = "Playing...";
inline constexpr const char* kTextMonitoring = "Monitoring game...";

// "Games: %d", "HiScore: %d", "Tokens: %d".
std::string GamesText(std::int32_t games);
std::string HiScoreText(std::int32_t score);
std::string TokensText(std::int32_t tokens);
// Elapsed milliseconds as a time of day, "%H:%M:%S" (wraps after 24 hours;
// rounded to the nearest second).
std::string ClockText(std::int64_t elapsedMs);

// Counts a game-over screen (position 14) once: the game (unless its anchor
// lies in the left third of the window), the score if it is the best, and the
// tokens won; then rewrites slots 2, 3 and 4. A scan without the game-over
// screen made while the game is in front arms the next count.
void UpdateStatistics(const std::string& screenState, GameScreen& screen, ControllerWindow& window);

}  // namespace corvane
