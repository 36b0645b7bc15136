// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "recog/TextRecog.h"

#include <algorithm>
#include <cstdlib>

#include "image/CxImage.h"
#include "pixels/Capture.h"
#include "pixels/TemplatePack.h"
#include "recog/GlyphDump.h"
#include "recog/GlyphTable.h"
#include "recog/RecogBitmaps.h"

namespace corvane {
namespace {

// Columns and rows of a mask that the scans may read: the rectangle's size,
// never more than the mask holds.
struct MaskExtent {
  int columns = 0;
  int rows = 0;
};

MaskExtent ExtentOf(const Bitmap& mask, int left, int top, int right, int bottom) {
  if (mask.IsNull()) return {};
  return {std::min(right - left + 1, mask.Width()), std::min(bottom - top + 1, mask.Height())};
}

bool ColumnHasInk(const Bitmap& mask, int x, int rows, Pixel ink) {
  for (int y = 0; y < rows; ++y)
    if (mask.At(x, y) == ink) return true;
  return false;
}

// The samples of the installed template pack, one after the other as in the
// glyph table (each sample's rows, then its character code).
std::vector<std::int32_t> PackSampleBlock() {
  std::vector<std::int32_t> block;
  for (const PackDigitSample& sample : PackDigitSamples()) {
    // The runs end with -1, which the character code takes the place of.
    block.insert(block.end(), sample.runs.begin(), sample.runs.end() - 1);
    block.push_back(GlyphCharacterCode(sample.digit));
  }
  return block;
}

// Compares the signature s with the samples of t in [first, blockEnd), in
// order: the character of the first sample with the same rows and runs, at
// most runTolerance runs off by more than runTolerance pixels and at most
// rowAllowance rows with another number of runs; '.' when none matches.
template <typename Table>
char MatchSamples(const Table& t, int first, int blockEnd, int runTolerance, int rowAllowance,
                  const std::vector<std::int32_t>& s) {
  int i = first;
  int d = 0;
  int mismatches = 0;
  int rowDiffs = 0;
  const auto nextSample = [&](int next) {
    i = next;
    d = 0;
    mismatches = 0;
    rowDiffs = 0;
  };
  while (i < blockEnd) {
    if (s[d] < 0 && t[i] < 0) {
      // Both ended together: same number of rows.
      if (mismatches <= runTolerance && rowDiffs <= rowAllowance) return GlyphCodeCharacter(t[i]);
      nextSample(i + 1);
      continue;
    }
    if (t[i] < 0) {
      // The sample has fewer rows.
      nextSample(i + 1);
      continue;
    }
    if (s[d] < 0) {
      // The glyph has fewer rows: skip the rest of the sample.
      int code = i;
      while (code < blockEnd && t[code] >= 0)
        ++code;
      nextSample(code + 1);
      continue;
    }
    if (s[d] == 0 && t[i] != 0) {
      // The glyph's row has fewer runs.
      ++rowDiffs;
      while (i < blockEnd && t[i] > 0)
        ++i;
      if (i >= blockEnd) break;
    } else if (t[i] == 0 && s[d] != 0) {
      // The sample's row has fewer runs.
      ++rowDiffs;
      while (s[d] > 0)
        ++d;
    }
    if (std::abs(s[d] - t[i]) > runTolerance) ++mismatches;
    ++i;
    ++d;
  }
  return '.';
}

}  // namespace

std::vector<std::int32_t> GlyphRuns(const Bitmap& mask, ColorRef backgroundColour) {
  std::vector<std::int32_t> runs;
  CxImage image;
  image.CreateFromBitmap(&mask);
  // Only 24-bit rows are walked; anything else has no signature.
  if (!image.IsValid() || image.IsIndexed() || image.GetBpp() != 24) return runs;

  const auto blue = static_cast<std::uint8_t>(ColorRefBlue(backgroundColour));
  const auto green = static_cast<std::uint8_t>(ColorRefGreen(backgroundColour));
  const auto red = static_cast<std::uint8_t>(ColorRefRed(backgroundColour));
  const std::uint32_t width = image.GetWidth();
  const std::uint32_t height = image.GetHeight();
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = image.GetBits(height - 1 - y);
    bool previous = false;
    std::int32_t run = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + 3 * x;
      const bool background = p[0] == blue && p[1] == green && p[2] == red;
      if (x > 0 && background != previous) {
        runs.push_back(run);
        run = 0;
      }
      previous = background;
      ++run;
    }
    if (run > 0) runs.push_back(run);
    runs.push_back(0);
  }
  runs.push_back(-1);
  return runs;
}

void TextRecog::Init(WindowId window, std::int32_t fontId) {
  window_ = window;
  fontId_ = fontId;
}

