// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Prompts.h"

#include "standin/Font.h"
#include "standin/Paint.h"

namespace corvane::standin {

namespace {

// The label rectangle is centred on labelCentre. For example, centre (100, 90) with 55 × 10 gives
// (73, 85)–(127, 94).
PromptButton Button(int position, int id, const char* text, Rect face, Point labelCentre, int w,
                    int h) {
  return {position, id, text, face, RectCenteredAt(labelCentre, w, h)};
}

// LayoutOf indexes this vector by the PromptKind value, so the push order must follow the enum's
// order.
std::vector<PromptLayout> MakeLayouts() {
  std::vector<PromptLayout> l;
  l.push_back({PromptKind::kPlayAgain,
               "Play Again?",
               "The game is over. Play again?",
               260,
               140,
               {Button(11, 209, "Play Again", {65, 75, 135, 102}, {100, 90}, 55, 10)}});
  l.push_back({PromptKind::kJoiningPlayer,
               "Joining Player",
               "A player wants to join. Let them in?",
               300,
               140,
               {Button(8, 215, "Yes", {145, 92, 175, 116}, {160, 104}, 20, 9),
                Button(7, 216, "No", {189, 92, 219, 116}, {204, 104}, 14, 9)}});
  l.push_back({PromptKind::kWaitingForPlayer,
               "Waiting for Player",
               "Waiting for players to join.",
               260,
               200,
               {Button(10, 210, "Start Game", {100, 140, 170, 164}, {135, 152}, 60, 9),
                Button(2, 222, "Resume...", {176, 140, 233, 165}, {195, 152}, 31, 14)}});
  l.push_back({PromptKind::kExtendTurnTime,
               "Extend Turn Time",
               "Your turn time is running out.",
               280,
               130,
               {Button(6, 217, "Extend", {92, 74, 137, 100}, {115, 88}, 39, 19),
                Button(5, 218, "Don't Extend", {157, 78, 231, 100}, {175, 87}, 29, 12)}});
  l.push_back({PromptKind::kMissingPlayer,
               "Missing Player",
               "A player has left the table.",
               300,
               190,
               {Button(3, 221, "Use Computer...", {59, 132, 142, 154}, {80, 142}, 37, 15),
                Button(4, 220, "Wait for Player", {160, 130, 249, 157}, {180, 142}, 31, 14)}});
  return l;
}

}  // namespace

const PromptLayout& LayoutOf(PromptKind kind) {
  // Built once, on the first call. The returned references and the title pointers from TitleOf
  // stay valid for the rest of the program.
  static const std::vector<PromptLayout> layouts = MakeLayouts();
  return layouts[static_cast<int>(kind)];
}

const char* TitleOf(PromptKind kind) {
  return LayoutOf(kind).title.c_str();
}

Bitmap RenderPromptWindow(PromptKind kind, int pressed, Look look) {
  const Palette& c = PaletteOf(look);
  // The second look changes only colours and the button label font. Positions and sizes stay the
  // same, so templates cut at b.label land on the same pixels.
  const FontStyle font = look == Look::kSecond ? FontStyle::kSlanted : FontStyle::kUpright;
  const PromptLayout& l = LayoutOf(kind);
  // The body colour fills the window first. The title bar covers rows 1 to 22 inside the one-pixel
  // frame, which is drawn afterwards over the outer edge.
  Bitmap bmp(l.width, l.height, c.promptBody);
  Fill(bmp, {1, 1, l.width - 2, 22}, c.promptTitleBar);
  Frame(bmp, {0, 0, l.width - 1, l.height - 1}, c.promptFrame);
  DrawText(bmp, 7, 8, l.title, c.promptTitleInk);
  DrawText(bmp, 14, 40, l.message, c.promptMessageInk);
  for (const PromptButton& b : l.buttons) {
    // The default pressed value of -1 matches no button here, since every position in these
    // layouts is positive.
    Fill(bmp, b.face, b.position == pressed ? c.promptButtonPressed : c.promptButton);
    Frame(bmp, b.face, c.promptButtonEdge);
    // Whole words are centred in their label area; longer texts start at its
    // left edge, so the label area shows their beginning.
    const int w = TextWidth(b.text, 1, font);
    // Text fits when it leaves at least one pixel each side. For example, a label 55 wide takes
    // text up to 53 wide, and text 40 wide starts at label.x1 + 7.
    const int x =
        w <= b.label.Width() - 2 ? b.label.x1 + (b.label.Width() - w) / 2 : b.label.x1 + 1;
    // The text is drawn starting 3 pixels above the label area's centre row.
    DrawText(bmp, x, b.label.Center().y - 3, b.text, c.promptButtonInk, 1, font);
  }
  return bmp;
}

}  // namespace corvane::standin
