// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Screenshots as files: PNG written and read back unchanged, BMP read, and
// unreadable files refused with a message.
#include "image/ImageFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "image/CxImage.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The process id keeps the files of test runs at the same time apart.
fs::path TempPath(const std::string& name) {
  return fs::temp_directory_path() / ("corvane-image-" + std::to_string(getpid()) + "-" + name);
}

// Red rises 50 per column, green 80 per row, and blue stays at 7, so every pixel is distinct.
Bitmap Gradient() {
  Bitmap picture(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      picture.Set(x, y, MakePixel(x * 50, y * 80, 7));
  return picture;
}

TEST(ImageFiles, PngAndBmpReadBackUnchanged) {
  const Bitmap picture = Gradient();
  std::string error;
  const fs::path png = TempPath("round.png");
  ASSERT_TRUE(WritePngFile(png, picture, error)) << error;
  Bitmap read;
  ASSERT_TRUE(ReadImageFile(png, read, error)) << error;
  EXPECT_EQ(read, picture);
  fs::remove(png);

  const fs::path bmp = TempPath("round.bmp");
  CxImage image;
  // The BMP is written by CxImage, so reading it checks ReadImageFile against that writer's
  // layout.
  image.CreateFromBitmap(&picture);
  ASSERT_TRUE(image.Save(bmp.c_str(), CXIMAGE_TYPE_BMP));
  ASSERT_TRUE(ReadImageFile(bmp, read, error)) << error;
  EXPECT_EQ(read, picture);
  fs::remove(bmp);
}

TEST(ImageFiles, UnreadableFilesAreRefusedWithAMessage) {
  const fs::path junk = TempPath("junk.png");
  {
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The text starts with the BMP signature, but its 20 bytes are too short to hold a BMP header.
    std::fputs("BM this is no bitmap", f);
    std::fclose(f);
  }
  Bitmap read;
  std::string error;
  EXPECT_FALSE(ReadImageFile(junk, read, error));
  EXPECT_FALSE(error.empty());
  fs::remove(junk);
  // Clearing the error first shows that the second call, on a file that has been removed, sets a
  // message of its own.
  error.clear();
  EXPECT_FALSE(ReadImageFile(junk, read, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace corvane
