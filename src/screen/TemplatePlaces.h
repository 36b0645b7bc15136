// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Where each template picture of the screen readers lies on the game's
// screens, relative to the game origin: the table a template cutter uses to
// take a game's own pictures from screenshots of it.
//
// The anchors lie where the game-area location puts the origin: their centre
// (x + w / 2, y + h / 2) is the origin, or for the table anchor the origin
// less (74, -75). The other items lie inside the rectangles their detectors
// search (ResetPositionRects and the game-over detector), at the places the
// detectors find them on the game's screens; the results panel's numbers lie
// in the statistic readers' regions beside the results marker. Walls, bumpers
// and pucks have no fixed place: their entries name the area the table reader
// searches. A prompt window's buttons are placed relative to the top-left
// corner of the window's first button, because the window's frame and
// location bar differ between browsers.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/Geometry.h"

namespace corvane {

// The screens (and parts of screens) that show template pictures.
enum class TemplateScreen {
  kLobby,            // layout kind 1
  kPractice,         // layout kind 2
  kTable,            // layout kind 3
  kGameOver,         // layout kind 4: the game-over screen of its own
  kTitle,            // layout kind 5
  kReadyButton,      // layout kind 6
  kResultsPanel,     // the results panel over the table (layout kind 3)
  kGameOverButton,   // the game-over bar and button over the table (layout kind 3)
  kPlayAgainPrompt,  // the prompt windows
  kJoiningPlayerPrompt,
  kWaitingForPlayerPrompt,
  kExtendTurnTimePrompt,
  kMissingPlayerPrompt,
};

// How a template's place is known.
enum class PlaceKind {
  kFixed,      // always shows at `rect` on its screen
  kWhenShown,  // shows at `rect` only in some states of its screen; where
               // several share a place, one of them shows at a time
  kFound,      // lies somewhere in the area `rect` (walls, bumpers, pucks)
};

struct TemplatePlace {
  int id;
  TemplateScreen screen;
  PlaceKind kind;
  // Inclusive, relative to the game origin (prompt windows: to their first
  // button's top-left corner). For kFixed and kWhenShown exactly the picture's
  // size; for kFound the area searched.
  Rect rect;
};

// Every template the screen readers search for, in screen order; an id may
// have several places (the game-over bars, the markers of both tables).
std::span<const TemplatePlace> TemplatePlaces();
// The places of one id (empty when the readers do not use it).
std::vector<TemplatePlace> PlacesOf(int id);
// The distinct ids of TemplatePlaces, ascending.
std::vector<int> PlacedTemplateIds();

// A short name for messages and missing lists, e.g. "table (layout kind 3)".
std::string_view ScreenName(TemplateScreen screen);
// A short name for the command line, e.g. "table", "game-over-button",
// "play-again".
std::string_view ScreenKey(TemplateScreen screen);
// The screen a short name (ScreenKey) or a message name (ScreenName) stands
// for; nullopt for any other text.
std::optional<TemplateScreen> ParseTemplateScreen(std::string_view name);
// Every screen, in declaration order.
std::span<const TemplateScreen> AllTemplateScreens();
// The layout kind whose anchor locates the screen; 0 for prompt windows.
int LayoutKindOf(TemplateScreen screen);
bool IsPromptScreen(TemplateScreen screen);

// The results panel's score and tokens-won fields, relative to the game
// origin of the table: the statistic readers' regions beside the results
// marker at its place.
Rect ResultsScoreRegion();
Rect ResultsTokensRegion();

}  // namespace corvane
