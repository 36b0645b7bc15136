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

void PaintTitle(Bitmap& bmp, Placements& out);
void PaintLobby(Bitmap& bmp, Placements& out);
void PaintReady(Bitmap& bmp, bool hover, Placements& out);
// The game-over button with its bar (variant 0: 998, 1: 997, 2: 996) in
// one of its looks (Options::gameOverLook).
void PaintGameOverWidget(Bitmap& bmp, Point bar, int variant, int look, Placements& out);
void PaintGameOverScreen(Bitmap& bmp, Point bar, int variant, int look, int score, int tokens,
                         Placements& out);
// The results (marker 211, score and tokens won at their fixed places), with
// or without the panel's own play-again button.
void PaintResultsPanel(Bitmap& bmp, Point marker, int score, int tokens, DigitSize digits,
                       Placements& out, bool withButton = true);
// The table frame: background, side panel with its anchor, cushions, cells,
// foul line and launch zone.
void PaintTableFrame(Bitmap& bmp, bool practice, const Level& level, Point origin, int score,
                     int shotsLeft, Placements& out);
void PaintPieces(Bitmap& bmp, const Level& level, Placements& out);
void PaintGoButton(Bitmap& bmp, Point origin, Placements& out);
void PaintOkButton(Bitmap& bmp, Point origin, Placements& out);

}  // namespace corvane::standin
