// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/ControllerFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "input/MoveExecution.h"
#include "recog/GlyphTable.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane::testing {

namespace {

// Anchor positions are in browser-window coordinates; the button rectangles and click areas below
// are all offsets from these points.
constexpr Point kLobbyAnchor{200, 150};
constexpr Point kLobbyButton{350, 310};
constexpr Point kLeftBar{200, 150};   // left third of the 800 wide window
constexpr Point kRightBar{300, 150};  // beyond it
constexpr Point kTableAnchor{200, 250};
// Works out to (274, 175), the corner from which the table is painted.
constexpr Point kTableOrigin{kTableAnchor.x + 74, kTableAnchor.y - 75};
constexpr Point kScoreMarker{374, 245};  // inside the form's search area
const Pixel kDigitInk = MakePixel(39, 33, 33);

// Draws a number in the recogniser's 13-row digits, bottoms aligned, two
// empty columns apart.
void DrawNumber(Bitmap& surface, int value, int x, int y) {
  for (char c : std::to_string(value)) {
    const GlyphSample* sample = nullptr;
    // Looks only through the first 23 glyph samples for the character.
    for (int i = 0; i <= 22 && !sample; ++i) {
      if (kGlyphSamples[i].character == c) sample = &kGlyphSamples[i];
    }
    // A character with no sample, such as a minus sign, is skipped and does not advance x.
    if (!sample) continue;
    // Finds the leftmost and rightmost inked columns over all rows, so any blank padding in the
    // sample is not drawn and does not widen the spacing.
    int first = sample->width, last = -1;
    for (int r = 0; r < sample->rowCount; ++r) {
      const std::string_view row = sample->rows[r];
      for (int col = 0; col < static_cast<int>(row.size()); ++col) {
        if (row[col] == '#') {
          first = std::min(first, col);
          last = std::max(last, col);
        }
      }
    }
    // Aligns bottoms: a 10-row sample drawn at y = 339 starts at row 342 and ends at row 351, the
    // same row as a 13-row one.
    const int top = y + 13 - sample->rowCount;
    for (int r = 0; r < sample->rowCount; ++r) {
      for (int col = first; col <= last; ++col) {
        if (sample->rows[r][col] == '#') surface.Set(x + col - first, top + r, kDigitInk);
      }
    }
    // Advances by the inked width plus three: with ink in columns 1 to 6, the digit fills x to x+5
    // and the next starts at x+8, leaving x+6 and x+7 empty.
    x += last - first + 3;
  }
}

// Draws template 998 centred on the anchor, then two filled rectangles placed relative to it.
void DrawGameOverBar(const SyntheticTemplates& t, Bitmap& s, Point a) {
  t.DrawCentred(s, 998, a.x, a.y);
  s.FillRect(a.x + 40, a.y - 5, 80, 10, MakePixel(33, 33, 33));
  s.FillRect(a.x + 20, a.y + 14, 11, 10, MakePixel(255, 150, 0));
}

}  // namespace

void FakeGame::Paint(Bitmap& s) {
  // The scene, score, tokens and surface width are kept, so a resized surface is repainted even
  // when the scene has not changed.
  const Painted now{scene, score, tokens, s.Width()};
  if (painted_ == now) return;
  painted_ = now;
  // Clears the whole surface to white first, so kBlank shows an empty window.
  s.Fill(0xFFFFFF);
  switch (scene) {
    case Scene::kBlank:
      break;
    case Scene::kIdle:
      templates_.DrawCentred(s, 994, kLobbyAnchor.x, kLobbyAnchor.y);
      break;
    case Scene::kLobby:
      templates_.DrawCentred(s, 994, kLobbyAnchor.x, kLobbyAnchor.y);
      templates_.DrawCentred(s, 995, kLobbyButton.x, kLobbyButton.y);
      break;
    case Scene::kGameOverLeft:
      DrawGameOverBar(templates_, s, kLeftBar);
      break;
    case Scene::kGameOverRight:
      DrawGameOverBar(templates_, s, kRightBar);
      break;
    case Scene::kTable:
      PaintKind3Table(s, kTableOrigin, table_);
      templates_.DrawCentred(s, 157, kTableAnchor.x, kTableAnchor.y);
      templates_.DrawCentred(s, 178, kTableOrigin.x + 195, kTableOrigin.y + 359);
      break;
    case Scene::kFinalScore: {
      templates_.DrawCentred(s, 157, kTableAnchor.x, kTableAnchor.y);
      templates_.DrawCentred(s, 211, kScoreMarker.x, kScoreMarker.y);
      DrawNumber(s, score, kScoreMarker.x + 138, kScoreMarker.y + 94);
      DrawNumber(s, tokens, kScoreMarker.x + 149, kScoreMarker.y + 178);
      break;
    }
  }
}

