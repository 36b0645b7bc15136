// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "recog/RecogBitmaps.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "image/CxImage.h"

namespace corvane {
namespace {

// Each channel is checked on its own, not as a distance: with tolerance 2 a pixel 2 off in all
// three channels matches, one 3 off in a single channel does not.
bool Near(Pixel p, ColorRef colour, int tolerance) {
  if (IsNoPixel(p)) return false;
  return std::abs(PixelBlue(p) - ColorRefBlue(colour)) <= tolerance &&
         std::abs(PixelGreen(p) - ColorRefGreen(colour)) <= tolerance &&
         std::abs(PixelRed(p) - ColorRefRed(colour)) <= tolerance;
}

// The CRC-32 table for the reflected polynomial 0xEDB88320: each entry is its byte after eight
// shift-and-xor steps, built at compile time.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

bool MaskColor(const Bitmap& bitmap, ColorRef colour, ColorRef otherColour, Bitmap& out,
               int tolerance) {
  // A null input also empties `out`, so an earlier mask there is not left behind.
  if (bitmap.IsNull()) {
    out = Bitmap();
    return false;
  }
  const Pixel ink = FromColorRef(colour);
  const Pixel other = FromColorRef(otherColour);
  // The mask is built apart and moved in at the end, so when `out` is `bitmap` the loop still
  // reads unchanged source pixels.
  Bitmap mask(bitmap.Width(), bitmap.Height());
  long matched = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const Pixel* src = bitmap.Row(y);
    Pixel* dst = mask.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (Near(src[x], colour, tolerance)) {
        dst[x] = ink;
        ++matched;
      } else {
        dst[x] = other;
      }
    }
  }
  out = std::move(mask);
  return matched > 0;
}

bool FindColorPixel(const Bitmap& bitmap, ColorRef colour, Point& point, int x1, int y1, int x2,
                    int y2, bool firstFound, bool fromBottom, bool inclusive) {
  // A null bitmap counts as 0 × 0, so the bounds below leave no row to read.
  const int w = bitmap.IsNull() ? 0 : bitmap.Width();
  const int h = bitmap.IsNull() ? 0 : bitmap.Height();
  // This turns inclusive right and bottom bounds into exclusive ones before the clamp: x2 = 9 on a
  // picture 8 wide becomes 10, then 8.
  if (inclusive) {
    ++x2;
    ++y2;
  }
  x2 = std::min(x2, w);
  y2 = std::min(y2, h);
  if (x1 >= w || y1 >= h) return false;
  // Negative starts would read before the picture.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  point = Point{-1, -1};
  const int tolerance = MatchTolerance;

  if (firstFound) {
    for (int i = 0; i < y2 - y1; ++i) {
      // From the bottom, i = 0 is row y2 - 1; columns are still walked left to right, so the
      // leftmost match of that row wins.
      const int y = fromBottom ? y2 - 1 - i : y1 + i;
      const Pixel* row = bitmap.Row(y);
      for (int x = x1; x < x2; ++x) {
        if (Near(row[x], colour, tolerance)) {
          point = Point{x, y};
          return true;
        }
      }
    }
    return false;
  }
  for (int y = y1; y < y2; ++y) {
    const Pixel* row = bitmap.Row(y);
    for (int x = x1; x < x2; ++x) {
      if (!Near(row[x], colour, tolerance)) continue;
      // Rows go top-down and only a strictly better column replaces the point, so the earliest row
      // keeps a tie.
      const bool better = point.x == -1 || (fromBottom ? x > point.x : x < point.x);
      if (better) point = Point{x, y};
    }
  }
  return point.x != -1;
}

bool HashBitmapPixels(const Bitmap& bitmap, std::uint32_t& hash) {
  // Set first so every early return leaves 0xFFFFFFFF.
  hash = 0xFFFFFFFFu;
  CxImage image;
  image.CreateFromBitmap(&bitmap);
  if (!image.IsValid() || image.GetWidth() == 0 || image.GetHeight() == 0) return false;
  // Indexed pictures all get the starting value 0xFFFFFFFF and count as hashed.
  if (image.IsIndexed()) return true;  // only 24-bit rows are hashed
  // Only width × 3 bytes of each stored row are read, so bytes past them never change the hash.
  const std::uint32_t rowLength = image.GetWidth() * 3;
  for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
    // The row index passed to GetBits is height - 1 - y so that the hash reads rows from the top.
    const std::uint8_t* row = image.GetBits(image.GetHeight() - 1 - y);
    for (std::uint32_t i = 0; i < rowLength; ++i)
      hash = ~(kCrcTable[(hash ^ row[i]) & 0xFFu] ^ (hash >> 8));
  }
  return true;
}

bool SaveBitmapFile(const Bitmap& bitmap, const std::string& fileName) {
  CxImage image;
  image.CreateFromBitmap(&bitmap);
  // CxImage does the BMP encoding; its Save result is the only error reported.
  return image.Save(fileName.c_str(), CXIMAGE_TYPE_BMP);
}

}  // namespace corvane
