// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Representative frames of the stand-in game for the picture tests.

#include <string>
#include <vector>

#include "standin/Game.h"

namespace corvane::standin::testing {

// The name labels each failure, and tests match it by prefix, as in "table-over-button" and
// "game-over".
struct NamedGame {
  std::string name;
  Game game;
};

// Random prompts and the opponent are off and the seed is fixed at 11, so each call gives the same
// frames.
inline Options Scripted(ScreenKind start, int level = 0) {
  Options o;
  o.start = start;
  o.randomPrompts = false;
  o.opponent = false;
  o.level = level;
  o.seed = 11;
  return o;
}

// Each push_back copies the game as it is at that moment, so later changes to g do not alter
// entries already stored.
inline std::vector<NamedGame> RepresentativeStates() {
  std::vector<NamedGame> s;
  s.push_back({"title", Game(Scripted(ScreenKind::kTitle))});
  s.push_back({"lobby", Game(Scripted(ScreenKind::kLobby))});
  s.push_back({"ready", Game(Scripted(ScreenKind::kReady))});
  {
    Game g(Scripted(ScreenKind::kReady));
    // The same ready screen with the mouse moved to (160, 250).
    g.MouseMove({160, 250});
    s.push_back({"ready-hover", g});
  }
  {
    Game g(Scripted(ScreenKind::kPractice));
    s.push_back({"practice-go", g});
    // The three practice frames build on each other: each later one keeps the earlier changes.
    g.MakeReady(230, true);
    g.AddPuck({300, 150}, true);
    s.push_back({"practice-ready", g});
    g.ShowOkButton();
    s.push_back({"practice-ok", g});
  }
  for (int level = 0; level < LevelCount(); ++level) {
    Game g(Scripted(ScreenKind::kTable, level));
    s.push_back({"table-go-" + std::to_string(level), g});
    // The ready value grows by level, 240 for level 2, and the flag is true on odd levels.
    g.MakeReady(180 + 30 * level, level % 2 == 1);
    s.push_back({"table-ready-" + std::to_string(level), g});
  }
  {
    Game g(Scripted(ScreenKind::kTable, 1));
    g.AddPuck({180, 60}, false);
    g.AddPuck({300, 120}, true);
    g.AddPuck({305, 139}, false);  // touching the red one
    g.AddPuck({420, 300}, true);
    g.MakeReady(330, false);
    s.push_back({"table-pucks", g});
    g.ShowOkButton();
    s.push_back({"table-ok", g});
    g.SetScore(58);
    // The panel and button copies both start from the same table with score 58, so only the end
    // form differs.
    Game panel = g;
    panel.EndGame(GameOverForm::kPanel);
    s.push_back({"table-over-panel", panel});
    Game button = g;
    button.EndGame(GameOverForm::kButton);
    s.push_back({"table-over-button", button});
  }
  // Every bar in every look of the game-over button (dark grey with orange
  // all round, black, orange only above the bar).
  for (int look = 0; look < 3; ++look) {
    for (int bar = 0; bar < 3; ++bar) {
      Options o = Scripted(ScreenKind::kTable);
      o.gameOverLook = look;
      Game g(o);
      // The scores differ for each bar and look; bar 2 and look 1 give 7 + 80 + 1 = 88.
      g.SetScore(7 + 40 * bar + look);
      g.EndGame(GameOverForm::kScreen, bar);
      s.push_back({"game-over-" + std::to_string(bar) + "-look-" + std::to_string(look), g});
    }
    Options o = Scripted(ScreenKind::kTable, 1);
    o.gameOverLook = look;
    Game g(o);
    g.SetScore(31);
    // Here the look number is also passed as EndGame's second argument.
    g.EndGame(GameOverForm::kButton, look);
    s.push_back({"table-over-button-look-" + std::to_string(look), g});
  }
  {
    Options o = Scripted(ScreenKind::kTable);
    o.gameOverLook = 0;
    Game g(o);
    g.SetScore(12);
    g.EndGameAs(EndForm::kScreenLeftThird);
    s.push_back({"game-over-left-third", g});
  }
  return s;
}

}  // namespace corvane::standin::testing
