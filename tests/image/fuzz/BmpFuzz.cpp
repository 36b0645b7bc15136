// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// libFuzzer target for the BMP reader: any bytes must decode or be refused
// with a message, within the picture limit; a picture that decodes must
// read back the same from a plain 24-bit BMP of itself.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/InputFile.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Put(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// The picture as an uncompressed, bottom-up, 24-bit BMP.
std::vector<unsigned char> PlainBmp(const corvane::Bitmap& p) {
  const std::size_t rowBytes = (static_cast<std::size_t>(p.Width()) * 3 + 3) / 4 * 4;
  std::vector<unsigned char> b(54 + rowBytes * static_cast<std::size_t>(p.Height()), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  Put(b, 10, 54, 4);
  Put(b, 14, 40, 4);
  Put(b, 18, static_cast<std::uint32_t>(p.Width()), 4);
  Put(b, 22, static_cast<std::uint32_t>(p.Height()), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, 24, 2);
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(p.Height() - 1 - y) * rowBytes +
                             static_cast<std::size_t>(x) * 3;
      const corvane::Pixel px = p.At(x, y);
      b[at] = static_cast<unsigned char>(corvane::PixelBlue(px));
      b[at + 1] = static_cast<unsigned char>(corvane::PixelGreen(px));
      b[at + 2] = static_cast<unsigned char>(corvane::PixelRed(px));
    }
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  Bitmap picture;
  std::string error;
  if (!DecodeBmp(std::span<const unsigned char>(data, size), picture, error)) {
    Check(!error.empty());
    Check(picture.IsNull());
    return 0;
  }
  Check(!picture.IsNull());
  Check(std::int64_t{picture.Width()} * picture.Height() <= kMaxPicturePixels);
  // Every pixel is a colour: the unused byte stays clear.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      Check((picture.At(x, y) & 0xFF000000u) == 0);

  Bitmap again;
  const std::vector<unsigned char> plain = PlainBmp(picture);
  Check(DecodeBmp(plain, again, error));
  Check(again == picture);
  return 0;
}
