// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/TemplatePlaces.h"

#include <algorithm>
#include <array>

namespace corvane {
namespace {

using S = TemplateScreen;
using K = PlaceKind;

// A picture of w × h pixels whose top-left corner is (x, y).
constexpr Rect At(int x, int y, int w, int h) {
  return {x, y, x + w - 1, y + h - 1};
}

// The area the table reader searches for walls and bumpers, and with the
// launch zone below it, where pucks lie (the waiting puck included).
constexpr Rect kTableArea{53, -56, 340, 331};
constexpr Rect kPuckArea{52, -56, 340, 387};
constexpr Rect kLaunchZone{52, 331, 338, 387};

// The results marker, and the statistic readers' regions beside its centre.
constexpr Rect kResultsMarker = At(55, 6, 11, 9);
constexpr Point kResultsMarkerCentre{kResultsMarker.left + 5, kResultsMarker.top + 4};

constexpr TemplatePlace Fixed(int id, S screen, Rect r) {
  return {id, screen, K::kFixed, r};
}
constexpr TemplatePlace Shown(int id, S screen, Rect r) {
  return {id, screen, K::kWhenShown, r};
}
constexpr TemplatePlace Found(int id, S screen, Rect area) {
  return {id, screen, K::kFound, area};
}

constexpr std::array kPlaces{
    // Lobby: its anchor on the origin; the yellow lobby button in position 1's area.
    Fixed(994, S::kLobby, At(-11, -11, 23, 23)),
    Fixed(995, S::kLobby, At(114, 146, 33, 28)),
    // Practice table: its anchor on the origin, the GO and OK markers in
    // positions 12 and 9's areas, the waiting puck in the launch zone.
    Fixed(177, S::kPractice, At(-7, -8, 14, 16)),
    Shown(176, S::kPractice, At(194, 330, 13, 10)),
    Shown(212, S::kPractice, At(264, 315, 12, 6)),
    Found(178, S::kPractice, kLaunchZone),
    Found(214, S::kPractice, kLaunchZone),
    // Table: its anchor left of and below the origin.
    Fixed(157, S::kTable, At(-79, 69, 11, 13)),
    Shown(176, S::kTable, At(194, 330, 13, 10)),
    Shown(212, S::kTable, At(264, 315, 12, 6)),
    Found(178, S::kTable, kLaunchZone),
    Found(214, S::kTable, kLaunchZone),
    // Walls and the bumper, in the table reader's order.
    Found(187, S::kTable, kTableArea),
    Found(188, S::kTable, kTableArea),
    Found(201, S::kTable, kTableArea),
    Found(206, S::kTable, kTableArea),
    Found(223, S::kTable, kTableArea),
    Found(207, S::kTable, kTableArea),
    Found(196, S::kTable, kTableArea),
    Found(197, S::kTable, kTableArea),
    Found(208, S::kTable, kTableArea),
    Found(202, S::kTable, kTableArea),
    Found(224, S::kTable, kTableArea),
    Found(203, S::kTable, kTableArea),
    Found(205, S::kTable, kTableArea),
    Found(204, S::kTable, kTableArea),
    Found(213, S::kTable, kTableArea),
    Found(189, S::kTable, kTableArea),
    Found(190, S::kTable, kTableArea),
    Found(191, S::kTable, kTableArea),
    Found(194, S::kTable, kTableArea),
    Found(199, S::kTable, kTableArea),
    Found(219, S::kTable, kTableArea),
    Found(200, S::kTable, kTableArea),
    // Pieces of the blue and the red puck faces.
    Found(179, S::kTable, kPuckArea),
    Found(180, S::kTable, kPuckArea),
    Found(181, S::kTable, kPuckArea),
    Found(185, S::kTable, kPuckArea),
    Found(184, S::kTable, kPuckArea),
    Found(192, S::kTable, kPuckArea),
    Found(182, S::kTable, kPuckArea),
    Found(183, S::kTable, kPuckArea),
    Found(186, S::kTable, kPuckArea),
    Found(193, S::kTable, kPuckArea),
    // The results panel over the table: its marker in the game-over
    // detector's second area.
    Shown(211, S::kResultsPanel, kResultsMarker),
    // The game-over bar beside its button over the table, in its three looks,
    // inside the game-over detector's first area.
    Shown(998, S::kGameOverButton, At(-43, 9, 7, 23)),
    Shown(997, S::kGameOverButton, At(-43, 8, 6, 25)),
    Shown(996, S::kGameOverButton, At(-43, 8, 7, 25)),
    // The game-over screen: the bar is its anchor, on the origin.
    Shown(998, S::kGameOver, At(-3, -11, 7, 23)),
    Shown(997, S::kGameOver, At(-3, -12, 6, 25)),
    Shown(996, S::kGameOver, At(-3, -12, 7, 25)),
    // Title screen: its anchor on the origin, the PLAY button in position 0's area.
    Fixed(171, S::kTitle, At(-5, -10, 10, 20)),
    Fixed(172, S::kTitle, At(17, -7, 39, 15)),
    // The yellow-edged button is the anchor of layout kind 6, plain or under
    // the pointer.
    Shown(173, S::kReadyButton, At(-6, -13, 12, 27)),
    Shown(174, S::kReadyButton, At(-6, -13, 12, 27)),
    // Prompt windows, relative to their first button.
    Fixed(209, S::kPlayAgainPrompt, At(0, 0, 55, 10)),
    Fixed(215, S::kJoiningPlayerPrompt, At(0, 0, 20, 9)),
    Fixed(216, S::kJoiningPlayerPrompt, At(47, 0, 14, 9)),
    Fixed(210, S::kWaitingForPlayerPrompt, At(0, 0, 60, 9)),
    Fixed(222, S::kWaitingForPlayerPrompt, At(75, -3, 31, 14)),
    Fixed(217, S::kExtendTurnTimePrompt, At(0, 0, 39, 19)),
    Fixed(218, S::kExtendTurnTimePrompt, At(65, 2, 29, 12)),
    Fixed(221, S::kMissingPlayerPrompt, At(0, 0, 37, 15)),
    Fixed(220, S::kMissingPlayerPrompt, At(103, 0, 31, 14)),
};

}  // namespace

std::span<const TemplatePlace> TemplatePlaces() {
  return kPlaces;
}

std::vector<TemplatePlace> PlacesOf(int id) {
  std::vector<TemplatePlace> out;
  for (const TemplatePlace& p : kPlaces) {
    if (p.id == id) out.push_back(p);
  }
  return out;
}

std::vector<int> PlacedTemplateIds() {
  std::vector<int> ids;
  for (const TemplatePlace& p : kPlaces)
    ids.push_back(p.id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::string_view ScreenName(TemplateScreen screen) {
  switch (screen) {
    case S::kLobby:
      return "lobby (layout kind 1)";
    case S::kPractice:
      return "practice table (layout kind 2)";
    case S::kTable:
      return "table (layout kind 3)";
    case S::kGameOver:
      return "game-over screen (layout kind 4)";
    case S::kTitle:
      return "title screen (layout kind 5)";
    case S::kReadyButton:
      return "yellow-button screen (layout kind 6)";
    case S::kResultsPanel:
      return "results panel over the table (layout kind 3)";
    case S::kGameOverButton:
      return "game-over button over the table (layout kind 3)";
    case S::kPlayAgainPrompt:
      return "\"Play Again?\" window";
    case S::kJoiningPlayerPrompt:
      return "\"Joining Player\" window";
    case S::kWaitingForPlayerPrompt:
      return "\"Waiting for Player\" window";
    case S::kExtendTurnTimePrompt:
      return "\"Extend Turn Time\" window";
    case S::kMissingPlayerPrompt:
      return "\"Missing Player\" window";
  }
  return "unknown screen";
}

std::string_view ScreenKey(TemplateScreen screen) {
  switch (screen) {
    case S::kLobby:
      return "lobby";
    case S::kPractice:
      return "practice";
    case S::kTable:
      return "table";
    case S::kGameOver:
      return "game-over";
    case S::kTitle:
      return "title";
    case S::kReadyButton:
      return "ready-button";
    case S::kResultsPanel:
      return "results";
    case S::kGameOverButton:
      return "game-over-button";
    case S::kPlayAgainPrompt:
      return "play-again";
    case S::kJoiningPlayerPrompt:
      return "joining-player";
    case S::kWaitingForPlayerPrompt:
      return "waiting-for-player";
    case S::kExtendTurnTimePrompt:
      return "extend-turn-time";
    case S::kMissingPlayerPrompt:
      return "missing-player";
  }
  return "unknown";
}

std::span<const TemplateScreen> AllTemplateScreens() {
  static constexpr std::array kScreens{S::kLobby,
                                       S::kPractice,
                                       S::kTable,
                                       S::kGameOver,
                                       S::kTitle,
                                       S::kReadyButton,
                                       S::kResultsPanel,
                                       S::kGameOverButton,
                                       S::kPlayAgainPrompt,
                                       S::kJoiningPlayerPrompt,
                                       S::kWaitingForPlayerPrompt,
                                       S::kExtendTurnTimePrompt,
                                       S::kMissingPlayerPrompt};
  return kScreens;
}

std::optional<TemplateScreen> ParseTemplateScreen(std::string_view name) {
  for (TemplateScreen screen : AllTemplateScreens()) {
    if (name == ScreenKey(screen) || name == ScreenName(screen)) return screen;
  }
  return std::nullopt;
}

int LayoutKindOf(TemplateScreen screen) {
  switch (screen) {
    case S::kLobby:
      return 1;
    case S::kPractice:
      return 2;
    case S::kTable:
    case S::kResultsPanel:
    case S::kGameOverButton:
      return 3;
    case S::kGameOver:
      return 4;
    case S::kTitle:
      return 5;
    case S::kReadyButton:
      return 6;
    default:
      return 0;
  }
}

bool IsPromptScreen(TemplateScreen screen) {
  return LayoutKindOf(screen) == 0;
}

Rect ResultsScoreRegion() {
  const Point c = kResultsMarkerCentre;
  return {c.x + 134, c.y + 91, c.x + 190, c.y + 110};
}

Rect ResultsTokensRegion() {
  const Point c = kResultsMarkerCentre;
  return {c.x + 145, c.y + 176, c.x + 200, c.y + 193};
}

}  // namespace corvane
