// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// A game whose pictures are not Corvane's own, end to end on the virtual
// desktop: the stand-in drawn in its second look. Its screenshots, as a user
// takes them, are cut into a template pack by the corvane-scan program (run
// as a user runs it, with what each screenshot shows); with the embedded
// pictures Corvane finds no game, and with the pack AutoPlay finds every
// screen, answers every prompt window as the settings say and plays game
// after game, counting games, high score and tokens as the game's own ends
// make them by the counting rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Statistics.h"
#include "input/MoveExecution.h"
#include "pixels/TemplatePack.h"
#include "rig/StandinSession.h"
#include "settings/Settings.h"
#include "standin/Prompts.h"
#include "standin/Screenshots.h"
#include "standin/Templates.h"
#include "tools/scan/CutPack.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using rig::StandinSession;
using standin::PromptKind;
using standin::TablePhase;

constexpr int kGames = 6;
constexpr std::uint64_t kHourMs = 3'600'000;

// The screenshots and the pack made of them, shared by the tests.
class SecondLookPack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("corvane-second-look-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    const CutPackResult cut = CutStandinPack(standin::Look::kSecond, folder_);
    cutterOutput_ = cut.output;
    shots_ = cut.shots;
    ASSERT_TRUE(cut.ok) << cut.output;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  ~SecondLookPack() override { UnloadTemplatePack(); }

  static std::string Pack() { return (folder_ / "pack").string(); }

  static fs::path folder_;
  static std::string cutterOutput_;
  static int shots_;
};
fs::path SecondLookPack::folder_;
std::string SecondLookPack::cutterOutput_;
int SecondLookPack::shots_ = 0;

rig::SessionOptions SecondLookSession(std::uint32_t seed) {
  rig::SessionOptions options;
  options.game.look = standin::Look::kSecond;
  options.game.seed = seed;
  options.corvane.engineSeed = seed;
  options.corvane.inputSeed = seed + 6;
  options.corvane.settings.PlaySpeed = 1;
  return options;
}

// The pack holds the second look's own pictures: what the cutter could not
// take, or took other than the stand-in's own cut of that picture, is
// listed (and printed: what the pack lacks costs in play).
TEST_F(SecondLookPack, ThePackHoldsTheSecondLooksPictures) {
  EXPECT_EQ(shots_, 20);
  const TemplatePackReport report = LoadTemplatePack(Pack());
  EXPECT_TRUE(report.problems.empty());
  std::set<int> replaced(report.replaced.begin(), report.replaced.end());
  std::vector<int> missing, differing;
  for (const standin::CutTemplate& t : standin::CutAllTemplates(standin::Look::kSecond)) {
    const Bitmap* picture = PackTemplate(t.id);
    if (picture == nullptr) {
      missing.push_back(t.id);
      continue;
    }
    bool same = picture->Width() == t.picture.Width() && picture->Height() == t.picture.Height();
    for (int y = 0; same && y < t.picture.Height(); ++y) {
      for (int x = 0; same && x < t.picture.Width(); ++x)
        same = (picture->At(x, y) & 0xFFFFFFu) == (t.picture.At(x, y) & 0xFFFFFFu);
    }
    if (!same) differing.push_back(t.id);
  }
  std::string text;
  for (int id : missing)
    text += " " + std::to_string(id);
  std::printf("pack: %zu pictures, %d digit samples; not cut:%s\n", report.replaced.size(),
              report.digitSamples, text.empty() ? " none" : text.c_str());
  // Each digit of the two results panels (47 and 94, 13580 and 27160) is
  // sampled once.
  EXPECT_EQ(report.digitSamples, 10);
  // Every picture the cutter took is the second look's own.
  EXPECT_EQ(differing, std::vector<int>{}) << cutterOutput_;
  // Every picture is cut; the bumper, which the second look draws with
  // another outline (a smaller core), only where the user points at it
  // (--place): it is found neither by its colours nor by its outline.
  EXPECT_EQ(missing, std::vector<int>{}) << cutterOutput_;
}

