// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// TextRecog: reads a short line of digits out of the window snapshot.
//
// The strip is masked by the text colour, cut into glyphs at empty columns,
// each glyph trimmed to its inked rows and turned into a run-length signature
// (GlyphRuns), which is compared with the digit samples of the installed
// template pack (TemplatePack.h) and then with those of GlyphTable. A glyph
// that matches no sample reads as '.'. With the dump switched on, each new
// unrecognised glyph is saved as a BMP file and logged as a table line.
//
// Rectangles are inclusive, in window coordinates of the snapshot; colours are
// ColorRef values.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/Bitmap.h"
#include "platform/Platform.h"

namespace corvane {

// The run signature of a two-colour mask: for each row from the top, the
// lengths of the runs of equal class left to right (a pixel is background when
// it equals `backgroundColour` exactly, ink otherwise), then 0; after the last
// row -1.
std::vector<std::int32_t> GlyphRuns(const Bitmap& mask, ColorRef backgroundColour);

class TextRecog {
 public:
  TextRecog() = default;
  virtual ~TextRecog() = default;

  // The window whose snapshot is read and the sample block to compare with.
  void Init(WindowId window, std::int32_t fontId);

  // The characters read left to right from the strip (left, top, right,
  // bottom): '.' for each glyph matching no sample, empty when the strip holds
  // no complete glyph. After a glyph ending at empty column e the next glyph is
  // looked for from column e + step - 1. With `trimRows` each glyph is cut to
  // its inked rows; `dumpUnknown` saves unrecognised glyphs.
  std::string ReadText(int left, int top, int right, int bottom, ColorRef inkColour,
                       ColorRef backgroundColour, bool dumpUnknown, int tolerance, int step,
                       bool trimRows);

  // The digit the glyph shows, or '.'.
  char RecognizeGlyph(const Bitmap& glyph, ColorRef inkColour, ColorRef backgroundColour,
                      int tolerance) const;

  // Saves the glyph as "<filePrefix><n>.bmp" and writes its table line to the
  // debug log, unless a glyph with the same mask was saved before.
  void DumpUnknownGlyph(const Bitmap& glyph, ColorRef inkColour, ColorRef backgroundColour,
                        int tolerance, const std::string& filePrefix);

  // The digits of the text as a number, other characters skipped; negative
  // when the text starts with '-'.
  static std::int32_t ToNumber(std::string_view text);

  // Column scans over a mask of (right - left + 1) × (bottom - top + 1)
  // pixels. FindGlyphStart passes over the ink columns at startColumn, then
  // returns the empty column just before the next ink column. FindGlyphEnd
  // returns the first empty column from startColumn. Both give -1 when they
  // reach the mask's right edge.
  int FindGlyphStart(const Bitmap& mask, int left, int top, int right, int bottom, int startColumn,
                     ColorRef inkColour) const;
  int FindGlyphEnd(const Bitmap& mask, int left, int top, int right, int bottom, int startColumn,
                   ColorRef inkColour) const;

  WindowId Window() const { return window_; }
  std::int32_t FontId() const { return fontId_; }

 private:
  WindowId window_ = kNoWindow;
  std::int32_t fontId_ = 0;
};

}  // namespace corvane
