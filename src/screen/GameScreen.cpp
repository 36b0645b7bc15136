// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Game area location: the target window, the anchor search by phases, the
// layout kind and the position rectangles.
#include "screen/GameScreen.h"

#include <algorithm>
#include <array>

#include "pixels/Capture.h"
#include "pixels/ColorCount.h"
#include "pixels/ScaledTemplate.h"
#include "pixels/TemplateSearch.h"
#include "pixels/Templates.h"
#include "screen/TemplateIds.h"
#include "screen/WindowFinder.h"

namespace corvane {

bool GameLocated = false;
int SearchPhase = 0;
Point LastAnchor{0, 0};
bool ZoomResetPending = false;
bool AnchorInLeftThird = false;

namespace {

// Memory of the previous LocateGame call.
struct PreviousCall {
  WindowId target = kNoWindow;
  ScreenRect rect{0, 0, 0, 0};
  bool first = true;
  std::uint32_t zoomResetTick = 0;
  // The zoom reset went out for this target, and was sent again once.
  bool zoomResetSent = false;
  bool zoomResetRetried = false;
};
PreviousCall previous;

constexpr std::uint32_t kZoomResetDelayMs = 3000;

// The layout kind of the first game-over form: its anchor bar must also pass
// the colour tests (KindFourColorTests).
constexpr int kGameOverKind = 4;
constexpr int kGameOverBarTolerance = 35;
constexpr int kAnchorTolerance = 25;

// How a layout kind is recognised: its anchor templates (the first one found
// in the search area counts), their tolerance, and the game origin's offset
// from the anchor.
struct LayoutAnchor {
  int kind;
  std::array<int, 3> templateIds;  // kNoTemplate after the last
  int tolerance;
  Point originOffset;
};

// The layout anchors in the order they are searched for. The table anchor
// lies left of and below the origin.
constexpr std::array<LayoutAnchor, 6> kLayoutAnchors{{
    {kGameOverKind, kGameOverBarTemplates, kGameOverBarTolerance, {0, 0}},
    {1, {kLobbyAnchorTemplate, kNoTemplate, kNoTemplate}, kAnchorTolerance, {0, 0}},
    {2, {kPracticeAnchorTemplate, kNoTemplate, kNoTemplate}, kAnchorTolerance, {0, 0}},
    {3, {kTableAnchorTemplate, kNoTemplate, kNoTemplate}, kAnchorTolerance, {74, -75}},
    {5, {kPlayAnchorTemplate, kNoTemplate, kNoTemplate}, kAnchorTolerance, {0, 0}},
    {6, {kYellowButtonTemplate, kYellowButtonHoverTemplate, kNoTemplate}, kAnchorTolerance, {0, 0}},
}};

Rect SearchRect(int phase, int W, int H) {
  switch (phase) {
    case 1:
      return {0, 0, W / 2, H / 2};
    case 2:
      return {W / 2, 0, W, H / 2};
    case 3:
      return {0, H / 2, W / 2, H};
    case 4:
      return {W / 2, H / 2, W, H};
    case 5:
      return {W / 2 - 30, 0, W / 2 + 30, H};
    case 6:
      return {0, H / 2 - 30, W, H / 2 + 30};
    default:
      return {LastAnchor.x - 25, LastAnchor.y - 25, LastAnchor.x + 25, LastAnchor.y + 25};
  }
}

// Follows the target window from call to call and returns its rectangle: a
// new size or a new window starts the search over, and a new window has its
// browser zoom reset once it is in the foreground, kZoomResetDelayMs after it
// was taken.
ScreenRect FollowTarget(Platform& platform, WindowId target) {
  const ScreenRect rect = platform.WindowRect(target).value_or(ScreenRect{});
  if (rect.Width() != previous.rect.Width() || rect.Height() != previous.rect.Height()) {
    GameLocated = false;
  }
  previous.rect = rect;
  if (previous.first) {
    previous.first = false;
    previous.zoomResetTick = platform.TickCount();
  }
  if (target != previous.target) {
    GameLocated = false;
    ZoomResetPending = true;
    previous.zoomResetTick = platform.TickCount();
    previous.zoomResetSent = false;
    previous.zoomResetRetried = false;
  }
  if (ZoomResetPending && platform.ForegroundWindow() == target &&
      platform.TickCount() - previous.zoomResetTick >= kZoomResetDelayMs) {
    ZoomResetPending = false;
    previous.zoomResetSent = true;
    ResetBrowserZoom(target);
  }
  previous.target = target;
  return rect;
}

// Moves SearchPhase on (1 to 6 in turn; 7, around the last anchor, while the
// game stays located) and returns the phase's part of a W x H window.
Rect NextSearchArea(int W, int H) {
  ++SearchPhase;
  if (SearchPhase >= 7) SearchPhase = 1;
  if (GameLocated) SearchPhase = 7;
  return SearchRect(SearchPhase, W, H);
}

}  // namespace

bool RetryZoomReset() {
  if (ZoomResetPending || !previous.zoomResetSent || previous.zoomResetRetried) return false;
  previous.zoomResetRetried = true;
  ZoomResetPending = true;
  // Due at once: the delay was waited the first time.
  previous.zoomResetTick = ThePlatform().TickCount() - kZoomResetDelayMs;
  return true;
}

bool ZoomResetWaitsForFront() {
  const Platform& platform = ThePlatform();
  return ZoomResetPending && previous.target != kNoWindow && IsBrowserWindow(previous.target) &&
         platform.ForegroundWindow() != previous.target &&
         platform.TickCount() - previous.zoomResetTick >= kZoomResetDelayMs;
}

Rect GamePictureRect(Point o, int kind, Point anchor) {
  // The anchor itself, and the rectangles the scan reads for the layout.
  Rect r{anchor.x - 12, anchor.y - 12, anchor.x + 12, anchor.y + 12};
  auto add = [&r](const Rect& more) {
    r = {std::min(r.left, more.left), std::min(r.top, more.top), std::max(r.right, more.right),
         std::max(r.bottom, more.bottom)};
  };
  const Rect board{o.x + 53, o.y - 56, o.x + 340, o.y + 331};
  const Rect launch{o.x + 52, o.y + 331, o.x + 338, o.y + 387};
  const Rect markers{o.x + 48, o.y + 20, o.x + 351, o.y + 348};
  const Rect gameOverBar{o.x - 82, o.y - 66, o.x + 216, o.y + 86};
  const Rect resultsPanel{o.x + 43, o.y - 5, o.x + 300, o.y + 151};
  switch (kind) {
    case 3:
      add(board);
      add(launch);
      add(markers);
      add(gameOverBar);
      break;
    case 2:
      add(board);
      add(launch);
      add(markers);
      break;
    case 1:
      add({o.x + 90, o.y + 117, o.x + 310, o.y + 209});
      break;
    case 4:
      add(gameOverBar);
      add(resultsPanel);
      break;
    case 5:
      add({o.x + 1, o.y - 13, o.x + 76, o.y + 14});
      break;
    case 6:
      add({o.x - 24, o.y - 21, o.x + 96, o.y + 24});
      break;
    default:
      break;
  }
  return r;
}

void ResetGameLocation() {
  GameLocated = false;
  SearchPhase = 0;
  LastAnchor = {0, 0};
  ZoomResetPending = false;
  AnchorInLeftThird = false;
  previous = PreviousCall{};
}

GameScreen::GameScreen() = default;

GameScreen::~GameScreen() {
  WindowSnapshot = Bitmap();
}

bool GameScreen::IsAreaLocated() const {
  return target_ != kNoWindow && GameOrigin.x != 0 && GameOrigin.y != 0;
}

bool GameScreen::IsGameForeground() const {
  return IsAreaLocated() && ThePlatform().ForegroundWindow() == target_;
}

void GameScreen::BringGameToFront() {
  ThePlatform().SetForegroundWindow(target_);
}

bool GameScreen::FindFirstTemplate(std::span<const int> ids, const Rect& area, Point& out) const {
  for (int id : ids) {
    if (id == kNoTemplate) break;
    if (FindResourceTemplate(target_, id, out, area.left, area.top, area.right, area.bottom)) {
      return true;
    }
  }
  return false;
}

// The kind-4 anchor (and the first game-over form) is an orange bar with a
// dark strip to its right and orange above or below it.
bool GameScreen::KindFourColorTests(Point a) {
  const bool dark = CountColorInRect(target_, MakeColorRef(33, 33, 33), a.x + 35, a.y - 8,
                                     a.x + 140, a.y + 10, 5) >= 50 ||
                    CountColorInRect(target_, MakeColorRef(0, 0, 0), a.x + 35, a.y - 8, a.x + 140,
                                     a.y + 10, 5) >= 50;
  if (!dark) return false;
  const ColorRef orange = MakeColorRef(255, 150, 0);
  return CountColorInRect(target_, orange, a.x + 20, a.y + 12, a.x + 30, a.y + 28,
                          MatchTolerance) >= 10 ||
         CountColorInRect(target_, orange, a.x + 20, a.y - 23, a.x + 30, a.y - 7, MatchTolerance) >=
             10;
}

bool GameScreen::LocateGame() {
  LayoutKind = 0;
  // No capture while the user or the program drags.
  if (MouseButtonHeld(false)) return GameLocated;

  target_ = FindTargetWindow(GameOrigin);
  if (target_ != browser_) gameInWindow_.reset();
  browser_ = target_;
  if (target_ == kNoWindow) {
    GameLocated = false;
    GameOrigin = {0, 0};
    return false;
  }

  const ScreenRect rect = FollowTarget(ThePlatform(), target_);
  const Rect area = NextSearchArea(rect.Width(), rect.Height());
  SnapshotWindow(target_, WindowSnapshot);
  AnchorInLeftThird = false;

  const LayoutMatch layout = FindLayout(area);
  if (layout.kind == 0) {
    GameOrigin = {0, 0};
    GameLocated = false;
    return false;
  }
  if (layout.kind == kGameOverKind && LastAnchor.x < rect.Width() / 3) AnchorInLeftThird = true;

  GameOrigin = layout.origin;
  ResetPositionRects();
  LayoutKind = layout.kind;
  GameLocated = true;
  gameInWindow_ = GamePictureRect(GameOrigin, layout.kind, LastAnchor);
  return true;
}

std::optional<ScreenRect> GameScreen::GamePictureOnScreen() const {
  if (!gameInWindow_ || browser_ == kNoWindow) return std::nullopt;
  const auto rect = ThePlatform().WindowRect(browser_);
  if (!rect) return std::nullopt;
  const Rect& p = *gameInWindow_;
  return ScreenRect{rect->left + p.left, rect->top + p.top, rect->left + p.right + 1,
                    rect->top + p.bottom + 1};
}

double GameScreen::FindScaledAnchor() {
  // Browser zoom steps and the usual display scales above 100 %.
  static constexpr std::array<double, 5> kScales{1.1, 1.25, 1.5, 1.75, 2.0};
  static constexpr std::array<int, 6> kAnchors{kGameOverBarTemplates[0], kLobbyAnchorTemplate,
                                               kPracticeAnchorTemplate,  kTableAnchorTemplate,
                                               kPlayAnchorTemplate,      kYellowButtonTemplate};
  constexpr int kTolerance = 40;
  if (browser_ == kNoWindow || target_ != browser_ || WindowSnapshot.IsNull()) return 0.0;
  const double scale = kScales[nextScale_];
  nextScale_ = (nextScale_ + 1) % kScales.size();
  for (int id : kAnchors) {
    const Bitmap* anchor = LoadTemplate(id);
    if (anchor == nullptr) continue;
    Point found;
    if (FindScaledTemplate(WindowSnapshot, ScaleBitmap(*anchor, scale), kTolerance, found)) {
      return scale;
    }
  }
  return 0.0;
}

// The first layout anchor in the table's order whose template shows in
// `area`; sets LastAnchor to the match.
GameScreen::LayoutMatch GameScreen::FindLayout(const Rect& area) {
  for (const LayoutAnchor& anchor : kLayoutAnchors) {
    // The colour tests count with the anchor's tolerance too.
    ToleranceScope tolerance(anchor.tolerance);
    if (!FindFirstTemplate(anchor.templateIds, area, LastAnchor)) continue;
    if (anchor.kind == kGameOverKind && !KindFourColorTests(LastAnchor)) continue;
    return {anchor.kind,
            {LastAnchor.x + anchor.originOffset.x, LastAnchor.y + anchor.originOffset.y}};
  }
  return {};
}

void GameScreen::ResetPositionRects() {
  PositionRects.fill(Rect{0, 10, 0, 10});
  const int ox = GameOrigin.x;
  const int oy = GameOrigin.y;
  PositionRects[0] = {ox + 1, oy - 13, ox + 76, oy + 14};
  PositionRects[1] = {ox + 90, oy + 117, ox + 310, oy + 209};
  PositionRects[2] = {ox + 100, oy + 138, ox + 212, oy + 179};
  PositionRects[3] = {ox + 38, oy + 120, ox + 287, oy + 163};
  PositionRects[4] = {ox + 38, oy + 120, ox + 287, oy + 163};
  PositionRects[5] = {ox + 83, oy + 65, ox + 263, oy + 108};
  PositionRects[6] = {ox + 83, oy + 65, ox + 263, oy + 108};
  PositionRects[7] = {ox + 178, oy + 87, ox + 228, oy + 120};
  PositionRects[8] = {ox + 137, oy + 87, ox + 185, oy + 119};
  PositionRects[9] = {ox + 48, oy + 20, ox + 351, oy + 335};
  PositionRects[10] = {ox + 98, oy + 132, ox + 198, oy + 170};
  PositionRects[11] = {ox + 9, oy + 69, ox + 188, oy + 104};
  PositionRects[12] = {ox + 111, oy + 193, ox + 335, oy + 348};
  PositionRects[13] = {ox - 24, oy - 21, ox + 96, oy + 24};
  PositionRects[14] = {ox - 53, oy - 60, ox + 227, oy + 66};
  PositionRects[16] = {ox + 52, oy + 331, ox + 338, oy + 387};
  LaunchZone = PositionRects[16];
}

}  // namespace corvane
