// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The stand-in's own bitmap glyphs: a small proportional font for labels and
// texts, and the digit pictures of the game-over screen (three sizes, the
// shapes the digit recogniser's sample table describes).

#include <string_view>

#include "image/Bitmap.h"

namespace corvane::standin {

// ---- Label font ------------------------------------------------------------
// Cap height 7, descenders 2 more rows; one empty column between glyphs.
constexpr int kFontRows = 9;

// The label font upright, or slanted: each glyph leans right, its rows
// above the baseline pushed right by up to two pixels (the second look's
// prompt buttons).
enum class FontStyle { kUpright, kSlanted };

int TextWidth(std::string_view text, int scale = 1, FontStyle style = FontStyle::kUpright);
// Draws text with its top-left corner (the top of the capitals) at (x, y).
// Returns the width drawn.
int DrawText(Bitmap& bmp, int x, int y, std::string_view text, Pixel ink, int scale = 1,
             FontStyle style = FontStyle::kUpright);
// Text with a one-pixel outline around every inked pixel.
int DrawOutlinedText(Bitmap& bmp, int x, int y, std::string_view text, Pixel ink, Pixel outline,
                     int scale = 1);

// ---- Digits of the game-over screen ----------------------------------------
// 13, 9 and 10 rows; kTall: the other set of 13-row shapes (samples 0..12,
// two shapes of 5 and three of 1, taken in turn along the number). kBlock:
// the second look's own 11-row block digits with two-pixel strokes (not in
// the sample table); the ordinary play cycles through the first four only.
enum class DigitSize { kLarge, kSmall, kMedium, kTall, kBlock };
constexpr int kDigitSizeCount = 4;

int DigitRows(DigitSize size);
// Width of the number's picture: the glyph pictures side by side (each has an
// empty column on both sides).
int NumberWidth(int number, DigitSize size);
// Draws the number's glyph pictures with their top-left corner at (x, y); ink
// pixels in `ink`, the glyphs' empty pixels are left alone. Returns the width.
int DrawNumber(Bitmap& bmp, int x, int y, int number, DigitSize size, Pixel ink);

// The digit sample table as pictures: index 0..46, character, rows of '#'/'.'.
struct DigitSample {
  int index;
  char ch;
  const char* rows[13];
};
extern const DigitSample kDigitSamples[47];
// The block digits 0..9 (DigitSize::kBlock), each with an empty column on
// both sides.
extern const DigitSample kBlockDigits[10];

}  // namespace corvane::standin
