// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Templates.h"

#include <algorithm>
#include <map>

#include "standin/Game.h"
#include "standin/Prompts.h"
#include "standin/Screens.h"
#include "standin/Table.h"

namespace corvane::standin {

namespace {

// Where the cut scene puts one resting puck of each colour (free of walls).
constexpr Point kCutBluePuck{356, 232};
// The puck-window templates are cut around these two centres in TemplateScenes, so each must keep
// the whole 19 × 19 disc clear of walls.
constexpr Point kCutRedPuck{296, 55};

// Turns off random prompts and the opponent and fixes level 0 (every wall piece once) and seed 7,
// so each scene below depends only on the calls made on it.
Options Scripted(Look look) {
  Options o;
  o.look = look;
  o.randomPrompts = false;
  o.opponent = false;
  o.level = 0;
  o.seed = 7;
  return o;
}

// The scene holds one render; each requested id takes the rectangle of the first placement with
// that id in the game's ground truth, and an id with no placement is left out without error.
CutScene FromGame(const std::string& name, const Game& game, std::vector<int> ids) {
  CutScene s{name, game.Render(), {}};
  const GroundTruth t = game.Truth();
  for (int id : ids)
    for (const TemplatePlacement& p : t.placements)
      if (p.id == id) {
        s.cuts.push_back({id, p.rect});
        break;
      }
  return s;
}

}  // namespace

std::vector<CutScene> TemplateScenes(Look look) {
  std::vector<CutScene> scenes;
  {
    Options o = Scripted(look);
    o.start = ScreenKind::kTitle;
    scenes.push_back(FromGame("title", Game(o), {171, 172}));
    o.start = ScreenKind::kLobby;
    scenes.push_back(FromGame("lobby", Game(o), {994, 995}));
    o.start = ScreenKind::kReady;
    Game ready(o);
    scenes.push_back(FromGame("ready", ready, {173}));
    // The hover scene reuses the same game after moving the mouse onto the ready button's face
    // centre, so the button is rendered in its hover state.
    ready.MouseMove(ReadyButtonFace().Center());
    scenes.push_back(FromGame("ready-hover", ready, {174}));
    o.start = ScreenKind::kPractice;
    scenes.push_back(FromGame("practice", Game(o), {177}));
  }
  // Game-over variant v (0, 1, 2) is passed to EndGame and supplies bar template 998, 997 or 996
  // respectively.
  const int bars[3] = {998, 997, 996};
  for (int v = 0; v < 3; ++v) {
    Options o = Scripted(look);
    o.start = ScreenKind::kTable;
    Game g(o);
    g.SetScore(37);
    g.EndGame(GameOverForm::kScreen, v);
    scenes.push_back(FromGame("game-over-" + std::to_string(bars[v]), g, {bars[v]}));
  }
  {
    Options o = Scripted(look);
    o.start = ScreenKind::kTable;
    Game g(o);
    g.MakeReady(295, false);
    // One table scene supplies 157, 178 and every piece id, relying on level 0 drawing each piece
    // once.
    std::vector<int> ids = {157, 178};
    for (const PieceSpec& s : PieceSpecs())
      ids.push_back(s.id);
    scenes.push_back(FromGame("table", g, ids));
    g.MakeReady(295, true);
    scenes.push_back(FromGame("table-red", g, {214}));
  }
  {
    Options o = Scripted(look);
    o.start = ScreenKind::kTable;
    Game g(o);  // waits for GO
    g.AddPuck(kCutBluePuck, false);
    g.AddPuck(kCutRedPuck, true);
    CutScene s = FromGame("table-pucks", g, {176});
    for (const PuckWindow& w : PuckWindows()) {
      const Point c = w.red ? kCutRedPuck : kCutBluePuck;
      // Puck windows are not taken from the ground truth but computed: id 181 (offset 1, −1) on
      // the blue puck at (356, 232) is the 11 × 11 square centred at (357, 231).
      s.cuts.push_back({w.id, RectCenteredAt({c.x + w.dx, c.y + w.dy}, 11, 11)});
    }
    scenes.push_back(std::move(s));
    g.ShowOkButton();
    scenes.push_back(FromGame("table-ok", g, {212}));
    g.SetScore(42);
    g.EndGame(GameOverForm::kPanel);
    scenes.push_back(FromGame("table-results", g, {211}));
  }
  // Prompt scenes are standalone prompt-window renders, so their cuts use each button's label
  // rectangle in the prompt window's own coordinates.
  for (PromptKind k : kAllPrompts) {
    const PromptLayout& l = LayoutOf(k);
    CutScene s{l.title, RenderPromptWindow(k, -1, look), {}};
    for (const PromptButton& b : l.buttons)
      s.cuts.push_back({b.templateId, b.label});
    scenes.push_back(std::move(s));
  }
  return scenes;
}

// The std::map keeps ids in ascending order; if an id were cut in two scenes, the later scene's
// picture would replace the earlier.
std::vector<CutTemplate> CutAllTemplates(Look look) {
  std::map<int, Bitmap> cut;
  for (const CutScene& s : TemplateScenes(look))
    for (const CutScene::Cut& c : s.cuts)
      cut[c.id] = s.picture.Copy(c.rect.x1, c.rect.y1, c.rect.Width(), c.rect.Height());
  std::vector<CutTemplate> out;
  for (auto& [id, bmp] : cut)
    out.push_back({id, std::move(bmp)});
  return out;
}

}  // namespace corvane::standin