std::string TextRecog::ReadText(int left, int top, int right, int bottom, ColorRef inkColour,
                                ColorRef backgroundColour, bool dumpUnknown, int tolerance,
                                int step, bool trimRows) {
  // The prefix is only used by the dump.
  const std::string prefix = dumpUnknown ? DumpFilePrefix(ExecutablePath()) : std::string();

  Bitmap mask;
  {
    Bitmap strip;
    GrabRect(window_, left, top, right, bottom, strip);
    MaskColor(strip, inkColour, backgroundColour, mask, tolerance);
  }

  // A negative step could send the scan back before the glyph just read and
  // read it forever; with 0 the scan resumes on the glyph's last ink column.
  step = std::max(step, 0);

  std::string result;
  int scan = 0;
  for (;;) {
    const int start = FindGlyphStart(mask, left, top, right, bottom, scan, inkColour);
    if (start == -1) break;
    const int end = FindGlyphEnd(mask, left, top, right, bottom, start + 1, inkColour);
    if (end == -1) break;

    int glyphTop = top;
    int glyphBottom = bottom;
    if (trimRows) {
      // The strip's last row lies outside this search.
      Point first{-1, -1};
      Point last{-1, -1};
      FindColorPixel(mask, inkColour, first, start, 0, end, bottom - top, true, false, false);
      FindColorPixel(mask, inkColour, last, start, 0, end, bottom - top, true, true, false);
      glyphTop = top + first.y;
      glyphBottom = top + last.y;
    }

    Bitmap glyph;
    GrabRect(window_, left + start, glyphTop, left + end, glyphBottom, glyph);
    const char ch = RecognizeGlyph(glyph, inkColour, backgroundColour, tolerance);
    if (ch == '.' && dumpUnknown)
      DumpUnknownGlyph(glyph, inkColour, backgroundColour, tolerance, prefix);
    result += ch;
    scan = end + step - 1;
  }
  return result;
}

char TextRecog::RecognizeGlyph(const Bitmap& glyph, ColorRef inkColour, ColorRef backgroundColour,
                               int tolerance) const {
  Bitmap mask;
  if (!MaskColor(glyph, inkColour, backgroundColour, mask, tolerance)) return '.';
  const std::vector<std::int32_t> s = GlyphRuns(mask, backgroundColour);
  if (s.empty()) return '.';

  const auto& t = GlyphTable;
  const auto font = std::find(t.begin(), t.end(), fontId_);
  const int fontPos = static_cast<int>(font - t.begin());
  const bool hasBlock = font != t.end() && fontPos + 3 <= static_cast<int>(t.size());
  const int runTolerance = hasBlock ? t[fontPos + 1] : kGlyphRunTolerance;
  const int rowAllowance = hasBlock ? t[fontPos + 2] : kGlyphRowAllowance;

  // A template pack's samples come first: the game's own digit shapes win.
  const std::vector<std::int32_t> packSamples = PackSampleBlock();
  if (!packSamples.empty()) {
    const char c = MatchSamples(packSamples, 0, static_cast<int>(packSamples.size()), runTolerance,
                                rowAllowance, s);
    if (c != '.') return c;
  }
  if (!hasBlock) return '.';
  const int first = fontPos + 3;
  const int blockEnd =
      static_cast<int>(std::find(t.begin() + first, t.end(), kGlyphBlockEnd) - t.begin());
  return MatchSamples(t, first, blockEnd, runTolerance, rowAllowance, s);
}

void TextRecog::DumpUnknownGlyph(const Bitmap& glyph, ColorRef inkColour, ColorRef backgroundColour,
                                 int tolerance, const std::string& filePrefix) {
  Bitmap mask;
  if (!MaskColor(glyph, inkColour, backgroundColour, mask, tolerance)) return;

  ++DumpCounter;
  const std::string fileName = filePrefix + std::to_string(DumpCounter) + ".bmp";
  std::uint32_t hash = 0;
  HashBitmapPixels(mask, hash);
  if (std::find(DumpedGlyphHashes.begin(), DumpedGlyphHashes.end(), hash) !=
      DumpedGlyphHashes.end()) {
    --DumpCounter;
    return;
  }
  DumpedGlyphHashes.push_back(hash);
  // The file shows the glyph in its own colours; a failed write is skipped.
  SaveBitmapFile(glyph, fileName);

  // The glyph's signature as a line of the sample table.
  std::string line;
  for (const std::int32_t run : GlyphRuns(mask, backgroundColour))
    line += "," + std::to_string(run);
  WriteDebugLog("case 0x%x: return 'new lett %d' ; %s", hash, DumpCounter, line.c_str());
}

std::int32_t TextRecog::ToNumber(std::string_view text) {
  // Unsigned arithmetic: an overlong text wraps instead of overflowing.
  std::uint32_t value = 0;
  for (const char c : text)
    if (c >= '0' && c <= '9') value = value * 10u + static_cast<std::uint32_t>(c - '0');
  if (!text.empty() && text.front() == '-') value = 0u - value;
  return static_cast<std::int32_t>(value);
}

int TextRecog::FindGlyphStart(const Bitmap& mask, int left, int top, int right, int bottom,
                              int startColumn, ColorRef inkColour) const {
  const MaskExtent extent = ExtentOf(mask, left, top, right, bottom);
  const Pixel ink = FromColorRef(inkColour);
  int x = std::max(startColumn, 0);
  while (x < extent.columns && ColumnHasInk(mask, x, extent.rows, ink))
    ++x;
  if (x >= extent.columns) return -1;
  ++x;
  while (x < extent.columns && !ColumnHasInk(mask, x, extent.rows, ink))
    ++x;
  if (x >= extent.columns) return -1;
  return x - 1;
}

int TextRecog::FindGlyphEnd(const Bitmap& mask, int left, int top, int right, int bottom,
                            int startColumn, ColorRef inkColour) const {
  const MaskExtent extent = ExtentOf(mask, left, top, right, bottom);
  const Pixel ink = FromColorRef(inkColour);
  int x = std::max(startColumn, 0);
  while (x < extent.columns && ColumnHasInk(mask, x, extent.rows, ink))
    ++x;
  return x >= extent.columns ? -1 : x;
}

}  // namespace corvane
