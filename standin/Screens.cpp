// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Screens.h"

#include <string>

#include "standin/Font.h"
#include "standin/Paint.h"
#include "standin/Table.h"

namespace corvane::standin {

namespace {

// Appends the id with its rect as given; nothing checks for a repeated id, so painting the same
// piece twice records it twice.
void Place(Placements& out, int id, const Rect& r) {
  out.push_back({id, r});
}

// Starts the text half its width left of cx. Text 120 pixels wide centred on 400 starts at 340,
// and for an odd width the integer division puts the extra pixel on the right; y is passed through
// unchanged.
void CentredText(Bitmap& bmp, int cx, int y, const std::string& text, Pixel ink, int scale = 1) {
  DrawText(bmp, cx - TextWidth(text, scale) / 2, y, text, ink, scale);
}

}  // namespace

// ---- Title (layout kind 5) ---------------------------------------------------------

Rect PlayButtonFace() {
  // The face starts 1 right of the origin and the body 4 left of it, so the face leaves out the
  // body's leftmost 5 columns. Both run from 13 above to 14 below the origin.
  const Point o = OriginOf(ScreenKind::kTitle);
  return {o.x + 1, o.y - 13, o.x + 76, o.y + 14};
}

Rect PlayButtonBody() {
  const Point o = OriginOf(ScreenKind::kTitle);
  return {o.x - 4, o.y - 13, o.x + 76, o.y + 14};
}

void PaintTitle(Bitmap& bmp, Placements& out, Look look) {
  const Palette& c = PaletteOf(look);
  const Point o = OriginOf(ScreenKind::kTitle);
  // Filling the whole bitmap first wipes whatever an earlier painter left, so this painter alone
  // decides the screen.
  bmp.Fill(c.background);
  CentredText(bmp, kGameWidth / 2, 80, "SHUFFLE BUMP", c.highlight, 4);
  CentredText(bmp, kGameWidth / 2, 130, "PRACTICE TABLE EDITION", c.text);
  CentredText(bmp, kGameWidth / 2, 200, "SLIDE YOUR PUCKS ONTO THE BEST CELLS", c.text);
  // The button is drawn from the wider body rect; PlayButtonFace is only the part of it right of
  // the origin.
  RoundRect(bmp, PlayButtonBody(), 13, c.playFill, c.playRim, 2);
  DrawOutlinedText(bmp, o.x + 13, o.y - 7, "PLAY", c.playInk, c.playOutline, 2);
  // Records two pictures: 171 centred on the origin and 172 centred 36 pixels to its right, over
  // the PLAY label.
  Place(out, 171, RectCenteredAt(o, 10, 20));
  Place(out, 172, RectCenteredAt({o.x + 36, o.y}, 39, 15));
}

// ---- Lobby (layout kind 1) -----------------------------------------------------------

Rect LobbyJoinFace() {
  const Point o = OriginOf(ScreenKind::kLobby);
  // The icon centre. PaintLobby recomputes this same point, so the two offsets must change
  // together.
  const Point f{o.x + 130, o.y + 160};
  // Reaches 20 left of the icon centre and 101 right of it, so it covers both the icon and the
  // label drawn from f.x + 26.
  return {f.x - 20, f.y - 13, f.x + 101, f.y + 12};
}

Rect LobbyPracticeFace() {
  const Point o = OriginOf(ScreenKind::kLobby);
  // Same 121 by 25 size and same left edge as the join face (o.x + 110), with its top 93 rows
  // lower.
  return {o.x + 110, o.y + 240, o.x + 231, o.y + 265};
}

void PaintLobby(Bitmap& bmp, Placements& out, Look look) {
  const Palette& c = PaletteOf(look);
  const Point o = OriginOf(ScreenKind::kLobby);
  bmp.Fill(c.background);
  // The panel reaches 11 pixels above and left of the origin, and id 994 is recorded centred on
  // the origin itself.
  RoundRect(bmp, {o.x - 11, o.y - 11, o.x + 420, o.y + 430}, 18, c.lobbyFill, c.lobbyBorder, 3);
  Place(out, 994, RectCenteredAt(o, 23, 23));
  DrawText(bmp, o.x + 20, o.y + 15, "LOBBY", c.text, 3);
  DrawText(bmp, o.x + 20, o.y + 50, "ROOM: SOCIAL", c.highlight);
  DrawText(bmp, o.x + 20, o.y + 70, "TABLES OPEN: 3", c.text);
  DrawText(bmp, o.x + 20, o.y + 90, "PLAYERS WAITING: 2", c.text);

  const Rect join = LobbyJoinFace();
  const Point f{o.x + 130, o.y + 160};
  Fill(bmp, join, c.joinFace);
  Frame(bmp, join, c.joinFrame);
  // Filled and framed first, then partly overpainted in the page background, so the cutout shows
  // the background rather than the face colour.
  const Rect icon = RectCenteredAt(f, 33, 28);
  Fill(bmp, icon, c.joinIcon);
  Frame(bmp, icon, c.joinIconFrame, 2);
  // In the chevron loop, column i runs from row f.y - 6 + i to f.y + 6 - i. Step 0 is 13 rows tall
  // and step 6 a single row at f.y, each one a column further right, which gives a triangle
  // pointing right toward the label.
  if (look == Look::kSecond)
    // A chevron pointing at the label instead of a hole.
    for (int i = 0; i < 7; ++i)
      Fill(bmp, {f.x - 6 + i, f.y - 6 + i, f.x - 4 + i, f.y + 6 - i}, c.background);
  else
    Disc(bmp, f.x, f.y, 20, c.background);
  Place(out, 995, icon);
  DrawText(bmp, f.x + 26, f.y - 3, "JOIN A TABLE", c.joinInk);

  const Rect practice = LobbyPracticeFace();
  Fill(bmp, practice, c.practiceFace);
  Frame(bmp, practice, c.practiceFrame);
  // Centred on the practice face's centre and raised 3 rows, as the other single-scale labels are.
  CentredText(bmp, practice.Center().x, practice.Center().y - 3, "PRACTICE", c.text);
}

// ---- Table ready (layout kind 6) -----------------------------------------------------

Rect ReadyButtonFace() {
  const Point o = OriginOf(ScreenKind::kReady);
  // An 83 by 20 face starting 5 left of the origin; the START label sits 20 right of it, clear of
  // the bar centred on the origin.
  return {o.x - 5, o.y - 9, o.x + 78, o.y + 11};
}

void PaintReady(Bitmap& bmp, bool hover, Placements& out, Look look) {
  const Palette& c = PaletteOf(look);
  const Point o = OriginOf(ScreenKind::kReady);
  bmp.Fill(c.background);
  CentredText(bmp, kGameWidth / 2, 70, "TABLE READY", c.text, 3);
  CentredText(bmp, kGameWidth / 2, 120, "OPPONENT: COMPUTER", c.highlight);
  CentredText(bmp, kGameWidth / 2, 140, "EIGHT SHOTS EACH", c.text);
  const Rect face = ReadyButtonFace();
  Fill(bmp, face, c.readyFace);
  Frame(bmp, face, c.readyFrame);
  DrawText(bmp, o.x + 20, o.y - 3, "START", c.readyInk);
  // The bar is centred on the origin, so it sits over the face's left end.
  const Rect bar = RectCenteredAt(o, 12, 27);
  Fill(bmp, bar, c.readyBar);
  Frame(bmp, bar, c.readyBarFrame, 2);
  if (hover) {
    // The standard bar lights a stripe at its left, the second one a band
    // across its middle.
    if (look == Look::kSecond)
      Fill(bmp, {bar.x1 + 2, bar.y1 + 11, bar.x2 - 2, bar.y1 + 15}, c.readyBarHover);
    else
      Fill(bmp, {bar.x1 + 4, bar.y1 + 2, bar.x1 + 6, bar.y2 - 2}, c.readyBarHover);
  }
  // The same bar rect is recorded under 174 when hovered and 173 otherwise, so each paint records
  // exactly one of the two.
  Place(out, hover ? 174 : 173, bar);
}

// ---- Game over ----------------------------------------------------------------------------

Rect GameOverButtonFace(Point b) {
  // The dark face starts 30 right of the bar centre, leaving the bar drawn at b clear of it, and
  // is 122 wide and 27 tall.
  return {b.x + 30, b.y - 12, b.x + 152, b.y + 15};
}

void PaintGameOverWidget(Bitmap& bmp, Point b, int variant, int buttonLook, Placements& out,
                         Look look) {
  const Palette& c = PaletteOf(look);
  // Button look 2 keeps its orange to the top edge; look 1 has a black button.
  const Rect widget{b.x - 12, b.y - 22, b.x + 162, b.y + 25};
  // The rim is brown for button look 2 and orange for any other value. Look 2 then paints an
  // orange strip 2 rows deep along the top, inset 6 pixels from each side.
  RoundRect(bmp, widget, 6, c.widgetFill, buttonLook == 2 ? c.widgetBrown : c.widgetOrange, 3);
  if (buttonLook == 2)
    Fill(bmp, {widget.x1 + 6, widget.y1, widget.x2 - 6, widget.y1 + 2}, c.widgetOrange);
  const Rect face = GameOverButtonFace(b);
  // Only button look 1 gets the black face; every other value, 2 included, gets the dark one.
  Fill(bmp, face, buttonLook == 1 ? c.faceBlack : c.faceDark);
  CentredText(bmp, face.Center().x, b.y - 3, "PLAY AGAIN", c.text);
  // Variant 1 gives 997 and 2 gives 996. Any other value, not just 0, falls to the last branch and
  // records 998.
  if (variant == 1) {
    const Rect bar = RectCenteredAt(b, 6, 25);
    Fill(bmp, bar, c.bar997);
    // A zero-width rect gives a one-column edge: 997 is edged on its right only, 996 on both
    // sides.
    Fill(bmp, {bar.x2, bar.y1, bar.x2, bar.y2}, c.bar997Edge);
    Place(out, 997, bar);
  } else if (variant == 2) {
    const Rect bar = RectCenteredAt(b, 7, 25);
    Fill(bmp, bar, c.bar996);
    Fill(bmp, {bar.x1, bar.y1, bar.x1, bar.y2}, c.bar996Edge);
    Fill(bmp, {bar.x2, bar.y1, bar.x2, bar.y2}, c.bar996Edge);
    Place(out, 996, bar);
  } else {
    const Rect bar = RectCenteredAt(b, 7, 23);
    Fill(bmp, bar, c.bar998);
    if (look == Look::kSecond)
      Fill(bmp, {bar.x1, bar.y1, bar.x2, bar.y1 + 2}, c.bar998Edge);  // a cap on top
    else
      Fill(bmp, {bar.x2, bar.y1, bar.x2, bar.y2}, c.bar998Edge);
    Place(out, 998, bar);
  }
}

// A fixed point, not derived from OriginOf, so it does not move when the screen origins change.
Point GameOverLeftThirdBar() {
  return {60, 420};
}

Point GameOverResultsMarker() {
  return {40, 100};
}

void PaintGameOverScreen(Bitmap& bmp, Point bar, int variant, int buttonLook, int score, int tokens,
                         Placements& out, Look look) {
  const Palette& c = PaletteOf(look);
  bmp.Fill(c.background);
  CentredText(bmp, kGameWidth / 2, 40, "GAME OVER", c.text, 4);
  // Draws the panel with large digits and without its own button, since the game-over widget
  // supplies the play-again button here.
  PaintResultsPanel(bmp, GameOverResultsMarker(), score, tokens, DigitSize::kLarge, out, false,
                    look);
  // The widget is painted after the panel, so wherever they overlap the widget wins.
  PaintGameOverWidget(bmp, bar, variant, buttonLook, out, look);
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
  // Lies inside the panel from ResultsPanel, whose bottom is m.y + 262, 11 rows below this face's
  // bottom.
  return {m.x + 74, m.y + 219, m.x + 171, m.y + 251};
}
Rect ResultsPanel(Point m) {
  return {m.x - 12, m.y - 10, m.x + 212, m.y + 262};
}

void PaintResultsPanel(Bitmap& bmp, Point m, int score, int tokens, DigitSize digits,
                       Placements& out, bool withButton, Look look) {
  const Palette& c = PaletteOf(look);
  // The second look draws its own digit shapes in every size.
  if (look == Look::kSecond) digits = DigitSize::kBlock;
  RoundRect(bmp, ResultsPanel(m), 8, c.panelFill, c.panelBorder, 2);
  const Rect marker = RectCenteredAt(m, 11, 9);
  Fill(bmp, marker, c.marker);
  if (look == Look::kSecond)
    Fill(bmp, {m.x - 1, m.y - 3, m.x + 1, m.y + 3}, c.markerCentre);  // an upright slot
  else
    Fill(bmp, {m.x - 2, m.y - 1, m.x + 2, m.y + 1}, c.markerCentre);
  Place(out, 211, marker);
  DrawText(bmp, m.x + 14, m.y - 3, "RESULTS", c.panelInk, 2);
  DrawText(bmp, m.x + 20, m.y + 97, "SCORE", c.panelInk);
  DrawNumber(bmp, m.x + 137, m.y + 94, score, digits, c.digitInk);
  DrawText(bmp, m.x + 20, m.y + 182, "TOKENS WON", c.panelInk);
  DrawNumber(bmp, m.x + 148, m.y + 179, tokens, digits, c.digitInk);
  // Without the button, the panel keeps its full height; only the face and its label are left out.
  if (!withButton) return;
  const Rect face = ResultsButtonFace(m);
  Fill(bmp, face, c.resultsButton);
  Frame(bmp, face, c.resultsButtonFrame);
  CentredText(bmp, face.Center().x, face.Center().y - 3, "PLAY AGAIN", c.text);
}

// ---- Table --------------------------------------------------------------------------------

Point GoMarker(Point o) {
  // Centre of the GO marker, 200 right of and 335 below the table origin, inside the launch zone
  // that PaintTableFrame draws from o.y + 331.
  return {o.x + 200, o.y + 335};
}
Point OkMarker(Point o) {
  return {o.x + 270, o.y + 318};
}

Rect GoButtonFace(Point o) {
  const Point f = GoMarker(o);
  // The face reaches 15 left of the marker and 85 right of it, making it 100 wide and 33 tall; the
  // OK face is only 62 wide.
  return {f.x - 15, f.y - 26, f.x + 85, f.y + 7};
}

Rect OkButtonFace(Point o) {
  const Point f = OkMarker(o);
  return {f.x - 15, f.y - 26, f.x + 47, f.y + 6};
}

void PaintGoButton(Bitmap& bmp, Point o, Placements& out, Look look) {
  const Palette& c = PaletteOf(look);
  const Rect face = GoButtonFace(o);
  Fill(bmp, face, c.buttonGrey);
  Frame(bmp, face, c.buttonRim);
  const Point f = GoMarker(o);
  DrawText(bmp, f.x + 22, f.y - 19, "GO", c.text, 2);
  const Rect marker = RectCenteredAt(f, 13, 10);
  // In the second look, columns 0 to 5 are light and the rest body; otherwise rows 0 to 4 are
  // light and the rest body.
  if (look == Look::kSecond) {
    // Split left and right instead of top and bottom.
    Fill(bmp, {marker.x1, marker.y1, marker.x1 + 5, marker.y2}, c.markerLight);
    Fill(bmp, {marker.x1 + 6, marker.y1, marker.x2, marker.y2}, c.markerBody);
  } else {
    Fill(bmp, {marker.x1, marker.y1, marker.x2, marker.y1 + 4}, c.markerLight);
    Fill(bmp, {marker.x1, marker.y1 + 5, marker.x2, marker.y2}, c.markerBody);
  }
  Frame(bmp, marker, c.markerEdge);
  Place(out, 176, marker);
}

void PaintOkButton(Bitmap& bmp, Point o, Placements& out, Look look) {
  const Palette& c = PaletteOf(look);
  const Rect face = OkButtonFace(o);
  Fill(bmp, face, c.buttonGrey);
  Frame(bmp, face, c.buttonRim);
  const Point f = OkMarker(o);
  DrawText(bmp, f.x + 10, f.y - 19, "OK", c.text, 2);
  const Rect marker = RectCenteredAt(f, 12, 6);
  Fill(bmp, marker, c.markerBody);
  Frame(bmp, marker, c.markerEdge);
  // The second look adds a light two-column slot left of the marker centre, inset one row top and
  // bottom.
  if (look == Look::kSecond) Fill(bmp, {f.x - 1, marker.y1 + 1, f.x, marker.y2 - 1}, c.markerLight);
  Place(out, 212, marker);
}

void PaintTableFrame(Bitmap& bmp, bool practice, const Level& level, Point o, int score,
                     int shotsLeft, Placements& out, Look look) {
  const Palette& c = PaletteOf(look);
  bmp.Fill(c.background);
  // Side panel with the table's emblem.
  const Rect panel{8, 10, 136, 470};
  Fill(bmp, panel, c.sidePanel);
  Frame(bmp, panel, c.sidePanelFrame, 2);
  if (practice) {
    DrawText(bmp, 18, 24, "PRACTICE", c.text);
    const Rect emblem = RectCenteredAt(o, 14, 16);
    Fill(bmp, emblem, c.emblemFill);
    const Pixel grey = c.emblemLines;
    if (look == Look::kSecond) {
      // Three upright strokes under a bar.
      Fill(bmp, {emblem.x1, emblem.y1, emblem.x2, emblem.y1}, grey);
      // Three one-column strokes at 3, 6 and 10 from the emblem's left edge, starting 3 rows under
      // the top bar and ending 2 rows above the bottom.
      for (int column : {3, 6, 10})
        Fill(bmp, {emblem.x1 + column, emblem.y1 + 3, emblem.x1 + column, emblem.y2 - 2}, grey);
    } else {
      Fill(bmp, {emblem.x1, emblem.y1, emblem.x1, emblem.y2}, grey);
      for (int row : {3, 7, 11})
        Fill(bmp, {emblem.x1 + 2, emblem.y1 + row, emblem.x2 - 2, emblem.y1 + row}, grey);
    }
    Place(out, 177, emblem);
    DrawText(bmp, 18, 200, "NO SCORE", c.text);
  } else {
    DrawText(bmp, 18, 24, "SHUFFLE", c.text);
    DrawText(bmp, 18, 36, "BUMP", c.highlight);
    // The anchor sits 74 left of and 75 below the origin; its drawn shape is centred 8 further
    // right than the recorded 157 rect.
    const Point anchor{o.x - 74, o.y + 75};
    if (look == Look::kSecond) {
      // A square with a bar across its middle.
      const Rect square = RectCenteredAt({anchor.x + 8, anchor.y}, 21, 21);
      Frame(bmp, square, c.anchorRing, 2);
      Fill(bmp, {square.x1, anchor.y, square.x2, anchor.y}, c.anchorRing);
    } else {
      Ring(bmp, anchor.x + 8, anchor.y, 100, 144, c.anchorRing);
    }
    Place(out, 157, RectCenteredAt(anchor, 11, 13));
    DrawText(bmp, 18, 200, "SCORE", c.text);
    // Score and shots left are drawn as plain decimal text at scale 2, 12 rows under their
    // captions.
    DrawText(bmp, 18, 212, std::to_string(score), c.highlight, 2);
    DrawText(bmp, 18, 250, "SHOTS", c.text);
    DrawText(bmp, 18, 262, std::to_string(shotsLeft), c.highlight, 2);
  }
  // Playing surface and cells.
  Fill(bmp, {o.x + 46, o.y - 58, o.x + 347, o.y + 389}, c.surface);
  // Cells are read row-major: row 2, column 3 uses index 2 * kColumns + 3. Both level arrays must
  // hold at least kRows * kColumns entries.
  for (int r = 0; r < kRows; ++r)
    for (int k = 0; k < kColumns; ++k)
      DrawCell(bmp, CellRect(o, k, r), level.values[r * kColumns + k],
               level.blocks[r * kColumns + k], look);
  // Cushions.
  const Pixel cushion = c.cushion;
  const Pixel light = c.cushionLight;
  // Cushions are drawn after the surface and cells, so they cover the surface's outermost columns
  // and rows. For example, the left cushion spans o.x + 40 to 52 over a surface that starts at 46.
  Fill(bmp, {o.x + 40, o.y - 70, o.x + 52, o.y + 395}, cushion);
  Fill(bmp, {o.x + 341, o.y - 70, o.x + 353, o.y + 395}, cushion);
  Fill(bmp, {o.x + 40, o.y - 70, o.x + 353, o.y - 57}, cushion);
  Fill(bmp, {o.x + 40, o.y + 388, o.x + 353, o.y + 395}, cushion);
  // One-pixel light edges run along the inner side of the left, right and top cushions only; the
  // bottom cushion has none.
  Fill(bmp, {o.x + 52, o.y - 57, o.x + 52, o.y + 388}, light);
  Fill(bmp, {o.x + 341, o.y - 57, o.x + 341, o.y + 388}, light);
  Fill(bmp, {o.x + 52, o.y - 57, o.x + 341, o.y - 57}, light);
  // Foul line and launch zone.
  for (int x = o.x + 53; x <= o.x + 340; x += 8)
    Fill(bmp, {x, o.y + 305, std::min(x + 3, o.x + 340), o.y + 305}, c.foulLine);
  // From o.y + 331 to 387, 26 rows below the dashed foul line at o.y + 305, so the line stays
  // visible. The launch line at o.y + 359 splits the zone into halves of 28 rows.
  Fill(bmp, {o.x + 53, o.y + 331, o.x + 340, o.y + 387}, c.launchZone);
  Fill(bmp, {o.x + 53, o.y + 359, o.x + 340, o.y + 359}, c.launchLine);
}

void PaintPieces(Bitmap& bmp, const Level& level, Placements& out, Look look) {
  // Pieces are drawn in the level's order, so a later piece overdraws an earlier one. The recorded
  // rect is p.Drawn(), not one built from topLeft.
  for (const Piece& p : level.pieces) {
    DrawPiece(bmp, p.id, p.topLeft.x, p.topLeft.y, look);
    Place(out, p.id, p.Drawn());
  }
}

}  // namespace corvane::standin