// Rectangles are left, top, right, bottom and are tested half-open by OnMouse; kLobby gives {330,
// 297, 451, 322}.
Rect FakeGame::ButtonRect(Scene scene) {
  switch (scene) {
    case Scene::kLobby:
      return {kLobbyButton.x - 20, kLobbyButton.y - 13, kLobbyButton.x + 101, kLobbyButton.y + 12};
    case Scene::kGameOverLeft:
      return {kLeftBar.x + 30, kLeftBar.y - 12, kLeftBar.x + 152, kLeftBar.y + 15};
    case Scene::kGameOverRight:
      return {kRightBar.x + 30, kRightBar.y - 12, kRightBar.x + 152, kRightBar.y + 15};
    case Scene::kFinalScore:
      return {kScoreMarker.x + 74, kScoreMarker.y + 219, kScoreMarker.x + 171,
              kScoreMarker.y + 251};
    default:
      // Here left equals right, so no x can fall inside and scenes without a button ignore every
      // click.
      return {0, 0, 0, 0};
  }
}

void FakeGame::OnMouse(WindowId, const VirtualMouseEvent& e) {
  if (scene == Scene::kTable) {
    // Any number of primary downs may come in; only the last one is kept.
    if (e.kind == VirtualMouseEvent::Kind::kDown && e.primary) pressedAt_ = {e.x, e.y};
    // A pressedAt_ of -1 means no press is pending, so a release without an earlier press records
    // no shot.
    if (e.kind == VirtualMouseEvent::Kind::kUp && e.primary && pressedAt_.x >= 0) {
      shots.emplace_back(pressedAt_, Point{e.x, e.y});
      pressedAt_ = {-1, -1};
      if (auto it = next.find(scene); it != next.end()) scene = it->second;
    }
    return;
  }
  // Off the table, only a primary press inside the button counts; releases are ignored.
  if (e.kind != VirtualMouseEvent::Kind::kDown || !e.primary) return;
  const Rect r = ButtonRect(scene);
  if (e.x < r.left || e.x >= r.right || e.y < r.top || e.y >= r.bottom) return;
  ++clicks;
  if (auto it = next.find(scene); it != next.end()) scene = it->second;
}

void PromptWindow::OnMouse(WindowId self, const VirtualMouseEvent& e) {
  if (e.kind != VirtualMouseEvent::Kind::kDown || !e.primary) return;
  if (e.x < button_.left || e.x >= button_.right || e.y < button_.top || e.y >= button_.bottom)
    return;
  ++clicks;
  // The prompt closes on the first click inside its button.
  desktop_.DestroyWindow(self);
}

ControllerTest::ControllerTest() : scope_(desktop_) {
  desktop_.SetForegroundWindow(browser_);
  desktop_.MoveCursor({900, 700});
  desktop_.SetLocalTime({2026, 12, 12, 22, 0, 0, 0});

  // Before each timer fires, waits for a running search to end, unless searches are held.
  host_.SetBeforeFire([this] {
    if (!holdSearch_) engine_.WaitForSearch();
  });
  // The search thread spins at its start until searchReleased_ is set again.
  engine_.SetSearchStartHook([this] {
    while (!searchReleased_.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  controller_.Start();
}

ControllerTest::~ControllerTest() {
  // Releases first, because waiting on a held search would never return.
  ReleaseSearches();
  engine_.WaitForSearch();
}

int ControllerTest::Presses() const {
  return static_cast<int>(std::count_if(
      desktop_.Events().begin(), desktop_.Events().end(),
      [](const DesktopEvent& e) { return e.kind == DesktopEvent::Kind::kButtonDown; }));
}

WindowId ControllerTest::OpenPlayAgainWindow() {
  const WindowId w =
      desktop_.AddWindow("Play Again?", "Chromium", {300, 300, 700, 600}, &playAgain_);
  // Centres template 209 at (60, 86), the centre of playAgain_'s click area.
  templates_.DrawCentred(*desktop_.Surface(w), 209, 60, 86);
  return w;
}

void ControllerTest::HoldSearches() {
  // Once searchReleased_ is false, holdSearch_ keeps the before-fire hook from waiting on a search
  // that cannot end.
  holdSearch_ = true;
  searchReleased_ = false;
}

void ControllerTest::ReleaseSearches() {
  searchReleased_ = true;
  holdSearch_ = false;
}

}  // namespace corvane::testing