TEST_F(SecondLookPack, WithTheEmbeddedPicturesNoGameIsFound) {
  UnloadTemplatePack();
  StandinSession session(SecondLookSession(3));
  EXPECT_FALSE(session.Start(20'000));
  EXPECT_FALSE(session.Screen().IsAreaLocated());
}

const char* Name(PromptKind k) {
  return standin::TitleOf(k);
}

TEST_F(SecondLookPack, WithThePackAutoPlayPlaysAndCountsAsTheGame) {
  ASSERT_FALSE(LoadTemplatePack(Pack()).replaced.empty());
  StandinSession session(SecondLookSession(3));
  standin::Game& game = session.TheGame();
  // The prompt settings change with every game; "Extend Turn Time" opens at
  // the third turn of every game while the puck waits. The second game ends
  // only through a "Play Again?" window, the fourth on the game-over screen
  // with its anchor in the left third (the ends the counting rules pass
  // over), the others as the game chooses (the results panel first).
  // A fifth turn of every game opens "Joining Player", "Missing Player" and
  // "Waiting for Player" in turn.
  static constexpr PromptKind kFifthTurn[] = {
      PromptKind::kJoiningPlayer, PromptKind::kMissingPlayer, PromptKind::kWaitingForPlayer};
  session.SetFrameHook([&session, &game, opened = -1, openedFifth = -1]() mutable {
    const int n = game.GamesFinished();
    JoiningPlayer = n % 2 == 0;
    MissingPlayer = n % 3 != 1;
    outoftime = n % 2 == 1;
    if (game.Phase() != TablePhase::kOver) {
      game.SetEndForm(n == 1   ? static_cast<int>(standin::EndForm::kPlayAgainOnly)
                      : n == 3 ? static_cast<int>(standin::EndForm::kScreenLeftThird)
                               : -1);
    }
    if (game.Screen() == standin::ScreenKind::kTable && game.Phase() == TablePhase::kReady &&
        game.ShotsLeft() == standin::Options{}.shotsPerGame - 2 && opened != n) {
      opened = n;
      game.OpenPrompt(PromptKind::kExtendTurnTime);
      session.Browser().Sync();
    }
    if (game.Screen() == standin::ScreenKind::kTable && game.Phase() == TablePhase::kReady &&
        game.ShotsLeft() == standin::Options{}.shotsPerGame - 4 && openedFifth != n) {
      openedFifth = n;
      game.OpenPrompt(kFifthTurn[n % 3]);
      session.Browser().Sync();
    }
  });
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.PressAutoPlay());
  EXPECT_TRUE(session.PlayGamesAndStop(kGames, 4 * kHourMs));
  EXPECT_FALSE(AutoPlayOn);
  EXPECT_EQ(game.GamesFinished(), kGames);

  // The statistics equal the truth's ends by the counting rules.
  EXPECT_EQ(GamesCount, session.ExpectedGamesCount());
  EXPECT_EQ(HighScore, session.ExpectedHighScore());
  EXPECT_EQ(TokensTotal, session.ExpectedTokensTotal());
  EXPECT_EQ(session.SlotText(kSlotGames), GamesText(GamesCount));
  EXPECT_EQ(session.SlotText(kSlotHiScore), HiScoreText(HighScore));
  EXPECT_EQ(session.SlotText(kSlotTokens), TokensText(TokensTotal));
  EXPECT_EQ(GamesCount, kGames - 2);
  EXPECT_GT(HighScore, 0);
  EXPECT_GT(TokensTotal, 0);
  EXPECT_EQ(session.ShotsWhileSeenPromptOpen(), 0);

  // Every prompt window answered once with the button the settings chose.
  std::map<PromptKind, int> answered;
  for (const rig::PromptRecord& p : session.Prompts()) {
    if (p.expected < 0) {
      EXPECT_EQ(p.presses, 0) << Name(p.kind) << " opened at " << p.openedMs;
      continue;
    }
    EXPECT_NE(p.closedMs, 0u) << Name(p.kind) << " opened at " << p.openedMs << " is still open";
    EXPECT_EQ(p.presses, 1) << Name(p.kind) << " opened at " << p.openedMs;
    EXPECT_EQ(p.pressed, p.expected) << Name(p.kind) << " opened at " << p.openedMs;
    ++answered[p.kind];
  }
  for (const auto& [kind, n] : answered)
    std::printf("%-18s answered %d times\n", Name(kind), n);
  for (PromptKind kind : standin::kAllPrompts)
    EXPECT_GT(answered[kind], 0) << Name(kind) << " never answered";
  const rig::AimFigure aim = session.Aim();
  std::printf("%zu games: average score %.2f; aim accuracy %.1f %% of %d shots; %.0f s virtual\n",
              session.Games().size(), session.AverageScore(), 100 * aim.Share(), aim.shots,
              static_cast<double>(session.ElapsedMs()) / 1000);
}

}  // namespace
}  // namespace corvane
