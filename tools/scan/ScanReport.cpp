// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "scan/ScanReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

#include "pixels/TemplatePack.h"
#include "platform/virtual/VirtualDesktop.h"
#include "rig/CorvaneState.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"

namespace corvane::tools {
namespace {

// A window must be larger than 450 × 400 to be taken for the game's browser.
constexpr int kMinWidth = 451;
// Screenshots smaller than this are padded up to it, so a small picture can still be taken for the
// browser window.
constexpr int kMinHeight = 401;
// Six search phases cover the whole window once.
constexpr int kMaxScans = 6;

}  // namespace

// Example: a 400 × 300 screenshot gives a 451 × 401 window on a 452 × 402 desktop, with `padded`
// set.
ScanReport RunScan(const Bitmap& screenshot, std::optional<std::uint64_t> seed) {
  ScanReport report;
  report.width = screenshot.Width();
  report.height = screenshot.Height();
  const int w = std::max(screenshot.Width(), kMinWidth);
  const int h = std::max(screenshot.Height(), kMinHeight);
  report.padded = w != screenshot.Width() || h != screenshot.Height();

  // The desktop is one pixel larger than the window in each direction.
  VirtualDesktop desktop(w + 1, h + 1);
  PlatformScope scope(desktop);
  rig::CorvaneStateScope corvaneState;
  const WindowId window = desktop.AddWindow("corvane-scan - Chromium", "Chromium", {0, 0, w, h});
  // The window is filled with 0 first, so any padding to the right and below the blitted
  // screenshot stays that value.
  desktop.Surface(window)->Fill(0);
  desktop.Surface(window)->Blit(screenshot, 0, 0);
  // The window is made the foreground window, so it is the one the scan's window finder sees.
  desktop.SetForegroundWindow(window);

  GameScreen screen;
  ScanAndAsk(screen, seed, report);
  return report;
}

// Scans until the game is located (one search phase per scan), reads what
// the scan found and asks the engine.
void ScanAndAsk(GameScreen& screen, std::optional<std::uint64_t> seed, ScanReport& report) {
  // `state` keeps the last ScanScreen answer. The loop always runs at least once, so the blank
  // state is always replaced.
  std::string state = kBlankScreenState;
  const TemplatePackReport& pack = InstalledTemplatePack();
  // `matched` is left empty here and filled once the scans and reads below are done.
  report.templates = {pack.folder, pack.replaced, pack.digitSamples, pack.problems, {}};
  {
    // The block keeps the match log to the scans and the score reads; it ends before the engine is
    // asked.
    TemplateMatchLog matches;
    // Example: a game found on the third scan leaves calls = 3. When it is never found, calls =
    // kMaxScans and located is false.
    for (int i = 0; i < kMaxScans; ++i) {
      ++report.calls;
      state = screen.ScanScreen();
      if (screen.IsAreaLocated()) break;
    }
    // The results numbers are read only when the state marks game over and the stat regions are
    // not all zero.
    if (state[kPosGameOver] == 'X' && !(StatRegions.score == Rect{0, 0, 0, 0})) {
      report.score = screen.ReadScore();
      report.tokensWon = screen.ReadTokensWon();
    }
    report.templates.matched.assign(matches.Matched().begin(), matches.Matched().end());
  }
  report.located = screen.IsAreaLocated();
  report.layoutKind = LayoutKind;
  report.origin = screen.GameOrigin;
  report.anchor = LastAnchor;
  report.state = state;
  report.positionRects = screen.PositionRects;
  report.spots = TableSpots;
  report.blockers = BlockerRects;
  report.pucks = PuckRects;
  report.readyPuck = ReadyPuckPos;
  report.launchZone = LaunchZone;

  Engine engine;
  // With no seed given, 1 is used, matching the --seed default in the usage text.
  engine.SetSeed(seed.value_or(1));
  // The call that starts a search answers with an empty list; once the
  // search has finished, the same state gets the move.
  report.actions = engine.Evaluate(state);
  if (report.actions.empty()) {
    engine.WaitForSearch();
    report.actions = engine.Evaluate(state);
  }
  report.hint = HintPoints.Get();
  report.shots = engine.AdmissibleShots();
}

namespace {

// Points are written as [x, y] and rects as [left, top, right, bottom]. JsonList relies on these
// overloads to turn each item of a container into JSON.
nlohmann::ordered_json Json(Point p) {
  return {p.x, p.y};
}
nlohmann::ordered_json Json(const Rect& r) {
  return {r.left, r.top, r.right, r.bottom};
}
nlohmann::ordered_json Json(const mainType& s) {
  return {{"value", s.value}, {"rect", Json(s.rect)}, {"centre", Json(s.center)}};
}
nlohmann::ordered_json Json(const Shot& s) {
  return {{"grab", Json(s.grab)}, {"release", Json(s.release)}, {"centre", Json(s.centre)}};
}
template <typename T>
nlohmann::ordered_json JsonList(const T& items) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& item : items)
    list.push_back(Json(item));
  return list;
}

}  // namespace

// ordered_json keeps keys in the order they are inserted, so the output always has the same
// layout.
std::string ToJson(const ScanReport& r) {
  nlohmann::ordered_json o;
  o["screenshot"] = {{"width", r.width}, {"height", r.height}, {"padded", r.padded}};
  o["scans"] = r.calls;
  o["located"] = r.located;
  o["layoutKind"] = r.layoutKind;
  o["gameOrigin"] = Json(r.origin);
  o["anchor"] = Json(r.anchor);
  o["screenState"] = r.state;
  o["positionRects"] = JsonList(r.positionRects);
  o["table"] = {{"spots", JsonList(r.spots)},
                {"blockers", JsonList(r.blockers)},
                {"pucks", JsonList(r.pucks)},
                {"readyPuck", Json(r.readyPuck)},
                {"launchZone", Json(r.launchZone)}};
  // Both results numbers are left out, not written as null, when they were not read.
  if (r.score) o["score"] = *r.score;
  if (r.tokensWon) o["tokensWon"] = *r.tokensWon;
  if (r.live) {
    char id[32];
    // The window id is written as a hex string. For example, 58720263 becomes "0x3800007".
    std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(r.live->window));
    const ScreenRect& w = r.live->rect;
    o["capture"] = {{"display", r.live->display},
                    {"window", id},
                    {"class", r.live->className},
                    {"title", r.live->title},
                    {"rect", {w.left, w.top, w.right, w.bottom}},
                    {"method", r.live->method}};
  }
  if (r.problem) {
    o["problem"] = {
        {"name", r.problem->name}, {"text", r.problem->text}, {"advice", r.problem->advice}};
  }
  const TemplatesUsed& t = r.templates;
  // An empty folder means the embedded pictures were used.
  o["templates"] = {{"folder", t.folder.empty() ? std::string("embedded") : t.folder},
                    {"replaced", t.replaced.size()},
                    {"replacedIds", t.replaced},
                    {"digitSamples", t.digitSamples},
                    {"problems", t.problems},
                    {"matched", t.matched}};
  // The three hint points are written in the order grab, release, aim.
  o["engine"] = {{"actions", r.actions},
                 {"grab", Json(r.hint[0])},
                 {"release", Json(r.hint[1])},
                 {"aim", Json(r.hint[2])},
                 {"admissibleShots", JsonList(r.shots)}};
  // The JSON is indented by two spaces and ends with a newline.
  return o.dump(2) + "\n";
}

}  // namespace corvane::tools
