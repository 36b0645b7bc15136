// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Screenshots.h"

#include <algorithm>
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

// The bumper: its place in the table shot is given to the cutter, as a user
// who finds it missing from the pack points at it.
constexpr int kBumper = 191;

// Resting pucks of the table shots, clear of the walls of level 0.
constexpr Point kBluePuck{356, 232};
constexpr Point kRedPuck{296, 55};

// Turns off random prompts and the opponent and fixes the level and seed, so shooting the same
// look twice gives the same pictures.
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

// The cutter's screen name of a prompt window: "Play Again?" -> "play-again".
std::string PromptScreenName(PromptKind kind) {
  std::string name;
  // Letters and digits are kept lowercased, each space becomes '-' and every other character is
  // dropped, so "A - B" turns into "a--b".
  for (char c : std::string(TitleOf(kind))) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (c == ' ')
      name += '-';
  }
  return name;
}

// "Play Again?" -> "prompt-play-again".
std::string PromptShotName(PromptKind kind) {
  // Same rule as PromptScreenName, after the "prompt-" prefix.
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
Screenshot Shoot(const std::string& name, const char* screen, const char* shows,
                 const Options& options, Script script, bool numbers = false,
                 const std::vector<int>& placeIds = {}) {
  // Each shot builds its own desktop and scope. The browser is destroyed before them, so its
  // destructor still finds the desktop.
  VirtualDesktop desktop(1024, 768);
  PlatformScope scope(desktop);
  StandinBrowser browser(desktop, options);
  script(browser);
  // Syncs after the script so prompt windows match the game state before the truth is read and the
  // window is captured.
  browser.Sync();
  const GroundTruth truth = browser.Truth();
  // Starts with no numbers (-1) and no places; only a numbers shot copies its score and tokens.
  Screenshot shot{
      name, desktop.CaptureWindow(browser.Window()), truth.origin, -1, -1, screen, shows, ""};
  if (numbers) {
    shot.score = truth.score;
    shot.tokens = truth.tokensWon;
  }
  // Only ids listed in placeIds are written, so the default empty list writes none. The centre
  // truncates: x1 100 with width 21 gives 110.
  for (const TemplatePlacement& p : truth.placements) {
    if (std::find(placeIds.begin(), placeIds.end(), p.id) == placeIds.end()) continue;
    if (!shot.places.empty()) shot.places += ';';
    shot.places += std::to_string(p.id) + '@' + std::to_string(p.rect.x1 + p.rect.Width() / 2) +
                   ',' + std::to_string(p.rect.y1 + p.rect.Height() / 2);
  }
  return shot;
}

}  // namespace

