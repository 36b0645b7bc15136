// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Why the game cannot be read or played, from the evidence alone; and where
// the program's window goes when it lies on the game.
#include <gtest/gtest.h>

#include <optional>

#include "screen/GameDiagnosis.h"
#include "screen/Placement.h"

namespace corvane {
namespace {

// The browser lies inside the screen and the game inside the browser; each case below moves one of
// these three or puts a window over them.
constexpr ScreenRect kScreen{0, 0, 1280, 800};
constexpr ScreenRect kBrowser{40, 30, 840, 670};
constexpr ScreenRect kGame{120, 70, 560, 540};

// A browser window on screen with its game located, nothing on it.
GameEvidence Playable() {
  GameEvidence e;
  e.browserSeen = true;
  e.hasTarget = true;
  e.targetIsBrowser = true;
  e.located = true;
  e.screen = kScreen;
  e.target = kBrowser;
  e.game = kGame;
  // Corvane's own window is 227 x 328, the size used in the placement cases, and starts at x 1000,
  // right of the browser's right edge 840, so it covers neither browser nor game.
  e.own = ScreenRect{1000, 100, 1227, 428};
  // 96 dpi is the unscaled desktop; the 200 % case uses 192.
  e.scalingDpi = 96;
  return e;
}

// What a backend that sees only the window the user shared can do.
constexpr PlatformAbilities kSharedWindowOnly{
    .seesAllWindows = false, .raisesWindows = false, .seesUserInput = false};

// The same window with its game not found (never seen there).
GameEvidence Lost() {
  GameEvidence e = Playable();
  e.located = false;
  e.game.reset();
  return e;
}

// name only labels the failing case through SCOPED_TRACE.
struct DiagnosisCase {
  const char* name;
  GameEvidence evidence;
  GameProblem expected;
};

// The evidence is taken by value, so Playable() and Lost() stay unchanged and each case gets its
// own copy with one change applied.
template <class F>
GameEvidence With(GameEvidence e, F change) {
  change(e);
  return e;
}

TEST(GameDiagnosis, EachSituationGivesItsReason) {
  const DiagnosisCase cases[] = {
      {"playable", Playable(), GameProblem::kNone},
      {"lost without evidence", Lost(), GameProblem::kNone},
      {"no window at all",
       With(Lost(),
            [](auto& e) {
              // With no window at all on X11 the reason is kNoBrowser; the next case, the same
              // evidence with waylandSession set, gives kWaylandBrowser instead.
              e.hasTarget = false;
              e.target.reset();
              e.browserSeen = false;
            }),
       GameProblem::kNoBrowser},
      {"no window, Wayland session",
       With(Lost(),
            [](auto& e) {
              e.hasTarget = false;
              e.target.reset();
              e.browserSeen = false;
              e.waylandSession = true;
            }),
       GameProblem::kWaylandBrowser},
      {"only a terminal, Wayland session",
       With(Lost(),
            [](auto& e) {
              // A window that is not a browser counts as covering only while a browser was seen:
              // with browserSeen cleared it gives kWaylandBrowser under Wayland and kNone on X11,
              // with browserSeen left true it gives kCovered.
              e.targetIsBrowser = false;
              e.browserSeen = false;
              e.waylandSession = true;
            }),
       GameProblem::kWaylandBrowser},
      {"only an unknown program, X11",
       With(Lost(),
            [](auto& e) {
              e.targetIsBrowser = false;
              e.browserSeen = false;
            }),
       GameProblem::kNone},
      {"a large window in front of the browser",
       With(Lost(), [](auto& e) { e.targetIsBrowser = false; }), GameProblem::kCovered},
      {"zoom reset waits", With(Lost(), [](auto& e) { e.zoomResetWaits = true; }),
       GameProblem::kZoomResetWaits},
      {"zoom reset waits before scaling",
       With(Lost(),
            [](auto& e) {
              // Both set: the waiting zoom reset is reported, while the scaled anchor alone gives
              // kScaled.
              e.zoomResetWaits = true;
              e.anchorScale = 1.25;
            }),
       GameProblem::kZoomResetWaits},
      {"anchor found at 1.25", With(Lost(), [](auto& e) { e.anchorScale = 1.25; }),
       GameProblem::kScaled},
      {"desktop at 200 %", With(Lost(), [](auto& e) { e.scalingDpi = 192; }), GameProblem::kScaled},
      {"desktop at 200 % but the game is read",
       With(Playable(), [](auto& e) { e.scalingDpi = 192; }), GameProblem::kNone},
      {"window hangs 10 px over the edge (shadow)",
       With(Lost(),
            [](auto& e) {
              // An overhang of 10 px, to x -10, is not reported; 300 px, in the next case, is
              // kOffScreen.
              e.target = ScreenRect{-10, 30, 790, 670};
            }),
       GameProblem::kNone},
      {"window left part off-screen",
       With(Lost(),
            [](auto& e) {
              e.target = ScreenRect{-300, 30, 500, 670};
            }),
       GameProblem::kOffScreen},
      {"located game, right part off-screen",
       With(Playable(),
            [](auto& e) {
              // The game's right edge 1440 passes the screen's 1280, so a located game is checked
              // against the screen as well as its window.
              e.game = ScreenRect{1000, 70, 1440, 540};
            }),
       GameProblem::kOffScreen},
      {"located game, one pixel off-screen",
       With(Playable(),
            [](auto& e) {
              // Bottom 801 against the screen's 800: one pixel past the edge is enough for the
              // game, unlike the 10 px allowed for the window.
              e.game = ScreenRect{120, 70, 560, 801};
            }),
       GameProblem::kOffScreen},
      {"located game, a window on a corner",
       With(Playable(),
            [](auto& e) {
              // Overlaps the game's lower right corner, which ends at (560, 540), by 60 x 40 px,
              // and that already counts as covering a located game.
              e.above = {ScreenRect{500, 500, 700, 700}};
            }),
       GameProblem::kCovered},
      {"located game, a window beside it",
       With(Playable(),
            [](auto& e) {
              // Starts at x 600, past the game's right edge 560, so nothing of the game is
              // covered.
              e.above = {ScreenRect{600, 100, 800, 300}};
            }),
       GameProblem::kNone},
      {"lost game, a window over a tenth of the browser",
       With(Lost(),
            [](auto& e) {
              // 260 x 200 = 52,000 px, about a tenth of the 800 x 640 = 512,000 px browser; with
              // the game lost this is not reported.
              e.above = {ScreenRect{40, 30, 300, 230}};
            }),
       GameProblem::kNone},
      {"lost game, a window over half the browser",
       With(Lost(),
            [](auto& e) {
              // 800 x 320 = 256,000 px is half the browser's area, enough for kCovered while the
              // game is lost.
              e.above = {ScreenRect{40, 30, 840, 350}};
            }),
       GameProblem::kCovered},
      {"located game under Corvane",
       With(Playable(),
            [](auto& e) {
              // Corvane's own window has its own reason, kCoveredByCorvane, both over a located
              // game and, in the next case, over the browser of a lost one.
              e.own = ScreenRect{400, 300, 627, 628};
            }),
       GameProblem::kCoveredByCorvane},
      {"lost game, Corvane on the browser",
       With(Lost(),
            [](auto& e) {
              e.own = ScreenRect{700, 300, 927, 628};
            }),
       GameProblem::kCoveredByCorvane},
      {"off-screen before covered",
       With(Playable(),
            [](auto& e) {
              // Both off-screen and covered: kOffScreen is the one reported.
              e.game = ScreenRect{1000, 70, 1440, 540};
              e.above = {ScreenRect{1000, 70, 1100, 170}};
            }),
       GameProblem::kOffScreen},
      {"shared window, playable",
       With(Playable(), [](auto& e) { e.abilities = kSharedWindowOnly; }),
       GameProblem::kSharedOnly},
      {"shared window gone",
       With(Lost(),
            [](auto& e) {
              // With a backend that sees only the shared window, a vanished target gives
              // kSharingEnded instead of the kWaylandBrowser of the plain Wayland case.
              e.abilities = kSharedWindowOnly;
              e.waylandSession = true;
              e.hasTarget = false;
              e.target.reset();
              e.browserSeen = false;
            }),
       GameProblem::kSharingEnded},
      {"shared window, lost without evidence",
       With(Lost(), [](auto& e) { e.abilities = kSharedWindowOnly; }), GameProblem::kSharedOnly},
      {"shared window, off-screen comes first",
       With(Playable(),
            [](auto& e) {
              // kSharedOnly is reported even for a playable game, yet an off-screen game still
              // comes first.
              e.abilities = kSharedWindowOnly;
              e.game = ScreenRect{1000, 70, 1440, 540};
            }),
       GameProblem::kOffScreen},
  };
  for (const DiagnosisCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DiagnoseGame(c.evidence), c.expected);
  }
}

TEST(GameDiagnosis, TheStatusLineKeepsItsTextAndAddsTheReason) {
  // kNone leaves the status text as it is; any other reason is appended after " - ", and the
  // text's own case is kept.
  EXPECT_EQ(WithReason("Game Not Found", GameProblem::kNone), "Game Not Found");
  EXPECT_EQ(WithReason("Game Not Found", GameProblem::kNoBrowser),
            "Game Not Found - no browser window");
  EXPECT_EQ(WithReason("Searching for game area", GameProblem::kScaled),
            "Searching for game area - set the browser zoom and display scaling to 100 %");
  EXPECT_EQ(WithReason("searching for game area", GameProblem::kZoomResetWaits),
            "searching for game area - click the game's window once");
  // Every reason but kNone needs both a short text and an advice for the status line.
  for (GameProblem p :
       {GameProblem::kNoBrowser, GameProblem::kWaylandBrowser, GameProblem::kScaled,
        GameProblem::kZoomResetWaits, GameProblem::kOffScreen, GameProblem::kCovered,
        GameProblem::kCoveredByCorvane, GameProblem::kSharingEnded, GameProblem::kSharedOnly}) {
    EXPECT_STRNE(ProblemText(p), "");
    EXPECT_STRNE(ProblemAdvice(p), "");
  }
  // The Wayland advice names the browser switch that runs it under X11.
  EXPECT_NE(std::string(ProblemAdvice(GameProblem::kWaylandBrowser)).find("--ozone-platform=x11"),
            std::string::npos);
}

// own is the window to move, avoid the rectangle it must not overlap and screen the area it must
// stay in; an empty expected means no place is found.
struct PlacementCase {
  const char* name;
  ScreenRect own;
  ScreenRect avoid;
  ScreenRect screen;
  std::optional<ScreenPoint> expected;
};

// Each move leaves an 8 px gap: right of a game ending at 540 gives x 548, left of one starting at
// 600 gives 600 - 8 - 227 = 365, below one ending at 400 gives y 408, above one starting at 400
// gives 400 - 8 - 328 = 64.
TEST(Placement, TheWindowGoesToTheNearestSideWithRoom) {
  // A 227 x 328 window; the game 440 x 470.
  const PlacementCase cases[] = {
      {"room on the right, nearest",
       {500, 100, 727, 428},
       {100, 50, 540, 520},
       {0, 0, 1280, 800},
       ScreenPoint{548, 100}},
      {"room on the left, nearest",
       {700, 100, 927, 428},
       {600, 50, 1040, 520},
       {0, 0, 1280, 800},
       ScreenPoint{365, 100}},
      {"no room at the sides: below",
       {300, 200, 527, 528},
       {100, 0, 1180, 400},
       {0, 0, 1280, 800},
       ScreenPoint{300, 408}},
      {"no room at the sides or below: above",
       {300, 500, 527, 828},
       {100, 400, 1180, 800},
       {0, 0, 1280, 800},
       ScreenPoint{300, 64}},
      {"no room anywhere",
       {300, 200, 527, 528},
       {100, 50, 1180, 700},
       {0, 0, 1280, 800},
       std::nullopt},
      {"equal moves: right before left",
       {520, 100, 747, 428},
       {400, 50, 867, 520},
       {0, 0, 1280, 800},
       ScreenPoint{875, 100}},
      {"equal moves: below before above",
       {400, 300, 627, 628},
       {0, 236, 1280, 692},
       {0, 0, 1280, 1100},
       ScreenPoint{400, 700}},
      {"kept coordinate pulled onto the screen",
       {500, 700, 727, 1028},
       {100, 50, 540, 520},
       {0, 0, 1280, 800},
       ScreenPoint{548, 472}},
      {"a window larger than the screen",
       {0, 0, 2000, 300},
       {100, 50, 540, 520},
       {0, 0, 1280, 800},
       std::nullopt},
      {"a screen not at the origin",
       {1400, 100, 1627, 428},
       {1300, 50, 1740, 520},
       {1280, 0, 2560, 800},
       ScreenPoint{1748, 100}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // On a tie right beats left: from x 520 the right place 867 + 8 = 875 and the left place 400 -
    // 8 - 227 = 165 are both 355 px away; the unmoved coordinate is pulled onto the screen, so y
    // 700 becomes 800 - 328 = 472.
    const auto place = PlaceBeside(c.own, c.avoid, c.screen);
    // Presence is asserted first, so a missing place never reaches the dereferences below.
    ASSERT_EQ(place.has_value(), c.expected.has_value());
    if (!place) continue;
    EXPECT_EQ(*place, *c.expected);
    // The placed window keeps the size of own; whatever the position, it must not touch the
    // rectangle to avoid.
    const ScreenRect placed{place->x, place->y, place->x + c.own.Width(),
                            place->y + c.own.Height()};
    EXPECT_FALSE(Overlaps(placed, c.avoid));
  }
}

}  // namespace
}  // namespace corvane
