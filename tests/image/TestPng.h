// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// PNG files written with libpng for the reader's tests: any colour type, bit
// depth and interlacing, with colour-space chunks on request.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

struct PngSpec {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int colourType = 2;  // PNG_COLOR_TYPE_RGB
  int bitDepth = 8;
  bool interlaced = false;
  // Samples per pixel in file order (grey, grey+alpha, RGB, RGBA or a
  // palette index), each an unsigned value of bitDepth bits; row by row.
  std::vector<std::uint16_t> samples;
  std::vector<std::uint8_t> palette;       // RGB triples, palette pictures only
  std::vector<std::uint8_t> transparency;  // tRNS alpha per palette entry
  std::optional<int> gammaTimes100000;     // a gAMA chunk
  bool srgbChunk = false;                  // an sRGB chunk
  std::optional<std::string> profileName;  // an iCCP chunk with a minimal RGB profile
};

// The PNG file's bytes, or an empty string (and a test failure) when libpng
// refused to write it.
std::string WritePng(const PngSpec& spec);

}  // namespace corvane::testing
