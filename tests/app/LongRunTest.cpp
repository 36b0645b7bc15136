// A long AutoPlay run: the play controller plays game after game of the
// stand-in on the virtual desktop with the real templates, driven only by its
// timers on the virtual clock. The stand-in opens its seeded random prompts
// and a scripted "Extend Turn Time" in every game; the prompt settings change
// every few games. The first part of the run ends by the one-hour play time
// limit, the second by switching playing again off during the last game.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "app/Statistics.h"
#include "demo/StandinSession.h"
#include "input/MoveExecution.h"
#include "settings/Settings.h"

#ifndef CORVANE_LONG_RUN_GAMES
#define CORVANE_LONG_RUN_GAMES 50
#endif

namespace corvane {
namespace {

using demo::StandinSession;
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

TEST(LongRunTest, AutoPlayOverManyGamesMatchesTheGame) {
  demo::SessionOptions options;
  options.game.seed = 5;
  // Long games, so that the hour holds well under the run's games.
  options.game.shotsPerGame = 14;
  options.engineSeed = 5;
  options.inputSeed = 11;
  options.playSpeed = 10;  // slow steps for the timed part
  options.playTime = 0;    // one hour
  StandinSession session(options);
  standin::Game& game = session.TheGame();
  const int blockLength = kGames >= 25 ? 5 : 2;

  // The scenario: the prompt settings of the current block, and "Extend
  // Turn Time" opened at the third turn of every game while the puck waits.
  int extendOpenedInGame = -1;
  session.SetFrameHook([&] {
    ApplyBlock(game.GamesFinished(), blockLength);
    if (game.Screen() == standin::ScreenKind::kTable && game.Phase() == TablePhase::kReady &&
        game.ShotsLeft() == options.game.shotsPerGame - 2 &&
        extendOpenedInGame != game.GamesFinished()) {
      extendOpenedInGame = game.GamesFinished();
      game.OpenPrompt(PromptKind::kExtendTurnTime);
      session.Browser().Sync();
    }
  });

  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.PressAutoPlay());

  // Part one: the play time limit ends playing again after an hour, and
  // AutoPlay stops at the end of the game that runs then.
  const std::uint64_t pressedAt = session.Desktop().ElapsedMs();
  EXPECT_FALSE(session.RunUntil([] { return !AutoPlayOn; }, kHourMs - 1000))
      << "AutoPlay stopped before the hour was over";
  EXPECT_TRUE(AlwaysPlayAgain);
  session.RunFor(pressedAt + kHourMs + 1 - session.Desktop().ElapsedMs());
  EXPECT_FALSE(AlwaysPlayAgain);
  const int gamesAtHour = game.GamesFinished();
  ASSERT_TRUE(session.RunUntilStopped(kHourMs / 4));
  const int firstPart = game.GamesFinished();
  std::printf("play time limit: %d games in the hour, AutoPlay stopped after game %d at %.0f s\n",
              gamesAtHour, firstPart,
              static_cast<double>(session.Desktop().ElapsedMs() - pressedAt) / 1000);
  EXPECT_LE(firstPart, gamesAtHour + 1);
  ASSERT_LT(firstPart, kGames - 1) << "the timed part must leave games for the second part";
  EXPECT_EQ(game.Phase(), TablePhase::kOver) << "stopped at the end of a game";
  // Nothing is played after the stop.
  std::size_t shots = session.Shots().size();
  session.RunFor(30'000);
  EXPECT_EQ(game.GamesFinished(), firstPart);
  EXPECT_EQ(session.Shots().size(), shots);
  EXPECT_EQ(game.Phase(), TablePhase::kOver);

  // Part two: AutoPlay again (which switches playing again back on while a
  // play time limit is set), at the fastest speed, until the last game, in
  // which playing again is switched off.
  PlaySpeed = 1;
  ASSERT_TRUE(session.PressAutoPlay());
  EXPECT_TRUE(AlwaysPlayAgain);
  EXPECT_TRUE(session.PlayGamesAndStop(kGames, kHourMs - 60'000));
  EXPECT_EQ(game.GamesFinished(), kGames);
  EXPECT_EQ(game.Phase(), TablePhase::kOver);
  shots = session.Shots().size();
  session.RunFor(30'000);
  EXPECT_EQ(game.GamesFinished(), kGames);
  EXPECT_EQ(session.Shots().size(), shots);

  // The statistics are the game's own, counted as the program can see them.
  ASSERT_EQ(static_cast<int>(session.Games().size()), kGames);
  EXPECT_EQ(GamesCount, session.ExpectedGamesCount());
  EXPECT_EQ(HighScore, session.ExpectedHighScore());
  EXPECT_EQ(TokensTotal, session.ExpectedTokensTotal());
  EXPECT_EQ(session.SlotText(kSlotGames), GamesText(GamesCount));
  EXPECT_GT(GamesCount, 0);
  EXPECT_GT(HighScore, 0);

  // No shot while a prompt window showed that the program could have seen.
  // (A prompt that opens during the half second between the program's look
  // and its press on the puck is not seen; those shots are only counted.)
  EXPECT_EQ(session.ShotsWhileSeenPromptOpen(), 0);

  // Every prompt answered once, with the button the settings chose; those
  // the settings leave alone never pressed.
  std::map<int, int> answers;  // position -> presses
  std::map<PromptKind, int> opened;
  for (const demo::PromptRecord& p : session.Prompts()) {
    ++opened[p.kind];
    const bool open = p.closedMs == 0;
    if (p.expected < 0) {
      EXPECT_EQ(p.presses, 0) << Name(p.kind) << " opened at " << p.openedMs;
      continue;
    }
    EXPECT_FALSE(open) << Name(p.kind) << " opened at " << p.openedMs << " is still open";
    EXPECT_EQ(p.presses, 1) << Name(p.kind) << " opened at " << p.openedMs;
    EXPECT_EQ(p.pressed, p.expected) << Name(p.kind) << " opened at " << p.openedMs;
    ++answers[p.pressed];
  }
  for (PromptKind k : standin::kAllPrompts)
    std::printf("%-18s opened %d times\n", Name(k), opened[k]);
  for (auto [position, n] : answers)
    std::printf("answered with position %d: %d times\n", position, n);
  // The scenario reaches both answers of each setting.
  for (int position : {kPosPlayAgain, kPosYes, kPosNo, kPosExtend, kPosDontExtend, kPosUseComputer,
                       kPosWaitFor, kPosResume})
    EXPECT_GT(answers[position], 0) << "position " << position << " never answered";

  const demo::Timings t = session.GetTimings();
  std::printf("average score per game %.2f; aim accuracy %.1f %% of %d shots\n",
              session.AverageScore(), 100 * session.AimAccuracy(), session.RestedShots());
  std::printf(
      "shots at a puck that had moved since the look: %d; pressed while a prompt opened "
      "during the press delay: %d\n",
      session.ShotsAfterPuckMoved(),
      session.ShotsWhilePromptOpen() - session.ShotsWhileSeenPromptOpen());
  std::printf("autoplay tick %.2f ms mean (%d), search %.2f ms mean (%d); %.0f s virtual\n",
              t.tickMeanMs, t.ticks, t.searchMeanMs, t.searches,
              static_cast<double>(session.Desktop().ElapsedMs()) / 1000);
}

}  // namespace
}  // namespace corvane
