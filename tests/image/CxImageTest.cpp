// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/CxImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/CxFile.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; if the file cannot be opened the stream fails at once and the
// result is empty.
std::vector<unsigned char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Assembles a little-endian 32-bit value from four bytes at `at`; the top byte is widened first so
// the 24-bit shift cannot reach the sign bit of an int, and the caller must make sure at + 3 is
// inside the vector.
std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The process id in the name keeps test runs that happen at the same time from writing the same
// file.
fs::path TempPath(const std::string& name) {
  return fs::temp_directory_path() / ("corvane-image-" + std::to_string(::getpid()) + "-" + name);
}

// 7 × 3 with a distinct colour per pixel; row y of the picture (top-down).
Bitmap SevenByThree() {
  Bitmap b(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      b.Set(x, y, MakePixel(10 * x, 50 * y, 200 - x - y));
  return b;
}

TEST(CxImage, ScreenBitmapBecomesA24BitBottomUpImage) {
  const Bitmap source = SevenByThree();
  CxImage image;
  ASSERT_TRUE(image.CreateFromBitmap(&source));
  EXPECT_EQ(image.GetBpp(), 24u);
  // The row stride is 7 pixels × 3 bytes = 21 bytes, padded up to 24.
  EXPECT_EQ(image.GetRowBytes(), 24u);  // 21 rounded up to a multiple of 4
  // 24 bytes per row × 3 rows gives 72 bytes of pixel data.
  EXPECT_EQ(image.GetHeader().sizeImage, 72u);
  EXPECT_FALSE(image.IsIndexed());

  // Stored row 0 is the bottom row of the picture.
  const std::uint8_t* bottom = image.GetBits(0);
  ASSERT_NE(bottom, nullptr);
  // Each stored pixel is written blue, green, red, the reverse of the colour's usual order.
  EXPECT_EQ(bottom[0], PixelBlue(source.At(0, 2)));
  EXPECT_EQ(bottom[1], PixelGreen(source.At(0, 2)));
  EXPECT_EQ(bottom[2], PixelRed(source.At(0, 2)));
  // Row 3 is one past the last of the 3 rows, so GetBits returns null.
  EXPECT_EQ(image.GetBits(3), nullptr);
  // Rows sit back to back in one block, so row 2 begins 2 × 24 bytes after row 0.
  EXPECT_EQ(image.GetBits(2), image.GetBits(0) + 2 * 24);

  // GetPixelColor counts y in stored order, so y = 0 is picture row 2; the mask drops the pixel's
  // top byte.
  EXPECT_EQ(image.GetPixelColor(3, 0), 0x00FFFFFFu & source.At(3, 2));
  // Outside the picture with no background index: the colour of pixel (0, 0).
  EXPECT_EQ(image.GetPixelColor(-1, 0), image.GetPixelColor(0, 0));
  EXPECT_EQ(image.GetPixelColor(7, 2), image.GetPixelColor(0, 0));

  // MakeBitmap flips the rows back to top-down order, giving the source unchanged.
  EXPECT_EQ(image.MakeBitmap(), source);
}

TEST(CxImage, SaveWritesTheBmpLayout) {
  const Bitmap source = SevenByThree();
  CxImage image;
  ASSERT_TRUE(image.CreateFromBitmap(&source));
  const fs::path path = TempPath("seven.bmp");
  ASSERT_TRUE(image.Save(path.c_str(), CXIMAGE_TYPE_BMP));

  const auto bytes = ReadFile(path);
  fs::remove(path);
  // 126 = 14 bytes of file header + 40 bytes of info header + 72 bytes of pixels.
  ASSERT_EQ(bytes.size(), 126u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(Le32(bytes, 2), 126u);
  // The pixels start at offset 54 = 14 + 40, because a 24-bit image has no palette between the
  // headers and the pixels.
  EXPECT_EQ(Le32(bytes, 10), 54u);
  EXPECT_EQ(Le32(bytes, 14), 40u);
  EXPECT_EQ(Le32(bytes, 18), 7u);
  EXPECT_EQ(Le32(bytes, 22), 3u);
  EXPECT_EQ(bytes[26] | (bytes[27] << 8), 1);
  EXPECT_EQ(bytes[28] | (bytes[29] << 8), 24);
  EXPECT_EQ(Le32(bytes, 34), 72u);
  // 3780 pixels per metre is the default resolution, which the resolution test reads back as 96
  // DPI.
  EXPECT_EQ(Le32(bytes, 38), 3780u);
  EXPECT_EQ(Le32(bytes, 42), 3780u);
  EXPECT_EQ(Le32(bytes, 46), 0u);
  // First stored pixel: bottom-left, blue first.
  EXPECT_EQ(bytes[54], PixelBlue(source.At(0, 2)));
  // Byte 55 holds the green channel; bytes 54 and 56 are enough to show the blue-first order.
  EXPECT_EQ(bytes[56], PixelRed(source.At(0, 2)));
}

TEST(CxImage, CreateWithZeroSizeFailsAndLeavesAnEmptyImage) {
  CxImage image;
  EXPECT_EQ(image.Create(0, 10, 24, 0), nullptr);
  EXPECT_STREQ(image.GetLastError(),
               "CxImage::Create : width and height must be greater than zero");
  EXPECT_EQ(image.GetWidth(), 0u);
  EXPECT_EQ(image.GetHeight(), 0u);
  EXPECT_EQ(image.GetBits(0), nullptr);
  EXPECT_TRUE(image.MakeBitmap().IsNull());
  // An empty image answers 0 for any pixel rather than reading past a missing block.
  EXPECT_EQ(image.GetPixelColor(0, 0), 0u);
  image.SetPixelColor(0, 0, MakeColorRef(255, 255, 255));  // ignored, no crash

  // Saving it creates the file (opened before the check) and leaves it empty.
  const fs::path path = TempPath("empty.bmp");
  // The file is already open when the null image is found, which is why it is left behind with a
  // size of zero.
  EXPECT_FALSE(image.Save(path.c_str(), CXIMAGE_TYPE_BMP));
  EXPECT_STREQ(image.GetLastError(), "null image!!!");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  fs::remove(path);
}

// Width 7 leaves 3 padding bytes after the 21 pixel bytes in each row, and these padding bytes are
// checked too.
TEST(CxImage, NewPixelRowsAreClearedPaddingIncluded) {
  CxImage image;
  ASSERT_NE(image.Create(7, 3, 24, 0), nullptr);
  for (std::uint32_t row = 0; row < 3; ++row) {
    const std::uint8_t* bits = image.GetBits(row);
    for (std::uint32_t i = 0; i < image.GetRowBytes(); ++i)
      ASSERT_EQ(bits[i], 0) << row << "," << i;
  }
}

TEST(CxImage, CreateRefusesHugeImages) {
  CxImage image;
  // At 24 bits this needs about 30 GB of pixels, so Create refuses before allocating anything.
  EXPECT_EQ(image.Create(100000, 100000, 24, 0), nullptr);
  EXPECT_STREQ(image.GetLastError(), "CXIMAGE_MAX_MEMORY exceeded");
  EXPECT_FALSE(image.IsValid());
}

TEST(CxImage, BitsPerPixelAreNormalised) {
  struct Case {
    std::uint32_t asked, bpp, colours, rowBytesFor7;
  };
  // Bit depths are normalised upward: 2 becomes 4, 5 becomes 8, and 16 or 32 become 24. For width
  // 7, 1 bit needs 1 byte, 4 bits need 28 bits = 4 bytes, and 8 bits need 7 bytes; each is padded
  // to a multiple of 4.
  const Case cases[] = {
      {0, 1, 2, 4},   {1, 1, 2, 4},    {2, 4, 16, 4},   {4, 4, 16, 4},   {5, 8, 256, 8},
      {8, 8, 256, 8}, {16, 24, 0, 24}, {24, 24, 0, 24}, {32, 24, 0, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    CxImage image;
    ASSERT_NE(image.Create(7, 2, c.asked, 0), nullptr);
    EXPECT_EQ(image.GetBpp(), c.bpp);
    EXPECT_EQ(image.GetNumColors(), c.colours);
    EXPECT_EQ(image.GetRowBytes(), c.rowBytesFor7);
    EXPECT_EQ(image.IsIndexed(), c.colours != 0);
    // Every palette entry of a new indexed image starts as zero.
    for (std::uint32_t i = 0; i < c.colours; ++i)
      ASSERT_EQ(RgbQuadValue(image.GetPaletteColor(i)), 0u);
  }
}

TEST(CxImage, IndexedPixelsUseTheNearestPaletteEntryAndTheirBitLayout) {
  CxImage image;
  // 9 pixels × 4 bits = 36 bits, which is 5 bytes, so each row takes 8 bytes.
  ASSERT_NE(image.Create(9, 1, 4, 0), nullptr);
  image.SetPaletteColor(1, 200, 0, 0);
  image.SetPaletteColor(2, 0, 200, 0);
  image.SetPaletteColor(3, 0, 200, 0);  // equal to 2: the first one wins
  std::memset(image.GetBits(0), 0, image.GetRowBytes());

  // The colour is closer to entry 1 (200, 0, 0) than to entry 0, which is still zero, so entry 1
  // is chosen.
  image.SetPixelColor(0, 0, MakeColorRef(190, 10, 0));  // nearest is red (1)
  image.SetPixelColor(1, 0, MakeColorRef(0, 199, 0));   // green: 2 before 3
  image.SetPixelColor(8, 0, MakeColorRef(0, 199, 0));   // cached answer
  EXPECT_EQ(image.GetBits(0)[0], 0x12);                 // high nibble is the left pixel
  // Pixel 8 is the left pixel of byte 4, so its index 2 sits in the high nibble.
  EXPECT_EQ(image.GetBits(0)[4], 0x20);
  // Reading a pixel back gives its palette entry, not the colour that was passed to SetPixelColor.
  EXPECT_EQ(image.GetPixelColor(0, 0), RgbQuadValue({0, 0, 200, 0}));
  EXPECT_EQ(image.GetPixelColor(1, 0), RgbQuadValue({0, 200, 0, 0}));

  // A palette change must not answer from the stale cache.
  image.SetPaletteColor(2, 0, 0, 0);
  // With entry 2 now zero, entry 3 is the nearest match for this green.
  image.SetPixelColor(2, 0, MakeColorRef(0, 199, 0));
  // Pixel 2 is the left pixel of byte 1, so its index is in the high nibble.
  EXPECT_EQ(image.GetBits(0)[1] >> 4, 3);

  CxImage mono;
  ASSERT_NE(mono.Create(10, 1, 1, 0), nullptr);
  mono.SetPaletteColor(1, 255, 255, 255);
  std::memset(mono.GetBits(0), 0, mono.GetRowBytes());
  mono.SetPixelColor(0, 0, MakeColorRef(250, 250, 250));
  mono.SetPixelColor(9, 0, MakeColorRef(250, 250, 250));
  // 10 pixels at 1 bit each fill 2 bytes, and the row is padded to 4.
  EXPECT_EQ(mono.GetBits(0)[0], 0x80);  // bit 7 is the left pixel
  // Pixel 9 is bit 1 of byte 1 counting from the left, which gives the mask 0x80 >> 1 = 0x40.
  EXPECT_EQ(mono.GetBits(0)[1], 0x40);
  // MakeBitmap looks index 1 up in the palette, so the pixel comes out as exact white rather than
  // 250.
  EXPECT_EQ(mono.MakeBitmap().At(9, 0), MakePixel(255, 255, 255));
}

TEST(CxImage, ResolutionSetsPixelsPerMetre) {
  CxImage image;
  EXPECT_EQ(image.GetHeader().xPelsPerMeter, 3780);
  image.SetXDPI(300);
  image.SetYDPI(0);  // replaced by 96
  // 300 DPI is 300 / 0.0254 ≈ 11811 pixels per metre.
  EXPECT_EQ(image.GetHeader().xPelsPerMeter, 11811);
  EXPECT_EQ(image.GetHeader().yPelsPerMeter, 3780);
  // A DPI of 0 is stored as 96 and read back as 96.
  EXPECT_EQ(image.GetYDPI(), 96);
}

// A CxFile that only counts Write calls and bytes; every other operation returns a fixed answer.
class CountingFile : public CxFile {
 public:
  bool Close() override { return true; }
  std::size_t Read(void*, std::size_t, std::size_t) override { return 0; }
  std::size_t Write(const void*, std::size_t size, std::size_t count) override {
    bytes += size * count;
    ++writes;
    return 0;  // a failing file: the encoder does not check
  }
  bool Seek(long, int) override { return false; }
  long Tell() override { return 0; }
  long Size() override { return 0; }
  bool Flush() override { return true; }
  bool Eof() override { return false; }
  long Error() override { return 0; }
  long GetC() override { return -1; }
  std::size_t bytes = 0;
  int writes = 0;
};

TEST(CxImage, EncodeChecksFormatAndFileAndWritesTwoBlocks) {
  const Bitmap source = SevenByThree();
  CxImage image;
  ASSERT_TRUE(image.CreateFromBitmap(&source));
  CountingFile file;
  // 7 is not one of the known format types, so Encode gives up before it uses the file.
  EXPECT_FALSE(image.Encode(&file, 7));
  EXPECT_STREQ(image.GetLastError(), "Encode: Unknown format");
  EXPECT_FALSE(image.Encode(nullptr, CXIMAGE_TYPE_BMP));
  EXPECT_STREQ(image.GetLastError(), "null file handler");

  EXPECT_TRUE(image.Encode(&file, CXIMAGE_TYPE_BMP));
  // The encoder makes two writes: the 54 header bytes and the 72 pixel bytes, together the 126
  // bytes that Save writes.
  EXPECT_EQ(file.writes, 2);
  EXPECT_EQ(file.bytes, 126u);
  // The image still owns its block after the borrowing encoder is gone.
  EXPECT_NE(image.GetBits(0), nullptr);
  EXPECT_EQ(image.MakeBitmap(), source);
}

TEST(CxImage, SaveIntoAMissingFolderFailsWithoutAMessage) {
  const Bitmap source = SevenByThree();
  CxImage image;
  ASSERT_TRUE(image.CreateFromBitmap(&source));
  const fs::path path = TempPath("no-such-folder") / "x.bmp";
  EXPECT_FALSE(image.Save(path.c_str(), CXIMAGE_TYPE_BMP));
  // When the file cannot be opened, Save fails without setting a message, unlike the null image
  // case, where the file opened.
  EXPECT_STREQ(image.GetLastError(), "");
}

TEST(CxImage, NullBitmapGivesFalseWithoutAMessage) {
  CxImage image;
  EXPECT_FALSE(image.CreateFromBitmap(nullptr));
  const Bitmap null;
  // A default Bitmap is null, and it is refused the same way as a null pointer: false, with no
  // message.
  EXPECT_FALSE(image.CreateFromBitmap(&null));
  EXPECT_STREQ(image.GetLastError(), "");
  EXPECT_FALSE(image.IsValid());
}

}  // namespace
}  // namespace corvane
