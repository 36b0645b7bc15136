// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// A game whose pictures are not Corvane's own, once in Chromium: the
// stand-in's server draws its second look, and Corvane's core, with the
// template pack that corvane-scan cut from the second look's screenshots (as
// a user makes one; with the embedded pictures it finds no game), plays one
// AutoPlay game to its end through the X11
// backend and counts it as the game's truth says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/PlayController.h"
#include "app/Statistics.h"
#include "browser/RealTimerHost.h"
#include "engine/Engine.h"
#include "input/MoveExecution.h"
#include "pixels/TemplatePack.h"
#include "rig/ControllerFakes.h"
#include "rig/CorvaneState.h"
#include "screen/GameScreen.h"
#include "settings/Settings.h"
#include "stage/BrowserDesktop.h"
#include "tools/scan/CutPack.h"

namespace corvane::browsertest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

class SecondLookInChromium : public ::testing::Test {
 protected:
  SecondLookInChromium()
      : folder_(fs::temp_directory_path() /
                ("corvane-second-look-chromium-" + std::to_string(getpid()))),
        desktop_(BrowserDesktop::Instance(stage::Browser::kChromium, "second")),
        scope_(desktop_.Platform()) {
    rig::ResetCorvaneState();
  }
  ~SecondLookInChromium() override {
    AutoPlayOn = false;
    AlwaysPlayAgain = SettingsValues{}.AlwaysPlayAgain;
    UnloadTemplatePack();
    rig::ResetCorvaneState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  json Truth() const { return json::parse(desktop_.Get("/truth").body); }

  fs::path folder_;
  BrowserDesktop& desktop_;
  PlatformScope scope_;
};

TEST_F(SecondLookInChromium, AutoPlayWithTheCutPackPlaysAGameAndCountsIt) {
  fs::remove_all(folder_);
  // A fresh table with the player's puck waiting, the browser in front.
  ASSERT_TRUE(desktop_.Control("do=newgame"));
  ASSERT_TRUE(desktop_.Control("do=ready"));
  ThePlatform().SetForegroundWindow(desktop_.GameWindow());

  // With the embedded pictures no game is found in the page.
  {
    GameScreen embedded;
    for (int i = 0; i < 8 && !embedded.IsAreaLocated(); ++i)
      embedded.ScanScreen();
    EXPECT_FALSE(embedded.IsAreaLocated());
    rig::ResetCorvaneState();
  }

  const CutPackResult cut = CutStandinPack(standin::Look::kSecond, folder_);
  ASSERT_TRUE(cut.ok) << cut.output;
  const TemplatePackReport pack = LoadTemplatePack((folder_ / "pack").string());
  ASSERT_TRUE(pack.InUse());
  EXPECT_TRUE(pack.problems.empty()) << TemplatePackDetails(pack);

  ResetControllerState();
  AlwaysPlayAgain = false;
  const int finishedBefore = Truth()["gamesFinished"].get<int>();
  Engine engine;
  GameScreen screen;
  rig::FakeWindow window;
  rig::FakeDisplay display;
  PlayController* controller = nullptr;
  RealTimerHost timers([&](int id) { controller->OnTimer(id); });
  PlayController play(engine, screen, timers, window, display);
  controller = &play;
  play.Start();
  play.OnAutoPlay();
  ASSERT_TRUE(AutoPlayOn);

  // Playing again being off, AutoPlay stops at the game's end.
  const bool stopped = timers.RunUntil([] { return !AutoPlayOn; }, 120000ms);
  AutoPlayOn = false;
  const json truth = Truth();
  EXPECT_TRUE(stopped) << "status: " << window.slotTexts[kSlotStatus];
  EXPECT_EQ(truth["gamesFinished"].get<int>(), finishedBefore + 1);
  // The game ends on the results panel, which the counting rules count.
  EXPECT_EQ(GamesCount, 1) << truth.dump();
  EXPECT_EQ(HighScore, truth["score"].get<int>());
  EXPECT_EQ(TokensTotal, truth["tokensWon"].get<int>());
  EXPECT_EQ(window.slotTexts[kSlotGames], GamesText(1));
  EXPECT_EQ(window.slotTexts[kSlotHiScore], HiScoreText(HighScore));
  EXPECT_EQ(window.slotTexts[kSlotTokens], TokensText(TokensTotal));
  ResetControllerState();
}

}  // namespace
}  // namespace corvane::browsertest
