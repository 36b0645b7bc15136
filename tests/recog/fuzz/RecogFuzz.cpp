// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// libFuzzer target for the digit recogniser on glyph pictures. The input is
// a picture as text, one row a line: '.' background (white), '#' ink (the
// statistic readers' 0x212127), '0' to '9' ink lightened by 3 per step on
// every channel (inside or outside the tolerance), any other character a
// grey of its code. An optional first line "!<step><trim>" (say "!20")
// sets the column step (1 to 9) and row trimming (0 or 1); the statistic
// readers' step 1 with trimming otherwise. Checked: the reading and every
// glyph in it give only digits and '.', no more characters than glyphs can
// fit, and signatures that describe the picture exactly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pixels/Capture.h"
#include "platform/virtual/VirtualDesktop.h"
#include "recog/RecogBitmaps.h"
#include "recog/TextRecog.h"

// The template search is not linked (its bitmaps are generated at build
// time); the recogniser only reads its tolerance.
namespace corvane {
int MatchTolerance = 0;
}

namespace {

using corvane::Bitmap;
using corvane::ColorRef;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr int kMaxWidth = 256;
constexpr int kMaxHeight = 64;
constexpr ColorRef kInk(0x212127);
constexpr ColorRef kBackground(0xFFFFFF);

corvane::Pixel PixelOf(char c) {
  if (c == '.') return corvane::FromColorRef(kBackground);
  const corvane::Pixel ink = corvane::FromColorRef(kInk);
  if (c == '#') return ink;
  if (c >= '0' && c <= '9') {
    const int step = 3 * (c - '0');
    return corvane::MakePixel(corvane::PixelRed(ink) + step, corvane::PixelGreen(ink) + step,
                              corvane::PixelBlue(ink) + step);
  }
  const int grey = static_cast<unsigned char>(c);
  return corvane::MakePixel(grey, grey, grey);
}

bool IsReading(char c) {
  return c == '.' || (c >= '0' && c <= '9');
}

// Each row's runs add up to the width, the rows to the height.
void CheckRuns(const std::vector<std::int32_t>& runs, const Bitmap& mask) {
  Check(!runs.empty() && runs.back() == -1);
  int rows = 0;
  int width = 0;
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    if (runs[i] == 0) {
      Check(width == mask.Width());
      ++rows;
      width = 0;
    } else {
      Check(runs[i] > 0);
      width += runs[i];
    }
  }
  Check(width == 0 && rows == mask.Height());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int step = 1;
  bool trim = true;
  if (text.starts_with('!')) {
    const std::size_t end = text.find('\n');
    const std::string_view options = text.substr(1, end == std::string_view::npos ? 0 : end - 1);
    if (!options.empty() && options[0] >= '1' && options[0] <= '9') step = options[0] - '0';
    if (options.size() > 1) trim = options[1] != '0';
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  std::vector<std::string_view> rows;
  int width = 0;
  while (!text.empty() && static_cast<int>(rows.size()) < kMaxHeight) {
    const std::size_t end = text.find('\n');
    const std::string_view row = text.substr(0, end);
    rows.push_back(row.substr(0, kMaxWidth));
    width = std::max(width, static_cast<int>(rows.back().size()));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  if (rows.empty() || width == 0) return 0;

  Bitmap picture(width, static_cast<int>(rows.size()), FromColorRef(kBackground));
  for (int y = 0; y < picture.Height(); ++y) {
    const std::string_view row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()); ++x)
      picture.Set(x, y, PixelOf(row[static_cast<std::size_t>(x)]));
  }

  static VirtualDesktop desktop(64, 64);
  static PlatformScope scope(desktop);
  // Any window but the desktop reads the snapshot.
  constexpr WindowId kGameWindow = 7;
  WindowSnapshot = picture;
  TextRecog recog;
  recog.Init(kGameWindow, 2001);
  const std::string read = recog.ReadText(0, 0, width - 1, picture.Height() - 1, kInk, kBackground,
                                          /*dumpUnknown=*/false, 25, step, trim);
  // A glyph needs an empty column on each side and one of ink.
  Check(static_cast<int>(read.size()) <= width / 2);
  for (const char c : read)
    Check(IsReading(c));
  (void)TextRecog::ToNumber(read);

  // The whole picture as one glyph, and its mask's signature.
  const char whole = recog.RecognizeGlyph(picture, kInk, kBackground, 25);
  Check(IsReading(whole));
  Bitmap mask;
  MaskColor(picture, kInk, kBackground, mask, 25);
  CheckRuns(GlyphRuns(mask, kBackground), mask);
  return 0;
}
