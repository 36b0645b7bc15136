// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Painters of the stand-in's screens and of the pieces they share. Each
// painter that draws a template's picture records where it lies.

#include <vector>

#include "image/Bitmap.h"
#include "standin/Font.h"
#include "standin/Game.h"
#include "standin/Geometry.h"
#include "standin/Look.h"

namespace corvane::standin {

constexpr Pixel kGameBackground = MakePixel(16, 32, 80);
constexpr Pixel kRecogInk = MakePixel(39, 33, 33);
constexpr Pixel kWhite = MakePixel(255, 255, 255);

using Placements = std::vector<TemplatePlacement>;

// Button faces and hit areas of the screens, in game-picture coordinates.
Rect PlayButtonFace();     // title screen (position 0 click area)
Rect PlayButtonBody();     // the whole drawn button
Rect LobbyJoinFace();      // position 1
Rect LobbyPracticeFace();  // opens the practice table
Rect ReadyButtonFace();    // position 13
// Game-over widget around the bar centre (fx, fy): the dark button.
Rect GameOverButtonFace(Point bar);
Point TableGameOverBar();  // first form on the table
// The bar of the game-over screen put in the left third of the browser
// window (the ordinary one is OriginOf(ScreenKind::kGameOver)).
Point GameOverLeftThirdBar();
// The results on the game-over screen (marker 211 centre).
Point GameOverResultsMarker();
Point TableResultsMarker();  // second form on the table (211 centre)
Rect ResultsButtonFace(Point marker);
Rect ResultsPanel(Point marker);
Point GoMarker(Point origin);  // marker 176 centre
Point OkMarker(Point origin);  // marker 212 centre
Rect GoButtonFace(Point origin);
Rect OkButtonFace(Point origin);

// Every painter draws in `look` (Look.h); the standard look by default.
void PaintTitle(Bitmap& bmp, Placements& out, Look look = Look::kStandard);
void PaintLobby(Bitmap& bmp, Placements& out, Look look = Look::kStandard);
void PaintReady(Bitmap& bmp, bool hover, Placements& out, Look look = Look::kStandard);
// The game-over button with its bar (variant 0: 998, 1: 997, 2: 996) in
// one of its button looks (Options::gameOverLook).
void PaintGameOverWidget(Bitmap& bmp, Point bar, int variant, int buttonLook, Placements& out,
                         Look look = Look::kStandard);
void PaintGameOverScreen(Bitmap& bmp, Point bar, int variant, int buttonLook, int score, int tokens,
                         Placements& out, Look look = Look::kStandard);
// The results (marker 211, score and tokens won at their fixed places), with
// or without the panel's own play-again button.
void PaintResultsPanel(Bitmap& bmp, Point marker, int score, int tokens, DigitSize digits,
                       Placements& out, bool withButton = true, Look look = Look::kStandard);
// The table frame: background, side panel with its anchor, cushions, cells,
// foul line and launch zone.
void PaintTableFrame(Bitmap& bmp, bool practice, const Level& level, Point origin, int score,
                     int shotsLeft, Placements& out, Look look = Look::kStandard);
void PaintPieces(Bitmap& bmp, const Level& level, Placements& out, Look look = Look::kStandard);
void PaintGoButton(Bitmap& bmp, Point origin, Placements& out, Look look = Look::kStandard);
void PaintOkButton(Bitmap& bmp, Point origin, Placements& out, Look look = Look::kStandard);

}  // namespace corvane::standin
