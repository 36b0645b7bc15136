// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// BMP files of every form the reader takes: 24 or 32 bits, with channel
// masks in any order, short or long info headers, rows either way up.

#include <array>
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>

#include "image/Bitmap.h"

namespace corvane::testing {

// Writes v's low `bytes` bytes least significant first: 0x11223344 with 3 bytes gives 44 33 22.
// The string must already reach at + bytes.
inline void Put(std::string& s, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The defaults are a 40-byte info header, no compression, 32 bits, and the masks MakeBmp applies
// to every uncompressed 32-bit file.
struct BmpSpec {
  const char* name;
  std::uint32_t headerSize = 40;
  std::uint32_t compression = 0;  // 0 none, 3 BITFIELDS, 6 ALPHABITFIELDS
  std::uint16_t bitsPerPixel = 32;
  std::array<std::uint32_t, 4> masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};  // R, G, B, A
  bool topDown = false;
};
inline void PrintTo(const BmpSpec& s, std::ostream* os) {
  *os << s.name;
}

// The picture as a BMP file of that form; the masks place each channel.
inline std::string MakeBmp(const Bitmap& picture, const BmpSpec& spec) {
  // Masks after a short header take 12 bytes for compression 3 and 16 for compression 6; headers
  // of 52 bytes or more hold them inside. A 40-byte header with compression 3 puts the pixels at
  // 14 + 40 + 12 = 66.
  const std::size_t maskBytes = spec.headerSize >= 52 ? 0
                                                      : (spec.compression == 3   ? 12
                                                         : spec.compression == 6 ? 16
                                                                                 : 0);
  const std::size_t offset = 14 + spec.headerSize + maskBytes;
  const std::size_t bytesPerPixel = spec.bitsPerPixel / 8;
  // Rows are padded to whole 4-byte words: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(picture.Width()) * spec.bitsPerPixel + 31) / 32 * 4;
  std::string s(offset + rowBytes * static_cast<std::size_t>(picture.Height()), '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put(s, 2, static_cast<std::uint32_t>(s.size()), 4);
  Put(s, 10, static_cast<std::uint32_t>(offset), 4);
  Put(s, 14, spec.headerSize, 4);
  Put(s, 18, static_cast<std::uint32_t>(picture.Width()), 4);
  // A top-down file stores the height negated; the conversion to 32 bits wraps it modulo 2^32.
  Put(s, 22, static_cast<std::uint32_t>(spec.topDown ? -picture.Height() : picture.Height()), 4);
  Put(s, 26, 1, 2);
  Put(s, 28, spec.bitsPerPixel, 2);
  Put(s, 30, spec.compression, 4);
  // The masks sit at 54, just after the 40-byte header's fields. A 40-byte uncompressed file
  // stores none.
  const std::size_t masksStored = spec.headerSize >= 56 || spec.compression == 6 ? 4 : 3;
  if (spec.compression != 0 || spec.headerSize >= 52) {
    for (std::size_t i = 0; i < masksStored; ++i)
      Put(s, 54 + 4 * i, spec.masks[i], 4);
  }
  // Shifts an 8-bit value to the mask's lowest set bit, so 0x0000FF00 gives value << 8. A zero
  // mask drops the channel.
  auto place = [](int value, std::uint32_t mask) {
    return mask == 0 ? 0u : static_cast<std::uint32_t>(value) << std::countr_zero(mask);
  };
  for (int y = 0; y < picture.Height(); ++y) {
    const std::size_t row = static_cast<std::size_t>(spec.topDown ? y : picture.Height() - 1 - y);
    for (int x = 0; x < picture.Width(); ++x) {
      const Pixel p = picture.At(x, y);
      const std::size_t at = offset + row * rowBytes + static_cast<std::size_t>(x) * bytesPerPixel;
      if (bytesPerPixel == 3) {
        Put(s, at,
            static_cast<std::uint32_t>(PixelBlue(p) | PixelGreen(p) << 8 | PixelRed(p) << 16), 3);
      } else {
        // Uncompressed files take the default masks whatever spec.masks holds, so their alpha byte
        // stays 0.
        const bool standard = spec.compression == 0;
        const auto& m = standard ? BmpSpec{}.masks : spec.masks;
        Put(s, at,
            place(PixelRed(p), m[0]) | place(PixelGreen(p), m[1]) | place(PixelBlue(p), m[2]) |
                place(0xFF, m[3]),
            4);
      }
    }
  }
  return s;
}

}  // namespace corvane::testing
