// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Long AutoPlay runs: the play controller plays game after game of the
// stand-in on the virtual desktop with the real templates, driven only by its
// timers on the virtual clock. The stand-in opens its seeded random prompts
// and a scripted "Extend Turn Time" in every game; the prompt settings change
// every few games. One run ends by switching playing again off during its
// last game, the other by the one-hour play time limit.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "app/Statistics.h"
#include "input/MoveExecution.h"
#include "rig/StandinSession.h"
#include "settings/Settings.h"

// The sanitizer builds play fewer games and leave out the hour.
#ifndef CORVANE_LONG_RUN_GAMES
#define CORVANE_LONG_RUN_GAMES 50
#endif
#ifndef CORVANE_LONG_RUN_HOUR
#define CORVANE_LONG_RUN_HOUR 1
#endif

namespace corvane {
namespace {

using rig::StandinSession;
using standin::PromptKind;
using standin::TablePhase;

constexpr int kGames = CORVANE_LONG_RUN_GAMES;
constexpr std::uint64_t kHourMs = 3'600'000;

struct PromptSettings {
  bool joining, missing, extend;
};
// The prompt settings of each block of games, in turn.
constexpr PromptSettings kBlocks[] = {{true, true, true},
                                      {false, true, false},
                                      {true, false, true},
                                      {false, false, false},
                                      {true, true, false}};

void ApplyBlock(int gamesFinished, int blockLength) {
  const PromptSettings& s = kBlocks[(gamesFinished / blockLength) % std::size(kBlocks)];
  JoiningPlayer = s.joining;
  MissingPlayer = s.missing;
  outoftime = s.extend;
}

const char* Name(PromptKind k) {
  switch (k) {
    case PromptKind::kPlayAgain:
      return "Play Again?";
    case PromptKind::kJoiningPlayer:
      return "Joining Player";
    case PromptKind::kWaitingForPlayer:
      return "Waiting for Player";
    case PromptKind::kExtendTurnTime:
      return "Extend Turn Time";
    case PromptKind::kMissingPlayer:
      return "Missing Player";
  }
  return "?";
}

// The end of game `index` (from 0): every fifth game from the second ends
// only through a "Play Again?" window, every fifth from the fourth on the
// game-over screen with its anchor in the left third (the two ends the
// counting rules pass over); the others, and always the last, as the game
// chooses in ordinary play (the results panel first).
int EndFormOf(int index, int games) {
  if (index == games - 1) return -1;
  if (index % 5 == 1) return static_cast<int>(standin::EndForm::kPlayAgainOnly);
  if (index % 5 == 3) return static_cast<int>(standin::EndForm::kScreenLeftThird);
  return -1;
}

// The scenario: the prompt settings of the current block of games, the end
// of each game (EndFormOf), and "Extend Turn Time" opened at the third turn
// of every game while the puck waits. With `games` 0 the ends are the
// game's own.
void InstallScenario(StandinSession& session, int shotsPerGame, int blockLength, int games) {
  standin::Game& game = session.TheGame();
  session.SetFrameHook([&session, &game, shotsPerGame, blockLength, games, opened = -1]() mutable {
    ApplyBlock(game.GamesFinished(), blockLength);
    if (games > 0 && game.Phase() != TablePhase::kOver)
      game.SetEndForm(EndFormOf(game.GamesFinished(), games));
    if (game.Screen() == standin::ScreenKind::kTable && game.Phase() == TablePhase::kReady &&
        game.ShotsLeft() == shotsPerGame - 2 && opened != game.GamesFinished()) {
      opened = game.GamesFinished();
      game.OpenPrompt(PromptKind::kExtendTurnTime);
      session.Browser().Sync();
    }
  });
}

// What holds after any run: the statistics are the game's own as the program
// can see them, no shot while a prompt window it could see was open, every
// prompt answered once with the button the settings chose and those the
// settings leave alone never pressed. Returns the presses per position.
std::map<int, int> ExpectRunMatchesGame(const StandinSession& session) {
  // The statistics equal the truth's ends by the counting rules.
  EXPECT_EQ(GamesCount, session.ExpectedGamesCount());
  EXPECT_EQ(HighScore, session.ExpectedHighScore());
  EXPECT_EQ(TokensTotal, session.ExpectedTokensTotal());
  EXPECT_EQ(session.SlotText(kSlotGames), GamesText(GamesCount));
  EXPECT_EQ(session.SlotText(kSlotHiScore), HiScoreText(HighScore));
  EXPECT_EQ(session.SlotText(kSlotTokens), TokensText(TokensTotal));
  EXPECT_GT(GamesCount, 0);
  EXPECT_GT(HighScore, 0);

  // (A prompt that opens during the half second between the program's look
  // and its press on the puck cannot be seen; such shots are only counted.)
  EXPECT_EQ(session.ShotsWhileSeenPromptOpen(), 0);

  std::map<int, int> answers;
  for (const rig::PromptRecord& p : session.Prompts()) {
    if (p.expected < 0) {
      EXPECT_EQ(p.presses, 0) << Name(p.kind) << " opened at " << p.openedMs;
      continue;
    }
    EXPECT_NE(p.closedMs, 0u) << Name(p.kind) << " opened at " << p.openedMs << " is still open";
    EXPECT_EQ(p.presses, 1) << Name(p.kind) << " opened at " << p.openedMs;
    EXPECT_EQ(p.pressed, p.expected) << Name(p.kind) << " opened at " << p.openedMs;
    ++answers[p.pressed];
  }
  return answers;
}

void PrintFigures(const StandinSession& session) {
  const rig::AimFigure aim = session.Aim();
  std::printf("%zu games: average score per game %.2f; aim accuracy %.1f %% of %d shots\n",
              session.Games().size(), session.AverageScore(), 100 * aim.Share(), aim.shots);
  std::printf(
      "shots at a puck other than the one looked at: %d; pressed while a prompt opened "
      "during the press delay: %d\n",
      session.ShotsAfterPuckMoved(),
      session.ShotsWhilePromptOpen() - session.ShotsWhileSeenPromptOpen());
  std::printf("autoplay tick %.2f ms mean (%d), search %.2f ms mean (%d); %.0f s virtual\n",
              session.Ticks().MeanMs(), session.Ticks().count, session.Searches().MeanMs(),
              session.Searches().count, static_cast<double>(session.ElapsedMs()) / 1000);
}

TEST(LongRunTest, AutoPlayOverManyGamesMatchesTheGame) {
  rig::SessionOptions options;
  options.game.seed = 5;
  options.corvane.engineSeed = 5;
  options.corvane.inputSeed = 11;
  options.corvane.settings.PlaySpeed = 1;
  StandinSession session(options);
  standin::Game& game = session.TheGame();
  InstallScenario(session, options.game.shotsPerGame, kGames >= 25 ? 5 : 2, kGames);

  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.PressAutoPlay());
  // Playing again is switched off during the last game: AutoPlay stops at
  // its end without answering it, and nothing is played afterwards.
  EXPECT_TRUE(session.PlayGamesAndStop(kGames, 4 * kHourMs));
  EXPECT_FALSE(AutoPlayOn);
  EXPECT_EQ(game.GamesFinished(), kGames);
  EXPECT_EQ(game.Phase(), TablePhase::kOver);
  const std::size_t shots = session.Shots().size();
  session.RunFor(30'000);
  EXPECT_EQ(game.GamesFinished(), kGames);
  EXPECT_EQ(session.Shots().size(), shots);
  EXPECT_EQ(game.Phase(), TablePhase::kOver);
  ASSERT_EQ(static_cast<int>(session.Games().size()), kGames);

  std::map<int, int> answers = ExpectRunMatchesGame(session);
  // Every kind of end the run had, against the truth: the ordinary ones
  // counted with their numbers, the two the rules pass over not counted.
  std::map<standin::EndForm, int> forms;
  for (const standin::EndRecord& e : session.Ends())
    ++forms[e.form];
  for (const auto& [form, n] : forms)
    std::printf("end form %d: %d games\n", static_cast<int>(form), n);
  EXPECT_GT(forms[standin::EndForm::kPlayAgainOnly], 0);
  EXPECT_GT(forms[standin::EndForm::kScreenLeftThird], 0);
  EXPECT_GT(forms[standin::EndForm::kPanel] + forms[standin::EndForm::kPanelThenButton] +
                forms[standin::EndForm::kPanelThenScreen],
            0);
  EXPECT_EQ(GamesCount, kGames - forms[standin::EndForm::kPlayAgainOnly] -
                            forms[standin::EndForm::kScreenLeftThird]);
  std::map<PromptKind, int> opened;
  for (const rig::PromptRecord& p : session.Prompts())
    ++opened[p.kind];
  for (PromptKind k : standin::kAllPrompts)
    std::printf("%-18s opened %d times\n", Name(k), opened[k]);
  for (auto [position, n] : answers)
    std::printf("answered with position %d: %d times\n", position, n);
  // The scenario reaches both answers of each setting.
  for (int position : {kPosPlayAgain, kPosYes, kPosNo, kPosExtend, kPosDontExtend, kPosUseComputer,
                       kPosWaitFor, kPosResume})
    EXPECT_GT(answers[position], 0) << "position " << position << " never answered";
  PrintFigures(session);
}

#if CORVANE_LONG_RUN_HOUR
TEST(LongRunTest, PlayTimeLimitStopsAtTheEndOfTheGameAfterTheHour) {
  rig::SessionOptions options;
  options.game.seed = 9;
  options.corvane.engineSeed = 9;
  options.corvane.inputSeed = 13;
  options.corvane.settings.PlaySpeed = 10;
  options.corvane.settings.PlayTime = 0;  // one hour
  StandinSession session(options);
  standin::Game& game = session.TheGame();
  InstallScenario(session, options.game.shotsPerGame, 5, 0);

  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.PressAutoPlay());
  const std::uint64_t pressedAt = session.Desktop().ElapsedMs();
  EXPECT_FALSE(session.RunUntil([] { return !AutoPlayOn; }, kHourMs - 1000))
      << "AutoPlay stopped before the hour was over";
  EXPECT_TRUE(AlwaysPlayAgain);
  session.RunFor(pressedAt + kHourMs + 1 - session.Desktop().ElapsedMs());
  EXPECT_FALSE(AlwaysPlayAgain);
  const int gamesAtHour = game.GamesFinished();
  ASSERT_TRUE(session.RunUntilStopped(kHourMs / 4));
  const int games = game.GamesFinished();
  std::printf("%d games in the hour, AutoPlay stopped after game %d at %.0f s\n", gamesAtHour,
              games, static_cast<double>(session.Desktop().ElapsedMs() - pressedAt) / 1000);
  EXPECT_LE(games, gamesAtHour + 1);
  EXPECT_EQ(game.Phase(), TablePhase::kOver) << "stopped at the end of a game";
  const std::size_t shots = session.Shots().size();
  session.RunFor(30'000);
  EXPECT_EQ(game.GamesFinished(), games);
  EXPECT_EQ(session.Shots().size(), shots);
  EXPECT_EQ(game.Phase(), TablePhase::kOver);
  ExpectRunMatchesGame(session);
  PrintFigures(session);

  // Starting AutoPlay again switches playing again back on, and it plays on.
  ASSERT_TRUE(session.PressAutoPlay());
  EXPECT_TRUE(AlwaysPlayAgain);
  EXPECT_TRUE(session.RunUntil([&] { return game.GamesFinished() > games; }, kHourMs / 4));
}
#endif

}  // namespace
}  // namespace corvane
