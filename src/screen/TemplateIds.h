// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Resource ids of the templates that locate the game and read its screens
// (the table reader keeps its own lists in TableReader.cpp).

#include <array>

namespace corvane {

// No template: the end of a list of template ids.
inline constexpr int kNoTemplate = 0;

// ---- Layout anchors ---------------------------------------------------------

// The orange bar beside the play-again button of the first game-over form, in
// its three looks; the anchor of layout kind 4.
inline constexpr std::array<int, 3> kGameOverBarTemplates{998, 997, 996};
// Anchors of layout kinds 1, 2, 3 and 5.
inline constexpr int kLobbyAnchorTemplate = 994;
inline constexpr int kPracticeAnchorTemplate = 177;
inline constexpr int kTableAnchorTemplate = 157;
inline constexpr int kPlayAnchorTemplate = 171;
// The yellow button, plain and under the pointer; also the anchor of layout
// kind 6.
inline constexpr int kYellowButtonTemplate = 173;
inline constexpr int kYellowButtonHoverTemplate = 174;

// ---- Items of the layouts ---------------------------------------------------

inline constexpr int kPlayButtonTemplate = 172;
inline constexpr int kLobbyButtonTemplate = 995;
inline constexpr int kGreenMarkerTemplate = 212;
inline constexpr int kGreenMarker2Template = 176;
// The player's puck waiting in the launch zone, in either colour.
inline constexpr std::array<int, 2> kReadyPuckTemplates{178, 214};
// The marker of the second game-over form, above its score and tokens-won
// fields.
inline constexpr int kResultsMarkerTemplate = 211;

// ---- Buttons of the prompt windows ------------------------------------------

inline constexpr int kPlayAgainButtonTemplate = 209;
inline constexpr int kYesButtonTemplate = 215;
inline constexpr int kNoButtonTemplate = 216;
inline constexpr int kStartGameButtonTemplate = 210;
inline constexpr int kResumeButtonTemplate = 222;
inline constexpr int kExtendButtonTemplate = 217;
inline constexpr int kDontExtendButtonTemplate = 218;
inline constexpr int kUseComputerButtonTemplate = 221;
inline constexpr int kWaitForButtonTemplate = 220;

}  // namespace corvane
