// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/TestPng.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>

namespace corvane::testing {
namespace {

// This is libpng's write callback. The io pointer is the string given to png_set_write_fn, and
// each block of output is appended to it.
void Append(png_structp png, png_bytep data, std::size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}
void Flush(png_structp) {}

void BigEndian32(std::string& s, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A display profile with two tags, the media white point and a private one
// of varied bytes (libpng's reader refuses an iCCP chunk under 92 bytes):
// header fields as libpng checks them.
std::string MinimalRgbProfile() {
  std::string p(128, '\0');
  auto put = [&p](std::size_t at, const std::string& bytes) { p.replace(at, bytes.size(), bytes); };
  std::string size;
  // The declared size is 256: 128 header bytes, 4 for the tag count, two 12-byte entries, the
  // 20-byte white point and the 80-byte private tag. Together these are exactly the bytes
  // returned.
  BigEndian32(size, 128 + 4 + 2 * 12 + 20 + 80);
  put(0, size);
  put(8, std::string("\x02\x10\x00\x00", 4));  // version 2.1
  put(12, "mntr");
  put(16, "RGB ");
  put(20, "XYZ ");
  put(36, "acsp");
  std::string illuminant;  // D50
  BigEndian32(illuminant, 0x0000F6D6);
  BigEndian32(illuminant, 0x00010000);
  BigEndian32(illuminant, 0x0000D32D);
  put(68, illuminant);
  std::string tags;
  // The tag table holds a count, then a signature, offset and size for each tag. 156 = 128 + 4 + 2
  // * 12 lies just past the table, and 176 = 156 + 20.
  BigEndian32(tags, 2);
  tags += "wtpt";
  BigEndian32(tags, 156);
  BigEndian32(tags, 20);
  tags += "Cvan";
  BigEndian32(tags, 176);
  BigEndian32(tags, 80);
  // Each tag's data opens with a 4-byte type and 4 zero bytes; the white point then holds the
  // three illuminant values, 8 + 12 = 20 bytes.
  tags += std::string("XYZ \0\0\0\0", 8);
  tags += illuminant;
  tags += std::string("Cvan\0\0\0\0", 8);
  // 72 more bytes make the 80. Each is the top byte of a wrapping 32-bit linear congruential
  // sequence, so the bytes vary.
  for (unsigned i = 0, v = 12345; i < 72; ++i, v = v * 1103515245u + 12345u)
    tags.push_back(static_cast<char>(v >> 24));
  return p + tags;
}

// Samples per pixel. A palette pixel is one index, and any other colour type counts as four.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// The packed rows of the samples.
std::vector<std::vector<png_byte>> PackRows(const PngSpec& spec) {
  const int channels = Channels(spec.colourType);
  const std::size_t perRow = spec.width * static_cast<std::size_t>(channels);
  std::vector<std::vector<png_byte>> rows(spec.height);
  for (std::uint32_t y = 0; y < spec.height; ++y) {
    std::vector<png_byte>& row = rows[y];
    // Bytes per row round up: width 3 of 1-bit grey is 3 bits, so one byte; width 2 RGB at 16 bits
    // is 96 bits, so 12 bytes.
    row.assign((perRow * static_cast<std::size_t>(spec.bitDepth) + 7) / 8, 0);
    for (std::size_t i = 0; i < perRow; ++i) {
      const std::uint16_t v = spec.samples.at(y * perRow + i);
      if (spec.bitDepth == 16) {
        row[2 * i] = static_cast<png_byte>(v >> 8);
        row[2 * i + 1] = static_cast<png_byte>(v & 0xFF);
      } else {
        // Smaller samples fill each byte from its top bit. At depth 2, sample 1 starts at bit 2,
        // shift is 8 - 2 - 2 = 4, and it lands in bits 5..4 of byte 0.
        const std::size_t bit = i * static_cast<std::size_t>(spec.bitDepth);
        const int shift = 8 - spec.bitDepth - static_cast<int>(bit % 8);
        row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (v << shift));
      }
    }
  }
  return rows;
}

// libpng's part; only plain values in this frame (errors longjmp here).
bool RunWriter(const PngSpec& spec, const std::string& profile, std::vector<png_bytep>& rows,
               std::vector<png_color>& palette, std::string& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Any libpng error jumps back here; the structures are freed and WritePng reports the failure.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!spec.transparency.empty()) {
    png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()),
                 nullptr);
  }
  if (spec.gammaTimes100000) png_set_gAMA_fixed(png, info, *spec.gammaTimes100000);
  if (spec.srgbChunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (spec.profileName) {
    png_set_iCCP(png, info, spec.profileName->c_str(), PNG_COMPRESSION_TYPE_BASE,
                 reinterpret_cast<png_const_bytep>(profile.data()),
                 static_cast<png_uint_32>(profile.size()));
  }
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string WritePng(const PngSpec& spec) {
  // rows holds pointers into packed, so packed must stay in place until RunWriter returns.
  std::vector<std::vector<png_byte>> packed = PackRows(spec);
  std::vector<png_bytep> rows;
  for (auto& row : packed)
    rows.push_back(row.data());
  std::vector<png_color> palette;
  // Only whole triples become entries: 7 bytes give 2, and the last byte is ignored.
  for (std::size_t i = 0; i + 2 < spec.palette.size(); i += 3)
    palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
  const std::string profile = MinimalRgbProfile();
  std::string out;
  if (!RunWriter(spec, profile, rows, palette, out)) {
    // The test goes on after ADD_FAILURE, and the caller gets an empty string.
    ADD_FAILURE() << "libpng refused to write the test picture";
    return {};
  }
  return out;
}

}  // namespace corvane::testing
