// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Screens.h"

#include <string>

#include "standin/Font.h"
#include "standin/Paint.h"
#include "standin/Table.h"

namespace corvane::standin {

namespace {

constexpr Pixel kOrange = MakePixel(255, 150, 0);
constexpr Pixel kYellow = MakePixel(254, 226, 2);
constexpr Pixel kDark = MakePixel(33, 33, 33);
constexpr Pixel kDarkGreen = MakePixel(0, 100, 20);
constexpr Pixel kGreen = MakePixel(40, 200, 60);
constexpr Pixel kPaleGreen = MakePixel(170, 240, 170);
constexpr Pixel kButtonGrey = MakePixel(30, 40, 60);
constexpr Pixel kButtonRim = MakePixel(150, 160, 180);
constexpr Pixel kLabelYellow = MakePixel(250, 220, 60);

void Place(Placements& out, int id, const Rect& r) {
  out.push_back({id, r});
}

void CentredText(Bitmap& bmp, int cx, int y, const std::string& text, Pixel ink, int scale = 1) {
  DrawText(bmp, cx - TextWidth(text, scale) / 2, y, text, ink, scale);
}

}  // namespace

// ---- Title (layout kind 5) ---------------------------------------------------------

Rect PlayButtonFace() {
  const Point o = OriginOf(ScreenKind::kTitle);
  return {o.x + 1, o.y - 13, o.x + 76, o.y + 14};
}

Rect PlayButtonBody() {
  const Point o = OriginOf(ScreenKind::kTitle);
  return {o.x - 4, o.y - 13, o.x + 76, o.y + 14};
}

void PaintTitle(Bitmap& bmp, Placements& out) {
  const Point o = OriginOf(ScreenKind::kTitle);
  bmp.Fill(kGameBackground);
  CentredText(bmp, kGameWidth / 2, 80, "SHUFFLE BUMP", kLabelYellow, 4);
  CentredText(bmp, kGameWidth / 2, 130, "PRACTICE TABLE EDITION", kWhite);
  CentredText(bmp, kGameWidth / 2, 200, "SLIDE YOUR PUCKS ONTO THE BEST CELLS", kWhite);
  RoundRect(bmp, PlayButtonBody(), 13, MakePixel(20, 100, 210), MakePixel(80, 210, 255), 2);
  DrawOutlinedText(bmp, o.x + 13, o.y - 7, "PLAY", kWhite, MakePixel(0, 0, 0), 2);
  Place(out, 171, RectCenteredAt(o, 10, 20));
  Place(out, 172, RectCenteredAt({o.x + 36, o.y}, 39, 15));
}

// ---- Lobby (layout kind 1) -----------------------------------------------------------

Rect LobbyJoinFace() {
  const Point o = OriginOf(ScreenKind::kLobby);
  const Point f{o.x + 130, o.y + 160};
  return {f.x - 20, f.y - 13, f.x + 101, f.y + 12};
}

Rect LobbyPracticeFace() {
  const Point o = OriginOf(ScreenKind::kLobby);
  return {o.x + 110, o.y + 240, o.x + 231, o.y + 265};
}

void PaintLobby(Bitmap& bmp, Placements& out) {
  const Point o = OriginOf(ScreenKind::kLobby);
  bmp.Fill(kGameBackground);
  RoundRect(bmp, {o.x - 11, o.y - 11, o.x + 420, o.y + 430}, 18, MakePixel(30, 90, 200), kWhite, 3);
  Place(out, 994, RectCenteredAt(o, 23, 23));
  DrawText(bmp, o.x + 20, o.y + 15, "LOBBY", kWhite, 3);
  DrawText(bmp, o.x + 20, o.y + 50, "ROOM: SOCIAL", kLabelYellow);
  DrawText(bmp, o.x + 20, o.y + 70, "TABLES OPEN: 3", kWhite);
  DrawText(bmp, o.x + 20, o.y + 90, "PLAYERS WAITING: 2", kWhite);

  const Rect join = LobbyJoinFace();
  const Point f{o.x + 130, o.y + 160};
  Fill(bmp, join, MakePixel(230, 180, 30));
  Frame(bmp, join, MakePixel(140, 90, 10));
  const Rect icon = RectCenteredAt(f, 33, 28);
  Fill(bmp, icon, MakePixel(255, 235, 60));
  Frame(bmp, icon, kOrange, 2);
  Disc(bmp, f.x, f.y, 20, kGameBackground);
  Place(out, 995, icon);
  DrawText(bmp, f.x + 26, f.y - 3, "JOIN A TABLE", kGameBackground);

  const Rect practice = LobbyPracticeFace();
  Fill(bmp, practice, MakePixel(20, 50, 130));
  Frame(bmp, practice, MakePixel(120, 160, 230));
  CentredText(bmp, practice.Center().x, practice.Center().y - 3, "PRACTICE", kWhite);
}

// ---- Table ready (layout kind 6) -----------------------------------------------------

Rect ReadyButtonFace() {
  const Point o = OriginOf(ScreenKind::kReady);
  return {o.x - 5, o.y - 9, o.x + 78, o.y + 11};
}

void PaintReady(Bitmap& bmp, bool hover, Placements& out) {
  const Point o = OriginOf(ScreenKind::kReady);
  bmp.Fill(kGameBackground);
  CentredText(bmp, kGameWidth / 2, 70, "TABLE READY", kWhite, 3);
  CentredText(bmp, kGameWidth / 2, 120, "OPPONENT: COMPUTER", kLabelYellow);
  CentredText(bmp, kGameWidth / 2, 140, "EIGHT SHOTS EACH", kWhite);
  const Rect face = ReadyButtonFace();
  Fill(bmp, face, MakePixel(255, 240, 150));
  Frame(bmp, face, MakePixel(200, 150, 40));
  DrawText(bmp, o.x + 20, o.y - 3, "START", MakePixel(40, 30, 10));
  const Rect bar = RectCenteredAt(o, 12, 27);
  Fill(bmp, bar, kYellow);
  Frame(bmp, bar, kOrange, 2);
  if (hover) Fill(bmp, {bar.x1 + 4, bar.y1 + 2, bar.x1 + 6, bar.y2 - 2}, MakePixel(255, 248, 180));
  Place(out, hover ? 174 : 173, bar);
}

// ---- Game over ----------------------------------------------------------------------------

Rect GameOverButtonFace(Point b) {
  return {b.x + 30, b.y - 12, b.x + 152, b.y + 15};
}

void PaintGameOverWidget(Bitmap& bmp, Point b, int variant, int look, Placements& out) {
  // Look 2 keeps its orange to the top edge; look 1 has a black button.
  const Rect widget{b.x - 12, b.y - 22, b.x + 162, b.y + 25};
  RoundRect(bmp, widget, 6, MakePixel(20, 40, 90), look == 2 ? MakePixel(150, 90, 40) : kOrange, 3);
  if (look == 2) Fill(bmp, {widget.x1 + 6, widget.y1, widget.x2 - 6, widget.y1 + 2}, kOrange);
  const Rect face = GameOverButtonFace(b);
  Fill(bmp, face, look == 1 ? MakePixel(0, 0, 0) : kDark);
  CentredText(bmp, face.Center().x, b.y - 3, "PLAY AGAIN", kWhite);
  if (variant == 1) {
    const Rect bar = RectCenteredAt(b, 6, 25);
    Fill(bmp, bar, MakePixel(255, 245, 170));
    Fill(bmp, {bar.x2, bar.y1, bar.x2, bar.y2}, kOrange);
    Place(out, 997, bar);
  } else if (variant == 2) {
    const Rect bar = RectCenteredAt(b, 7, 25);
    Fill(bmp, bar, kYellow);
    Fill(bmp, {bar.x1, bar.y1, bar.x1, bar.y2}, kOrange);
    Fill(bmp, {bar.x2, bar.y1, bar.x2, bar.y2}, kOrange);
    Place(out, 996, bar);
  } else {
    const Rect bar = RectCenteredAt(b, 7, 23);
    Fill(bmp, bar, MakePixel(238, 145, 12));
    Fill(bmp, {bar.x2, bar.y1, bar.x2, bar.y2}, MakePixel(255, 220, 60));
    Place(out, 998, bar);
  }
}

Point GameOverLeftThirdBar() {
  return {60, 420};
}

Point GameOverResultsMarker() {
  return {40, 100};
}

void PaintGameOverScreen(Bitmap& bmp, Point bar, int variant, int look, int score, int tokens,
                         Placements& out) {
  bmp.Fill(kGameBackground);
  CentredText(bmp, kGameWidth / 2, 40, "GAME OVER", kWhite, 4);
  PaintResultsPanel(bmp, GameOverResultsMarker(), score, tokens, DigitSize::kLarge, out, false);
  PaintGameOverWidget(bmp, bar, variant, look, out);
}

Point TableGameOverBar() {
  const Point o = OriginOf(ScreenKind::kTable);
  return {o.x - 40, o.y + 20};
}

Point TableResultsMarker() {
  const Point o = OriginOf(ScreenKind::kTable);
  return {o.x + 60, o.y + 10};
}

Rect ResultsButtonFace(Point m) {
  return {m.x + 74, m.y + 219, m.x + 171, m.y + 251};
}
Rect ResultsPanel(Point m) {
  return {m.x - 12, m.y - 10, m.x + 212, m.y + 262};
}

void PaintResultsPanel(Bitmap& bmp, Point m, int score, int tokens, DigitSize digits,
                       Placements& out, bool withButton) {
  RoundRect(bmp, ResultsPanel(m), 8, kWhite, MakePixel(60, 60, 80), 2);
  const Rect marker = RectCenteredAt(m, 11, 9);
  Fill(bmp, marker, MakePixel(120, 40, 160));
  Fill(bmp, {m.x - 2, m.y - 1, m.x + 2, m.y + 1}, MakePixel(180, 240, 180));
  Place(out, 211, marker);
  DrawText(bmp, m.x + 14, m.y - 3, "RESULTS", kGameBackground, 2);
  DrawText(bmp, m.x + 20, m.y + 97, "SCORE", kGameBackground);
  DrawNumber(bmp, m.x + 137, m.y + 94, score, digits, kRecogInk);
  DrawText(bmp, m.x + 20, m.y + 182, "TOKENS WON", kGameBackground);
  DrawNumber(bmp, m.x + 148, m.y + 179, tokens, digits, kRecogInk);
  if (!withButton) return;
  const Rect face = ResultsButtonFace(m);
  Fill(bmp, face, MakePixel(20, 40, 120));
  Frame(bmp, face, MakePixel(120, 140, 200));
  CentredText(bmp, face.Center().x, face.Center().y - 3, "PLAY AGAIN", kWhite);
}

// ---- Table --------------------------------------------------------------------------------

Point GoMarker(Point o) {
  return {o.x + 200, o.y + 335};
}
Point OkMarker(Point o) {
  return {o.x + 270, o.y + 318};
}

Rect GoButtonFace(Point o) {
  const Point f = GoMarker(o);
  return {f.x - 15, f.y - 26, f.x + 85, f.y + 7};
}

Rect OkButtonFace(Point o) {
  const Point f = OkMarker(o);
  return {f.x - 15, f.y - 26, f.x + 47, f.y + 6};
}

void PaintGoButton(Bitmap& bmp, Point o, Placements& out) {
  const Rect face = GoButtonFace(o);
  Fill(bmp, face, kButtonGrey);
  Frame(bmp, face, kButtonRim);
  const Point f = GoMarker(o);
  DrawText(bmp, f.x + 22, f.y - 19, "GO", kWhite, 2);
  const Rect marker = RectCenteredAt(f, 13, 10);
  Fill(bmp, {marker.x1, marker.y1, marker.x2, marker.y1 + 4}, kPaleGreen);
  Fill(bmp, {marker.x1, marker.y1 + 5, marker.x2, marker.y2}, kGreen);
  Frame(bmp, marker, kDarkGreen);
  Place(out, 176, marker);
}

void PaintOkButton(Bitmap& bmp, Point o, Placements& out) {
  const Rect face = OkButtonFace(o);
  Fill(bmp, face, kButtonGrey);
  Frame(bmp, face, kButtonRim);
  const Point f = OkMarker(o);
  DrawText(bmp, f.x + 10, f.y - 19, "OK", kWhite, 2);
  const Rect marker = RectCenteredAt(f, 12, 6);
  Fill(bmp, marker, kGreen);
  Frame(bmp, marker, kDarkGreen);
  Place(out, 212, marker);
}

void PaintTableFrame(Bitmap& bmp, bool practice, const Level& level, Point o, int score,
                     int shotsLeft, Placements& out) {
  bmp.Fill(kGameBackground);
  // Side panel with the table's emblem.
  const Rect panel{8, 10, 136, 470};
  Fill(bmp, panel, MakePixel(40, 70, 150));
  Frame(bmp, panel, MakePixel(20, 40, 100), 2);
  if (practice) {
    DrawText(bmp, 18, 24, "PRACTICE", kWhite);
    const Rect emblem = RectCenteredAt(o, 14, 16);
    Fill(bmp, emblem, MakePixel(20, 30, 90));
    const Pixel grey = MakePixel(200, 200, 210);
    Fill(bmp, {emblem.x1, emblem.y1, emblem.x1, emblem.y2}, grey);
    for (int row : {3, 7, 11})
      Fill(bmp, {emblem.x1 + 2, emblem.y1 + row, emblem.x2 - 2, emblem.y1 + row}, grey);
    Place(out, 177, emblem);
    DrawText(bmp, 18, 200, "NO SCORE", kWhite);
  } else {
    DrawText(bmp, 18, 24, "SHUFFLE", kWhite);
    DrawText(bmp, 18, 36, "BUMP", kLabelYellow);
    const Point anchor{o.x - 74, o.y + 75};
    Ring(bmp, anchor.x + 8, anchor.y, 100, 144, MakePixel(110, 170, 250));
    Place(out, 157, RectCenteredAt(anchor, 11, 13));
    DrawText(bmp, 18, 200, "SCORE", kWhite);
    DrawText(bmp, 18, 212, std::to_string(score), kLabelYellow, 2);
    DrawText(bmp, 18, 250, "SHOTS", kWhite);
    DrawText(bmp, 18, 262, std::to_string(shotsLeft), kLabelYellow, 2);
  }
  // Playing surface and cells.
  Fill(bmp, {o.x + 46, o.y - 58, o.x + 347, o.y + 389}, kTableSurface);
  for (int r = 0; r < kRows; ++r)
    for (int k = 0; k < kColumns; ++k)
      DrawCell(bmp, CellRect(o, k, r), level.values[r * kColumns + k],
               level.blocks[r * kColumns + k]);
  // Cushions.
  const Pixel cushion = MakePixel(110, 30, 30);
  const Pixel light = MakePixel(160, 60, 50);
  Fill(bmp, {o.x + 40, o.y - 70, o.x + 52, o.y + 395}, cushion);
  Fill(bmp, {o.x + 341, o.y - 70, o.x + 353, o.y + 395}, cushion);
  Fill(bmp, {o.x + 40, o.y - 70, o.x + 353, o.y - 57}, cushion);
  Fill(bmp, {o.x + 40, o.y + 388, o.x + 353, o.y + 395}, cushion);
  Fill(bmp, {o.x + 52, o.y - 57, o.x + 52, o.y + 388}, light);
  Fill(bmp, {o.x + 341, o.y - 57, o.x + 341, o.y + 388}, light);
  Fill(bmp, {o.x + 52, o.y - 57, o.x + 341, o.y - 57}, light);
  // Foul line and launch zone.
  for (int x = o.x + 53; x <= o.x + 340; x += 8)
    Fill(bmp, {x, o.y + 305, std::min(x + 3, o.x + 340), o.y + 305}, MakePixel(200, 200, 225));
  Fill(bmp, {o.x + 53, o.y + 331, o.x + 340, o.y + 387}, kLaunchZone);
  Fill(bmp, {o.x + 53, o.y + 359, o.x + 340, o.y + 359}, MakePixel(60, 80, 150));
}

void PaintPieces(Bitmap& bmp, const Level& level, Placements& out) {
  for (const Piece& p : level.pieces) {
    DrawPiece(bmp, p.id, p.topLeft.x, p.topLeft.y);
    Place(out, p.id, p.Drawn());
  }
}

}  // namespace corvane::standin