std::vector<Screenshot> UserScreenshots(Look look) {
  std::vector<Screenshot> shots;
  const auto nothing = [](StandinBrowser&) {};
  shots.push_back(Shoot("title", "title", "", Scripted(look, ScreenKind::kTitle), nothing));
  shots.push_back(Shoot("lobby", "lobby", "", Scripted(look, ScreenKind::kLobby), nothing));
  shots.push_back(
      Shoot("table-ready", "ready-button", "173", Scripted(look, ScreenKind::kReady), nothing));
  shots.push_back(
      Shoot("table-ready-hover", "ready-button", "174", Scripted(look, ScreenKind::kReady),
            [](StandinBrowser& b) { b.TheGame().MouseMove(ReadyButtonFace().Center()); }));
  const auto withPucks = [](StandinBrowser& b) {
    b.TheGame().AddPuck(kBluePuck, false);
    b.TheGame().AddPuck(kRedPuck, true);
  };
  shots.push_back(Shoot("game-table-go", "table", "176", Scripted(look, ScreenKind::kTable),
                        withPucks, false, {kBumper}));
  // The same table and pucks are made ready in each colour, recording 214 for red and 178 for
  // blue.
  for (bool red : {false, true})
    shots.push_back(Shoot(red ? "game-table-ready-red" : "game-table-ready-blue", "table",
                          red ? "214" : "178", Scripted(look, ScreenKind::kTable),
                          [&](StandinBrowser& b) {
                            withPucks(b);
                            b.TheGame().MakeReady(295, red);
                          }));
  shots.push_back(Shoot("game-table-ok", "table", "212", Scripted(look, ScreenKind::kTable),
                        [&](StandinBrowser& b) {
                          withPucks(b);
                          b.TheGame().ShowOkButton();
                        }));
  shots.push_back(
      Shoot("practice-table", "practice", "", Scripted(look, ScreenKind::kPractice), nothing));
  // Returns a script that copies form and bar, so each shot keeps its own values after ended
  // returns.
  const auto ended = [](GameOverForm form, int bar) {
    return [form, bar](StandinBrowser& b) {
      b.TheGame().SetScore(kScreenshotScore);
      b.TheGame().EndGame(form, bar);
    };
  };
  shots.push_back(Shoot("game-over-button", "game-over-button", "998",
                        Scripted(look, ScreenKind::kTable), ended(GameOverForm::kButton, 0)));
  // Indexed by bar variant, matching PaintGameOverWidget's 0, 1 and 2.
  const char* bars[3] = {"998", "997", "996"};
  for (int bar = 0; bar < 3; ++bar)
    shots.push_back(Shoot(std::string("game-over-screen-") + bars[bar], "game-over", bars[bar],
                          Scripted(look, ScreenKind::kTable), ended(GameOverForm::kScreen, bar),
                          true));
  shots.push_back(Shoot("game-over-results", "results", "211", Scripted(look, ScreenKind::kTable),
                        ended(GameOverForm::kPanel, 0), true));
  // A second results panel whose numbers show the digits the first lacks.
  shots.push_back(Shoot(
      "game-over-results-2", "results", "211", Scripted(look, ScreenKind::kTable),
      [](StandinBrowser& b) {
        b.TheGame().SetScore(kSecondScreenshotScore);
        b.TheGame().EndGame(GameOverForm::kPanel, 0);
      },
      true));
  // Each prompt gets a fresh desktop, and the capture is of the prompt's own window, not the
  // browser's.
  for (PromptKind kind : kAllPrompts) {
    VirtualDesktop desktop(1024, 768);
    PlatformScope scope(desktop);
    StandinBrowser browser(desktop, Scripted(look, ScreenKind::kTable));
    browser.TheGame().OpenPrompt(kind);
    browser.Sync();
    // The first button's label: the leftmost.
    const PromptLayout& layout = LayoutOf(kind);
    // Takes the leftmost label's top-left; a tie keeps the earlier button. The layout needs at
    // least one button.
    Point first{layout.buttons.front().label.x1, layout.buttons.front().label.y1};
    for (const PromptButton& b : layout.buttons) {
      if (b.label.x1 < first.x) first = {b.label.x1, b.label.y1};
    }
    shots.push_back({PromptShotName(kind), desktop.CaptureWindow(browser.PromptWindow(kind)), first,
                     -1, -1, PromptScreenName(kind), "", ""});
  }
  return shots;
}

bool WriteScreenshots(const std::vector<Screenshot>& shots, const std::string& folder,
                      std::string& error) {
  // Stops at the first PNG that fails, leaving the files already written and a partial list
  // behind.
  std::ofstream list(folder + "/shots.txt");
  if (!list) {
    error = folder + "/shots.txt: cannot write";
    return false;
  }
  list << "# name origin-x origin-y score tokens screen shows places\n";
  for (const Screenshot& s : shots) {
    if (!WritePngFile(folder + "/" + s.name + ".png", s.picture, error)) return false;
    // Empty strings become "-", so every line keeps eight space-separated fields; a name
    // containing a space would break that.
    list << s.name << ' ' << s.origin.x << ' ' << s.origin.y << ' ' << s.score << ' ' << s.tokens
         << ' ' << (s.screen.empty() ? "-" : s.screen) << ' ' << (s.shows.empty() ? "-" : s.shows)
         << ' ' << (s.places.empty() ? "-" : s.places) << '\n';
  }
  // Flushes before the final check so a buffered write failure is still reported.
  list.flush();
  if (!list) {
    error = folder + "/shots.txt: cannot write";
    return false;
  }
  return true;
}

}  // namespace corvane::standin
