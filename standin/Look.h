// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The looks the stand-in can draw the same game in. Every look puts the same
// pictures at the same places and sizes; only colours, the label font of the
// prompt windows' buttons and the results panel's digit shapes change.
//
// The standard look is the one Corvane's embedded templates are cut from. The
// second look stands for a game that draws its own pictures: its anchors,
// buttons, markers, bars, walls, bumpers and pucks are far from the standard
// colours (no embedded template matches it at the readers' tolerances). A few
// colours are read by fixed colour probes rather than templates, and those
// the second look only shifts within the probes' tolerances, so that a game
// drawn this way can still be read once its pictures are known:
// - the cell and blocked-cell colours (the table reader's cell probes),
// - the orange around the game-over button and the button's dark face (the
//   game-over colour tests),
// - the ink of the results panel's digits (the digit reader's ink colour).

#include <optional>
#include <string_view>

#include "image/Bitmap.h"

namespace corvane::standin {

enum class Look { kStandard, kSecond };
constexpr Look kAllLooks[] = {Look::kStandard, Look::kSecond};

const char* LookName(Look look);  // "standard", "second"
std::optional<Look> ParseLook(std::string_view name);

// A cell value's colours: face, its border, the number's ink.
struct CellColours {
  Pixel fill, border, ink;
};

struct PuckColours {
  Pixel rim, face, ring, centre, shine;
};

// Every colour the renderer draws, by what it draws.
struct Palette {
  // Screens in general.
  Pixel background, text, highlight;
  // Title.
  Pixel playFill, playRim, playInk, playOutline;
  // Lobby.
  Pixel lobbyFill, lobbyBorder, joinFace, joinFrame, joinIcon, joinIconFrame, joinInk;
  Pixel practiceFace, practiceFrame;
  // Table ready.
  Pixel readyFace, readyFrame, readyInk, readyBar, readyBarFrame, readyBarHover;
  // Game over: the widget, the button face (dark and black looks) and the
  // three bars (fill and edge).
  Pixel widgetFill, widgetOrange, widgetBrown, faceDark, faceBlack;
  Pixel bar998, bar998Edge, bar997, bar997Edge, bar996, bar996Edge;
  // Results panel.
  Pixel panelFill, panelBorder, panelInk, marker, markerCentre, digitInk;
  Pixel resultsButton, resultsButtonFrame;
  // GO and OK buttons and their markers.
  Pixel buttonGrey, buttonRim, markerLight, markerBody, markerEdge;
  // Table frame.
  Pixel sidePanel, sidePanelFrame, emblemFill, emblemLines, anchorRing;
  Pixel surface, gridLine, launchZone, launchLine, foulLine, cushion, cushionLight, dragLine;
  // Walls and bumpers.
  Pixel wallEdge, wallBody, wallStud, postBody, bumperSurround, bumperRing, bumperCore;
  // Cells: values 10, 6, 3, 1.
  CellColours cell10, cell6, cell3, cell1;
  int cellCorner;
  // Blocked cells.
  Pixel bushFill, bushBorder, bushLeaves, sunFill, sunFrame, iceFill, iceCrack;
  Pixel crystalFill, crystalEdge, treeFill, treeBorder, treeTrunk;
  PuckColours bluePuck, redPuck;
  // Prompt windows.
  Pixel promptFrame, promptTitleBar, promptTitleInk, promptBody, promptMessageInk;
  Pixel promptButton, promptButtonPressed, promptButtonEdge, promptButtonInk;
};

const Palette& PaletteOf(Look look);

}  // namespace corvane::standin
