// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Screenshots.h"

#include <cctype>
#include <fstream>

#include "image/ImageFiles.h"
#include "platform/virtual/VirtualDesktop.h"
#include "standin/Game.h"
#include "standin/Prompts.h"
#include "standin/Screens.h"
#include "standin/StandinBrowser.h"

namespace corvane::standin {

namespace {

// Resting pucks of the table shots, clear of the walls of level 0.
constexpr Point kBluePuck{356, 232};
constexpr Point kRedPuck{296, 55};

Options Scripted(Look look, ScreenKind start) {
  Options o;
  o.randomPrompts = false;
  o.opponent = false;
  o.level = 0;
  o.seed = 7;
  o.start = start;
  o.look = look;
  return o;
}

// "Play Again?" -> "prompt-play-again".
std::string PromptShotName(PromptKind kind) {
  std::string name = "prompt-";
  for (char c : std::string(TitleOf(kind))) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (c == ' ')
      name += '-';
  }
  return name;
}

// One browser window on its own desktop; `script` sets the game up.
// `numbers`: the shot shows the score and tokens won.
template <typename Script>
Screenshot Shoot(const std::string& name, const Options& options, Script script,
                 bool numbers = false) {
  VirtualDesktop desktop(1024, 768);
  PlatformScope scope(desktop);
  StandinBrowser browser(desktop, options);
  script(browser);
  browser.Sync();
  const GroundTruth truth = browser.Truth();
  Screenshot shot{name, desktop.CaptureWindow(browser.Window()), truth.origin, -1, -1};
  if (numbers) {
    shot.score = truth.score;
    shot.tokens = truth.tokensWon;
  }
  return shot;
}

}  // namespace

std::vector<Screenshot> UserScreenshots(Look look) {
  std::vector<Screenshot> shots;
  const auto nothing = [](StandinBrowser&) {};
  shots.push_back(Shoot("title", Scripted(look, ScreenKind::kTitle), nothing));
  shots.push_back(Shoot("lobby", Scripted(look, ScreenKind::kLobby), nothing));
  shots.push_back(Shoot("table-ready", Scripted(look, ScreenKind::kReady), nothing));
  shots.push_back(
      Shoot("table-ready-hover", Scripted(look, ScreenKind::kReady),
            [](StandinBrowser& b) { b.TheGame().MouseMove(ReadyButtonFace().Center()); }));
  const auto withPucks = [](StandinBrowser& b) {
    b.TheGame().AddPuck(kBluePuck, false);
    b.TheGame().AddPuck(kRedPuck, true);
  };
  shots.push_back(Shoot("game-table-go", Scripted(look, ScreenKind::kTable), withPucks));
  for (bool red : {false, true})
    shots.push_back(Shoot(red ? "game-table-ready-red" : "game-table-ready-blue",
                          Scripted(look, ScreenKind::kTable), [&](StandinBrowser& b) {
                            withPucks(b);
                            b.TheGame().MakeReady(295, red);
                          }));
  shots.push_back(
      Shoot("game-table-ok", Scripted(look, ScreenKind::kTable), [&](StandinBrowser& b) {
        withPucks(b);
        b.TheGame().ShowOkButton();
      }));
  shots.push_back(Shoot("practice-table", Scripted(look, ScreenKind::kPractice), nothing));
  const auto ended = [](GameOverForm form, int bar) {
    return [form, bar](StandinBrowser& b) {
      b.TheGame().SetScore(kScreenshotScore);
      b.TheGame().EndGame(form, bar);
    };
  };
  shots.push_back(Shoot("game-over-button", Scripted(look, ScreenKind::kTable),
                        ended(GameOverForm::kButton, 0)));
  const char* bars[3] = {"998", "997", "996"};
  for (int bar = 0; bar < 3; ++bar)
    shots.push_back(Shoot(std::string("game-over-screen-") + bars[bar],
                          Scripted(look, ScreenKind::kTable), ended(GameOverForm::kScreen, bar),
                          true));
  shots.push_back(Shoot("game-over-results", Scripted(look, ScreenKind::kTable),
                        ended(GameOverForm::kPanel, 0), true));
  for (PromptKind kind : kAllPrompts) {
    VirtualDesktop desktop(1024, 768);
    PlatformScope scope(desktop);
    StandinBrowser browser(desktop, Scripted(look, ScreenKind::kTable));
    browser.TheGame().OpenPrompt(kind);
    browser.Sync();
    shots.push_back({PromptShotName(kind), desktop.CaptureWindow(browser.PromptWindow(kind)),
                     Point{0, 0}, -1, -1});
  }
  return shots;
}

bool WriteScreenshots(const std::vector<Screenshot>& shots, const std::string& folder,
                      std::string& error) {
  std::ofstream list(folder + "/shots.txt");
  if (!list) {
    error = folder + "/shots.txt: cannot write";
    return false;
  }
  list << "# name origin-x origin-y score tokens\n";
  for (const Screenshot& s : shots) {
    if (!WritePngFile(folder + "/" + s.name + ".png", s.picture, error)) return false;
    list << s.name << ' ' << s.origin.x << ' ' << s.origin.y << ' ' << s.score << ' ' << s.tokens
         << '\n';
  }
  list.flush();
  if (!list) {
    error = folder + "/shots.txt: cannot write";
    return false;
  }
  return true;
}

}  // namespace corvane::standin
