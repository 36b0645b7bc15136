// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/Statistics.h"

#include <cstdio>

#include "screen/GameScreen.h"

namespace corvane {

std::int32_t GamesCount = 0;
std::int32_t HighScore = 0;
std::int32_t TokensTotal = 0;
bool GameOverArmed = true;

void ResetStatistics() {
  GamesCount = 0;
  HighScore = 0;
  TokensTotal = 0;
  GameOverArmed = true;
}

namespace {

std::string Format(const char* format, std::int32_t value) {
  char text[48];
  std::snprintf(text, sizeof text, format, static_cast<int>(value));
  return text;
}

}  // namespace

std::string GamesText(std::int32_t games) {
  return Format("Games: %d", games);
}
std::string HiScoreText(std::int32_t score) {
  return Format("HiScore: %d", score);
}
std::string TokensText(std::int32_t tokens) {
  return Format("Tokens: %d", tokens);
}

std::string ClockText(std::int64_t elapsedMs) {
  constexpr std::int64_t kSecondsPerDay = 86'400;
  std::int64_t seconds = (elapsedMs >= 0 ? elapsedMs + 500 : elapsedMs - 500) / 1000;
  seconds %= kSecondsPerDay;
  if (seconds < 0) seconds += kSecondsPerDay;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

void UpdateStatistics(const std::string& screenState, GameScreen& screen,
                      ControllerWindow& window) {
  // A scan that handled a prompt window read that window, not the game: it
  // neither counts nor re-arms. A pop-up read before it has painted still
  // shows the game's pixels that lay under it, perhaps the game-over marker
  // without the tokens; counting there would read a cut-off copy and use up
  // the count before the real screen is seen.
  if (PopupHandled) return;
  const bool gameOver = screenState.size() > static_cast<std::size_t>(kPosGameOver) &&
                        screenState[kPosGameOver] == 'X';
  if (!gameOver) {
    // Only a look at the game in front re-arms (a browser gives its pop-ups
    // the focus).
    if (screen.IsGameForeground()) GameOverArmed = true;
    return;
  }
  if (!GameOverArmed) return;
  GameOverArmed = false;
  if (!AnchorInLeftThird) ++GamesCount;
  std::int32_t tokens = screen.ReadTokensWon();
  std::int32_t score = screen.ReadScore();
  if (tokens < 0) tokens = 0;
  if (score < 0) score = 0;
  if (score > HighScore) HighScore = score;
  TokensTotal += tokens;
  window.SetSlotText(kSlotGames, GamesText(GamesCount));
  window.SetSlotText(kSlotHiScore, HiScoreText(HighScore));
  window.SetSlotText(kSlotTokens, TokensText(TokensTotal));
}

}  // namespace corvane
