// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Statistics counted from the game-over screens, and the slot texts.
#include <gtest/gtest.h>

#include "app/ControllerFixture.h"
#include "settings/Settings.h"

namespace corvane::testing {
namespace {

TEST(SlotTexts, FormatsAsTheWindowShowsThem) {
  EXPECT_EQ(GamesText(0), "Games: 0");
  EXPECT_EQ(HiScoreText(12345), "HiScore: 12345");
  EXPECT_EQ(TokensText(-3), "Tokens: -3");
  const struct {
    std::int64_t ms;
    const char* text;
  } clocks[] = {
      {0, "00:00:00"},          {999, "00:00:01"},        {61'000, "00:01:01"},
      {3'723'000, "01:02:03"},  {86'399'000, "23:59:59"}, {86'400'000, "00:00:00"},
      {90'061'000, "01:01:01"}, {-1'000, "23:59:59"},
  };
  for (const auto& c : clocks)
    EXPECT_EQ(ClockText(c.ms), c.text) << c.ms;
}

class StatisticsTest : public ControllerTest {};

TEST_F(StatisticsTest, AGameOverScreenIsCountedOnceWithItsScoreAndTokens) {
  game_.scene = Scene::kFinalScore;
  game_.score = 1234;
  game_.tokens = 56;
  Run(5000);  // ten polls see the same screen
  EXPECT_EQ(GamesCount, 1);
  EXPECT_EQ(HighScore, 1234);
  EXPECT_EQ(TokensTotal, 56);
  EXPECT_EQ(window_.slotTexts[kSlotGames], "Games: 1");
  EXPECT_EQ(window_.slotTexts[kSlotHiScore], "HiScore: 1234");
  EXPECT_EQ(window_.slotTexts[kSlotTokens], "Tokens: 56");
  EXPECT_EQ(window_.Writes(kSlotGames), 2);  // start-up and the one count

  // Back in the lobby with the game in front: the next game-over counts; a
  // lower score leaves the best but the slot is written again.
  game_.scene = Scene::kIdle;
  Run(1000);
  game_.scene = Scene::kFinalScore;
  game_.score = 900;
  game_.tokens = 7;
  Run(1000);
  EXPECT_EQ(GamesCount, 2);
  EXPECT_EQ(HighScore, 1234);
  EXPECT_EQ(TokensTotal, 63);
  EXPECT_EQ(window_.Writes(kSlotHiScore), 3);
  EXPECT_EQ(window_.slotTexts[kSlotTokens], "Tokens: 63");
}

TEST_F(StatisticsTest, OnlyAScanWithTheGameInFrontArmsTheNextCount) {
  game_.scene = Scene::kFinalScore;
  game_.score = 10;
  Run(1000);
  ASSERT_EQ(GamesCount, 1);
  // A screen without the game-over form while another window is in front.
  const WindowId other = desktop_.AddWindow("Notes", "Editor", {1100, 600, 1500, 900});
  desktop_.SetForegroundWindow(other);
  game_.scene = Scene::kIdle;
  Run(2000);
  game_.scene = Scene::kFinalScore;
  Run(1000);
  EXPECT_EQ(GamesCount, 1);
  EXPECT_FALSE(GameOverArmed);
}

// A prompt window that opens over the game-over screen and takes the focus
// (as a browser's pop-up does) does not make the same screen count again.
TEST_F(StatisticsTest, APromptWindowInFrontOfTheGameOverScreenDoesNotArmTheCount) {
  game_.scene = Scene::kFinalScore;
  game_.score = 10;
  game_.tokens = 4;
  Run(1000);
  ASSERT_EQ(GamesCount, 1);
  const WindowId prompt = OpenPlayAgainWindow();
  desktop_.SetForegroundWindow(prompt);
  Run(2000);  // the scans read the prompt window, which is in front
  desktop_.DestroyWindow(prompt);
  desktop_.SetForegroundWindow(browser_);
  Run(2000);  // the game-over screen again
  EXPECT_EQ(GamesCount, 1);
  EXPECT_EQ(TokensTotal, 4);
}

// A browser's pop-up that opens as the game ends and is read before it has
// painted itself shows the game's picture that lay under it: here the results
// marker and the score, but not the tokens, which lie below its edge. That
// copy is not the game's game-over screen; the screen is counted, with its
// tokens, once the game itself is read again.
TEST_F(StatisticsTest, AGameOverScreenCopiedIntoAnUnpaintedPromptIsNotCounted) {
  game_.scene = Scene::kIdle;
  Run(1000);  // the game in front arms the count
  ASSERT_TRUE(GameOverArmed);
  game_.scene = Scene::kFinalScore;
  game_.score = 15;
  game_.tokens = 30;
  game_.Paint(*desktop_.Surface(browser_));  // the browser is at (0, 0)
  // The prompt's origin is (1, 1): its copy puts the results marker at
  // (71, 75) of the prompt, inside the game-over search there, and the
  // tokens (marker + 176 rows) beyond its 257 rows.
  const Point marker{374, 245};  // where FakeGame draws the results marker
  const Point corner{marker.x - 71, marker.y - 75};
  const WindowId prompt = desktop_.AddWindow(
      "Play Again?", "Firefox", {corner.x, corner.y, corner.x + 303, corner.y + 257}, &playAgain_);
  *desktop_.Surface(prompt) = desktop_.Surface(browser_)->Copy(corner.x, corner.y, 303, 257);
  desktop_.SetForegroundWindow(prompt);
  Run(1000);  // the scans read the prompt window
  EXPECT_EQ(GamesCount, 0);
  desktop_.DestroyWindow(prompt);
  desktop_.SetForegroundWindow(browser_);
  Run(1000);  // the game-over screen itself
  EXPECT_EQ(GamesCount, 1);
  EXPECT_EQ(HighScore, 15);
  EXPECT_EQ(TokensTotal, 30);
  EXPECT_EQ(window_.slotTexts[kSlotTokens], "Tokens: 30");
}

TEST_F(StatisticsTest, AGameOverWithItsAnchorInTheLeftThirdIsNotAddedToTheGames) {
  const struct {
    Scene scene;
    int games;
  } cases[] = {{Scene::kGameOverLeft, 0}, {Scene::kGameOverRight, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scene));
    ResetStatistics();
    window_.writes.clear();
    game_.scene = Scene::kIdle;
    Run(1000);
    game_.scene = c.scene;
    Run(1500);
    EXPECT_EQ(GamesCount, c.games);
    EXPECT_EQ(window_.slotTexts[kSlotGames], GamesText(c.games));
    // Score and tokens are still written (read as 0 here).
    EXPECT_EQ(window_.Writes(kSlotHiScore), 1);
    EXPECT_EQ(window_.Writes(kSlotTokens), 1);
  }
}

}  // namespace
}  // namespace corvane::testing
