// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/BmpFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "image/InputFile.h"

namespace corvane {
namespace {

// File header, the largest info header (BITMAPV5HEADER) and four masks after
// a short one: all of a BMP file that comes before its pixels and is read.
constexpr std::size_t kMaxHeadBytes = 14 + 124 + 16;

// Compression codes ParseBmp accepts: 0 leaves pixels as stored, while 3 and 6 bring channel masks
// and pass only at 32 bits per pixel.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Reads an unsigned little-endian value of `bytes` bytes at offset `at`, taking the highest byte
// first and shifting it up, so bytes 36 00 00 00 give 54; the caller checks that b is long enough.
std::uint32_t Le(std::span<const unsigned char> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// Always eight upper-case digits after "0x", so 0xF800 prints as "0x0000F800" and a refused mask
// shows in full.
std::string Hex(std::uint32_t v) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s = "0x";
  for (int shift = 28; shift >= 0; shift -= 4)
    s += kDigits[(v >> shift) & 0xF];
  return s;
}

// One colour channel of a masked pixel: its 8 bits start at `shift`.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
};

// Where a BMP's pixels are and how to turn them into colours.
struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  std::size_t bytesPerPixel = 0;
  std::size_t rowBytes = 0;
  std::uint32_t offset = 0;
  Channel red, green, blue;

  // Computed in 64 bits, so a large offset plus rowBytes × height cannot wrap before it is
  // compared with the file size.
  std::int64_t PixelEnd() const {
    return static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(rowBytes) * height;
  }
};

// A mask of 8 contiguous bits gives its channel; false for anything else.
bool MakeChannel(std::uint32_t mask, Channel& channel) {
  // Zero has no lowest set bit, so it is refused before countr_zero.
  if (mask == 0) return false;
  // The mask shifted down to its lowest set bit must be exactly 0xFF: 0x00FF0000 gives shift 16,
  // while 0x0000F800 leaves 0x1F and is refused.
  const int shift = std::countr_zero(mask);
  if ((mask >> shift) != 0xFFu) return false;
  channel = {mask, shift};
  return true;
}

