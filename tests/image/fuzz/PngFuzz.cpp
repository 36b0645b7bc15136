// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// libFuzzer target for the screenshot reader of corvane-scan on PNG files
// (DecodeImage, the path ReadImageFile takes): any bytes must decode or be
// refused with a message, within the picture limit and without allocating
// more than the bytes can hold; a picture that decodes must read back the
// same from an 8-bit PNG of itself.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "image/ImageFiles.h"
#include "image/InputFile.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The picture as an 8-bit RGB PNG, through libpng's simplified writer.
std::vector<unsigned char> PlainPng(const corvane::Bitmap& p) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.Width());
  image.height = static_cast<png_uint_32>(p.Height());
  image.format = PNG_FORMAT_BGRA;
  std::vector<corvane::Pixel> opaque(p.Data(), p.Data() + p.Width() * p.Height());
  for (corvane::Pixel& px : opaque)
    px |= 0xFF000000u;
  png_alloc_size_t size = 0;
  Check(png_image_write_to_memory(&image, nullptr, &size, 0, opaque.data(), 0, nullptr) != 0);
  std::vector<unsigned char> out(size);
  Check(png_image_write_to_memory(&image, out.data(), &size, 0, opaque.data(), 0, nullptr) != 0);
  out.resize(size);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  Bitmap picture;
  std::string error;
  if (!DecodeImage(std::span<const unsigned char>(data, size), picture, error)) {
    Check(!error.empty());
    return 0;
  }
  Check(!picture.IsNull());
  const std::int64_t pixels = std::int64_t{picture.Width()} * picture.Height();
  Check(pixels <= kMaxPicturePixels);
  // At most 1032 picture bytes for each byte of the file, as deflate allows.
  Check(pixels <= 1032 * static_cast<std::int64_t>(size) + 1024);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      Check((picture.At(x, y) & 0xFF000000u) == 0);

  if (pixels <= 1 << 16) {
    Bitmap again;
    Check(DecodeImage(PlainPng(picture), again, error));
    Check(again == picture);
  }
  return 0;
}
