// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// A BMP written by CxImage, read back by an independent reader (ImageMagick).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/CxImage.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Reads the command's standard output in 4096-byte chunks until fread returns 0 and discards the
// exit status. If popen fails, the result is an empty vector, which the caller's size check
// rejects.
std::vector<unsigned char> RunAndRead(const std::string& command) {
  std::vector<unsigned char> out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  unsigned char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  ::pclose(pipe);
  return out;
}

TEST(BmpReadBack, ImageMagickReadsTheSamePixels) {
  // An empty value or one ending in NOTFOUND means the converter was not found.
  const std::string convert = CORVANE_CONVERT;
  ASSERT_FALSE(convert.empty() || convert.ends_with("NOTFOUND"))
      << "ImageMagick's convert is missing: run scripts/setup";

  // Odd width so that every row carries padding.
  Bitmap source(13, 9);
  // The fixed seed makes the pixels repeatable; the mask keeps the top byte zero.
  std::mt19937 random(42);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x)
      source.Set(x, y, random() & 0xFFFFFF);

  CxImage image;
  ASSERT_TRUE(image.CreateFromBitmap(&source));
  // The process id in the name keeps concurrent runs from sharing a file.
  const fs::path path =
      fs::temp_directory_path() / ("corvane-readback-" + std::to_string(::getpid()) + ".bmp");
  ASSERT_TRUE(image.Save(path.c_str(), CXIMAGE_TYPE_BMP));

  // convert writes 8-bit RGB triples row by row from the top, so the output must be exactly 3 * 13
  // * 9 = 351 bytes.
  const auto rgb = RunAndRead(convert + " '" + path.string() + "' -depth 8 rgb:-");
  fs::remove(path);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(3 * 13 * 9));
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) {
      // Pixel (2, 1) starts at 3 * (13 + 2) = 45.
      const std::size_t at = 3 * (static_cast<std::size_t>(y) * 13 + x);
      const Pixel p = source.At(x, y);
      // Comparing each channel separately catches a red and blue swap in the writer.
      ASSERT_EQ(rgb[at], PixelRed(p)) << x << "," << y;
      ASSERT_EQ(rgb[at + 1], PixelGreen(p)) << x << "," << y;
      ASSERT_EQ(rgb[at + 2], PixelBlue(p)) << x << "," << y;
    }
  }
}

TEST(BmpReadBack, OurReaderReadsWhatCxImageWroteAndRefusesTruncatedFiles) {
  Bitmap source(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      source.Set(x, y, MakePixel(30 * x, 80 * y, 200 - x));
  CxImage image;
  ASSERT_TRUE(image.CreateFromBitmap(&source));
  const fs::path path =
      fs::temp_directory_path() / ("corvane-bmpread-" + std::to_string(::getpid()) + ".bmp");
  ASSERT_TRUE(image.Save(path.c_str(), CXIMAGE_TYPE_BMP));

  Bitmap read;
  std::string error;
  ASSERT_TRUE(ReadBmpFile(path, read, error)) << error;
  EXPECT_EQ(read, source);

  // Cutting the file to 100 bytes checks that the reader refuses short pixel data rather than
  // returning a partial bitmap.
  fs::resize_file(path, 100);  // the last row is cut off
  EXPECT_FALSE(ReadBmpFile(path, read, error));
  EXPECT_EQ(error, "BMP pixel data truncated");
  fs::remove(path);
  // Once the file is removed, reading it fails as well.
  EXPECT_FALSE(ReadBmpFile(path, read, error));
}

}  // namespace
}  // namespace corvane