// Reads the headers at the start of the file (`head`, the whole file or its
// first kMaxHeadBytes) of a file of fileSize bytes.
bool ParseBmp(std::span<const unsigned char> head, std::int64_t fileSize, BmpLayout& layout,
              std::string& error) {
  // The checks go in order of the bytes they need, so each read stays inside head: 2 for the
  // signature, 18 for the header size field, then 54 for the fixed fields.
  if (head.size() < 2 || head[0] != 'B' || head[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  if (head.size() < 18) {
    error = "BMP header truncated";
    return false;
  }
  const std::uint32_t headerSize = Le(head, 14, 4);
  if (headerSize == 12) {
    error = "BMP with an OS/2 header: not read";
    return false;
  }
  if (headerSize < 40 || headerSize > 124) {
    error = "BMP with an unknown header of " + std::to_string(headerSize) + " bytes";
    return false;
  }
  if (head.size() < 14 + std::size_t{40}) {
    error = "BMP header truncated";
    return false;
  }
  layout.offset = Le(head, 10, 4);
  const auto width = static_cast<std::int32_t>(Le(head, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(Le(head, 22, 4));
  const std::uint32_t bpp = Le(head, 28, 2);
  const std::uint32_t compression = Le(head, 30, 4);
  // A negative height marks top-down rows; the negation is done in 64 bits, so even INT32_MIN
  // gives a positive height.
  layout.topDown = rawHeight < 0;
  layout.width = width;
  layout.height = layout.topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;

  if (bpp != 24 && bpp != 32) {
    error = "BMP with " + std::to_string(bpp) +
            " bits per pixel: only 24- and 32-bit pictures are read";
    return false;
  }
  if (compression != kUncompressed &&
      !(bpp == 32 && (compression == kBitFields || compression == kAlphaBitFields))) {
    error = "BMP compression " + std::to_string(compression) + " with " + std::to_string(bpp) +
            " bits per pixel: not read";
    return false;
  }
  if (const std::string size = PictureSizeError(layout.width, layout.height); !size.empty()) {
    error = "BMP of " + size;
    return false;
  }

  // Channel masks: in the info header from version 2 on, else right after it.
  std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};  // red, green, blue
  // Without masks, 32-bit pixels read as blue, green, red and an unused byte. Masked files replace
  // the defaults with the three values at offset 54, which is where both a 40-byte header followed
  // by masks and the larger headers hold them.
  if (compression != kUncompressed) {
    const std::size_t at = 14 + 40;
    if (head.size() < at + 12) {
      error = "BMP channel masks truncated";
      return false;
    }
    for (std::size_t i = 0; i < 3; ++i)
      masks[i] = Le(head, at + 4 * i, 4);
  }
  // Each mask must be one whole byte and no two may overlap, so every channel yields a full 0–255
  // value.
  if (!MakeChannel(masks[0], layout.red) || !MakeChannel(masks[1], layout.green) ||
      !MakeChannel(masks[2], layout.blue) || (masks[0] & masks[1]) != 0 ||
      (masks[0] & masks[2]) != 0 || (masks[1] & masks[2]) != 0) {
    error = "BMP channel masks " + Hex(masks[0]) + ", " + Hex(masks[1]) + ", " + Hex(masks[2]) +
            ": only masks of 8 bits each are read";
    return false;
  }

  layout.bytesPerPixel = bpp / 8;
  // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 × 4 = 12
  // bytes, 9 of them pixels.
  layout.rowBytes = (static_cast<std::size_t>(layout.width) * bpp + 31) / 32 * 4;
  // Checked against the whole file size rather than head, so Convert stays inside the bytes
  // DecodeBmp passes and ReadBmpFile knows exactly how much to read.
  if (layout.PixelEnd() > fileSize) {
    error = "BMP pixel data truncated";
    return false;
  }
  return true;
}

void Convert(const BmpLayout& layout, std::span<const unsigned char> pixels, Bitmap& out) {
  Bitmap bitmap(static_cast<int>(layout.width), static_cast<int>(layout.height));
  for (int y = 0; y < bitmap.Height(); ++y) {
    // Bottom-up files store the last picture row first, so picture row y comes from stored row
    // height − 1 − y; with height 4, y = 0 reads stored row 3.
    const std::size_t stored = layout.topDown ? static_cast<std::size_t>(y)
                                              : static_cast<std::size_t>(bitmap.Height() - 1 - y);
    const unsigned char* row = pixels.data() + stored * layout.rowBytes;
    Pixel* target = bitmap.Row(y);
    if (layout.bytesPerPixel == 3) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        const unsigned char* p = row + static_cast<std::size_t>(x) * 3;
        // Stored bytes run blue, green, red, so they reach MakePixel reversed.
        target[x] = MakePixel(p[2], p[1], p[0]);
      }
    } else {
      for (int x = 0; x < bitmap.Width(); ++x) {
        const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
        // Assembled little-endian; the top byte is widened to uint32 first because an int-promoted
        // byte shifted by 24 could reach the sign bit.
        const std::uint32_t v =
            p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        // Each channel is masked and shifted down to 0–255; bits outside the three masks, such as
        // the unused byte, are ignored.
        target[x] = MakePixel(static_cast<int>((v & layout.red.mask) >> layout.red.shift),
                              static_cast<int>((v & layout.green.mask) >> layout.green.shift),
                              static_cast<int>((v & layout.blue.mask) >> layout.blue.shift));
      }
    }
  }
  out = std::move(bitmap);
}

}  // namespace

bool DecodeBmp(std::span<const unsigned char> bytes, Bitmap& out, std::string& error) {
  BmpLayout layout;
  // The whole file serves both as the head to parse and as the size to check against.
  if (!ParseBmp(bytes, static_cast<std::int64_t>(bytes.size()), layout, error)) return false;
  // ParseBmp has checked offset + rowBytes × height against the size, so this subspan and every
  // row Convert reads lie inside bytes.
  Convert(layout, bytes.subspan(layout.offset), out);
  return true;
}

bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error) {
  InputFile file;
  if (!file.Open(path, error)) return false;
  // Only the headers are read first; a file shorter than kMaxHeadBytes is read whole and ParseBmp
  // reports what is missing.
  std::vector<unsigned char> head(
      static_cast<std::size_t>(std::min<std::int64_t>(file.Size(), kMaxHeadBytes)));
  if (!file.ReadAt(0, head.data(), head.size())) {
    error = "cannot be read";
    return false;
  }
  BmpLayout layout;
  if (!ParseBmp(head, file.Size(), layout, error)) return false;
  // Exactly rowBytes × height bytes, the span from offset up to PixelEnd.
  std::vector<unsigned char> pixels(
      static_cast<std::size_t>(layout.PixelEnd() - static_cast<std::int64_t>(layout.offset)));
  if (!file.ReadAt(layout.offset, pixels.data(), pixels.size())) {
    error = "BMP pixel data truncated";
    return false;
  }
  Convert(layout, pixels, out);
  return true;
}

}  // namespace corvane
