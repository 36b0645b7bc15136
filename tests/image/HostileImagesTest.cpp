// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Screenshots as corvane-scan meets them: BMPs with channel masks, PNGs of
// every colour type and depth, colour-space tags, pictures too large to
// read, files cut short and things that are not files. Each must read
// exactly or be refused with a message that says what is wrong, without
// allocating more than the file can hold.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/ImageFiles.h"
#include "image/TestBmp.h"
#include "image/TestPng.h"
#include "settings/HostileFiles.h"

// The largest single allocation through operator new (Bitmap's pixels),
// to see that a file cannot make the reader take more than it holds.
namespace {
std::atomic<std::size_t> largestAllocation{0};
}  // namespace

void* operator new(std::size_t size) {
  std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC does not see that these pair with the operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::BmpSpec;
using testing::MakeBmp;
using testing::PngSpec;
using testing::Put;
using testing::WritePng;

std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A 5 × 3 picture with every channel different from the others.
Bitmap Picture() {
  Bitmap picture(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      picture.Set(x, y, MakePixel(40 * x + 3, 90 * y + 1, 250 - 17 * x - y));
  return picture;
}

class BmpForms : public ::testing::TestWithParam<BmpSpec> {};

// Before, a 32-bit BITFIELDS file was read as blue, green, red whatever its
// masks said: the colours came out silently wrong.
TEST_P(BmpForms, ReadExactly) {
  const Bitmap picture = Picture();
  const std::string file = MakeBmp(picture, GetParam());
  Bitmap read;
  std::string error;
  ASSERT_TRUE(DecodeImage(Bytes(file), read, error)) << error;
  EXPECT_EQ(read, picture);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, BmpForms,
    ::testing::Values(
        BmpSpec{"Rgb24", 40, 0, 24}, BmpSpec{"Rgb24TopDown", 40, 0, 24, {}, true},
        BmpSpec{"Bgrx32", 40, 0, 32},
        BmpSpec{"BitfieldsBgrx", 40, 3, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
        BmpSpec{"BitfieldsRgbx", 40, 3, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}},
        BmpSpec{"BitfieldsXrgb", 40, 3, 32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0}},
        BmpSpec{"BitfieldsGbrTopDown", 40, 3, 32, {0x000000FF, 0xFF000000, 0x0000FF00, 0}, true},
        BmpSpec{"AlphaBitfieldsRgba", 40, 6, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
        BmpSpec{"V3HeaderRgba", 56, 3, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
        BmpSpec{"V5HeaderRgbx", 124, 3, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}},
        // Uncompressed: the masks a V5 header holds do not apply.
        BmpSpec{"V5HeaderUncompressed", 124, 0, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}}),
    [](const ::testing::TestParamInfo<BmpSpec>& param) { return param.param.name; });

struct Refusal {
  const char* name;
  std::string file;
  const char* message;  // part of the error
};
void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

std::vector<Refusal> BmpRefusals() {
  const Bitmap picture = Picture();
  std::string os2 = MakeBmp(picture, {"", 40, 0, 24});
  Put(os2, 14, 12, 4);
  std::string rle = MakeBmp(picture, {"", 40, 0, 24});
  Put(rle, 28, 8, 2);
  Put(rle, 30, 1, 4);
  std::string sixteen = MakeBmp(picture, {"", 40, 0, 24});
  Put(sixteen, 28, 16, 2);
  Put(sixteen, 30, 3, 4);
  // 16384 × 16384 claimed by a file of a few bytes.
  std::string huge = MakeBmp(picture, {"", 40, 0, 24});
  Put(huge, 18, 16384, 4);
  Put(huge, 22, 16384, 4);
  std::string cut = MakeBmp(picture, {"", 40, 0, 24});
  cut.resize(cut.size() - 1);
  return {
      {"Rgb565In32Bits", MakeBmp(picture, {"", 40, 3, 32, {0xF800, 0x07E0, 0x001F, 0}}),
       "BMP channel masks 0x0000F800, 0x000007E0, 0x0000001F: only masks of 8 bits each are read"},
      {"OverlappingMasks", MakeBmp(picture, {"", 40, 3, 32, {0xFF, 0xFF, 0xFF00, 0}}),
       "only masks of 8 bits each are read"},
      {"ZeroMask", MakeBmp(picture, {"", 40, 3, 32, {0xFF, 0xFF00, 0, 0}}),
       "only masks of 8 bits each are read"},
      {"SixteenBits", sixteen, "BMP with 16 bits per pixel: only 24- and 32-bit pictures are read"},
      {"Rle8", rle, "BMP with 8 bits per pixel"},
      {"Os2Header", os2, "BMP with an OS/2 header: not read"},
      {"OverTheLimit", huge, "BMP of 16384 x 16384 pixels, more than the limit of 64 megapixels"},
      {"CutShort", cut, "BMP pixel data truncated"},
      {"NotAPicture", "GIF89a", "neither a BMP nor a PNG file"},
      {"Empty", "", "neither a BMP nor a PNG file"},
  };
}

class BmpRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(BmpRefused, WithAPlainMessage) {
  Bitmap read;
  std::string error;
  largestAllocation = 0;
  EXPECT_FALSE(DecodeImage(Bytes(GetParam().file), read, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_LT(largestAllocation.load(), std::size_t{1} << 20);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpRefused, ::testing::ValuesIn(BmpRefusals()),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                           return param.param.name;
                         });

// ---------------------------------------------------------------- PNG

// Samples of the picture in a PNG colour type (8 bits).
std::vector<std::uint16_t> Samples(const Bitmap& picture, bool alpha) {
  std::vector<std::uint16_t> out;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Pixel p = picture.At(x, y);
      out.push_back(static_cast<std::uint16_t>(PixelRed(p)));
      out.push_back(static_cast<std::uint16_t>(PixelGreen(p)));
      out.push_back(static_cast<std::uint16_t>(PixelBlue(p)));
      if (alpha) out.push_back(static_cast<std::uint16_t>(x * 60));  // translucent: ignored
    }
  }
  return out;
}

PngSpec Rgb8(const Bitmap& picture) {
  PngSpec spec;
  spec.width = static_cast<std::uint32_t>(picture.Width());
  spec.height = static_cast<std::uint32_t>(picture.Height());
  spec.samples = Samples(picture, false);
  return spec;
}

struct PngCase {
  const char* name;
  PngSpec spec;
  Bitmap expected;  // null: refused
  const char* message = "";
};
void PrintTo(const PngCase& c, std::ostream* os) {
  *os << c.name;
}

// Grey pictures: the expected bitmap of grey values.
Bitmap Greys(const std::vector<int>& values, int width) {
  Bitmap b(width, static_cast<int>(values.size()) / width);
  for (std::size_t i = 0; i < values.size(); ++i)
    b.Set(static_cast<int>(i) % width, static_cast<int>(i) / width,
          MakePixel(values[i], values[i], values[i]));
  return b;
}

std::vector<PngCase> PngCases() {
  const Bitmap picture = Picture();
  std::vector<PngCase> cases;
  cases.push_back({"Rgb8", Rgb8(picture), picture});
  {
    PngSpec s = Rgb8(picture);
    s.interlaced = true;
    cases.push_back({"Rgb8Interlaced", s, picture});
  }
  {
    PngSpec s = Rgb8(picture);
    s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.samples = Samples(picture, true);
    cases.push_back({"RgbaAlphaIgnored", s, picture});
  }
  // 16 bits: exact when every sample is an 8-bit value widened. The
  // simplified reader took them for linear light and changed them.
  {
    PngSpec s = Rgb8(picture);
    s.bitDepth = 16;
    for (auto& v : s.samples)
      v = static_cast<std::uint16_t>(v * 257);
    cases.push_back({"Rgb16Widened", s, picture});
    PngSpec t = s;
    t.interlaced = true;
    cases.push_back({"Rgb16WidenedInterlaced", t, picture});
    s.samples[4] = static_cast<std::uint16_t>(s.samples[4] + 1);
    cases.push_back({"Rgb16Finer", s, Bitmap(), "16-bit PNG whose colours are not 8-bit"});
  }
  {
    PngSpec s;
    s.width = 4;
    s.height = 2;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = 4;
    s.samples = {0, 1, 7, 15, 8, 9, 14, 2};
    cases.push_back({"Grey4Scaled", s, Greys({0, 17, 119, 255, 136, 153, 238, 34}, 4)});
    s.bitDepth = 1;
    s.samples = {0, 1, 1, 0, 1, 0, 0, 1};
    cases.push_back({"Grey1", s, Greys({0, 255, 255, 0, 255, 0, 0, 255}, 4)});
    s.bitDepth = 8;
    s.samples = {0, 1, 127, 128, 200, 254, 255, 3};
    cases.push_back({"Grey8", s, Greys({0, 1, 127, 128, 200, 254, 255, 3}, 4)});
    s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    s.samples = {0, 9, 1, 9, 127, 9, 128, 9, 200, 0, 254, 0, 255, 0, 3, 0};
    cases.push_back({"GreyAlpha8", s, Greys({0, 1, 127, 128, 200, 254, 255, 3}, 4)});
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = 16;
    s.samples = {0, 257, 127 * 257, 128 * 257, 200 * 257, 254 * 257, 65535, 3 * 257};
    cases.push_back({"Grey16Widened", s, Greys({0, 1, 127, 128, 200, 254, 255, 3}, 4)});
  }
  {
    PngSpec s;
    s.width = 3;
    s.height = 2;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = 2;
    s.palette = {10, 20, 30, 200, 100, 0, 1, 2, 3, 255, 255, 255};
    s.transparency = {0, 128};
    s.samples = {0, 1, 2, 3, 3, 0};
    Bitmap expected(3, 2);
    const Pixel colours[] = {MakePixel(10, 20, 30), MakePixel(200, 100, 0), MakePixel(1, 2, 3),
                             MakePixel(255, 255, 255)};
    for (int i = 0; i < 6; ++i)
      expected.Set(i % 3, i / 3, colours[s.samples[static_cast<std::size_t>(i)]]);
    cases.push_back({"Palette2WithTransparency", s, expected});
  }
  // Colour spaces: the screen's (sRGB, or a gamma of 1/2.2) read unchanged;
  // the simplified reader converted gamma-tagged pictures.
  {
    PngSpec s = Rgb8(picture);
    s.gammaTimes100000 = 45455;
    cases.push_back({"Gamma1Over2.2", s, picture});
    s.gammaTimes100000.reset();
    s.srgbChunk = true;
    cases.push_back({"SrgbChunk", s, picture});
    s.srgbChunk = false;
    s.profileName = "sRGB IEC61966-2.1";
    cases.push_back({"SrgbProfile", s, picture});
    s.profileName = "Color LCD";
    cases.push_back({"OtherProfile", s, Bitmap(), "colour profile other than sRGB"});
    s.profileName.reset();
    s.gammaTimes100000 = 100000;
    cases.push_back({"LinearGamma", s, Bitmap(), "gamma other than the screen's"});
  }
  return cases;
}

class PngForms : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngForms, ReadExactlyOrRefused) {
  const PngCase& c = GetParam();
  const std::string file = WritePng(c.spec);
  ASSERT_FALSE(file.empty());
  if (c.spec.profileName) {
    ASSERT_NE(file.find("iCCP"), std::string::npos) << "profile not written";
  }
  Bitmap read;
  std::string error;
  const bool ok = DecodeImage(Bytes(file), read, error);
  if (c.expected.IsNull()) {
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  } else {
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(read, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, PngForms, ::testing::ValuesIn(PngCases()),
                         [](const ::testing::TestParamInfo<PngCase>& param) {
                           std::string name = param.param.name;
                           std::erase(name, '.');
                           return name;
                         });

// The CRC of a PNG chunk (type and data).
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k)
      crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// A PNG's signature and header chunk claiming a size, then an empty data
// chunk and the end chunk: no picture data at all (57 bytes).
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height, int colourType) {
  PngSpec s;
  s.width = 1;
  s.height = 1;
  s.colourType = colourType;
  s.samples.assign(colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3, 0);
  std::string file = WritePng(s);
  // Signature (8) and IHDR (8 + 13 + 4); the size and the CRC are rewritten.
  std::string ihdr = file.substr(12, 17);
  for (int i = 0; i < 4; ++i) {
    ihdr[4 + static_cast<std::size_t>(i)] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
    ihdr[8 + static_cast<std::size_t>(i)] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
  }
  const std::uint32_t crc = Crc32(ihdr);
  std::string out = file.substr(0, 12) + ihdr;
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((crc >> shift) & 0xFF));
  out += std::string("\0\0\0\0IDAT", 8);  // an empty data chunk
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((Crc32("IDAT") >> shift) & 0xFF));
  return out + file.substr(file.size() - 12);  // IEND
}

// Once, a 57-byte PNG claiming 16384 × 16384 pixels took 1 GiB before its
// read error, and a valid one of that size 3 GiB.
TEST(PngLimits, RefusedBeforeAnythingIsAllocated) {
  const struct {
    std::uint32_t width, height;
    int colourType;
    const char* message;
  } cases[] = {
      {16384, 16384, PNG_COLOR_TYPE_RGB, "PNG of 16384 x 16384 pixels, more than the limit"},
      {8193, 8192, PNG_COLOR_TYPE_RGB, "more than the limit of 64 megapixels"},
      {8000, 8000, PNG_COLOR_TYPE_RGB_ALPHA, "PNG data truncated"},
      {1000000, 1, PNG_COLOR_TYPE_RGB, "PNG data truncated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const std::string file = PngHeaderOnly(c.width, c.height, c.colourType);
    EXPECT_EQ(file.size(), 57u);
    Bitmap read;
    std::string error;
    largestAllocation = 0;
    EXPECT_FALSE(DecodeImage(Bytes(file), read, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_LT(largestAllocation.load(), std::size_t{1} << 20);
  }
}

TEST(PngLimits, CutShortDataIsAnError) {
  const Bitmap picture(300, 200, MakePixel(1, 2, 3));
  PngSpec s;
  s.width = 300;
  s.height = 200;
  for (int i = 0; i < 300 * 200; ++i)
    s.samples.insert(s.samples.end(), {static_cast<std::uint16_t>(i % 251), 2, 3});
  const std::string file = WritePng(s);
  Bitmap read;
  std::string error;
  ASSERT_TRUE(DecodeImage(Bytes(file), read, error)) << error;
  for (const std::size_t keep : {file.size() / 2, std::size_t{60}, std::size_t{20}}) {
    EXPECT_FALSE(DecodeImage(Bytes(file.substr(0, keep)), read, error)) << keep;
    EXPECT_FALSE(error.empty());
  }
}

// ---------------------------------------------------------------- real files

// One of the program's bitmaps as ImageMagick writes it in other forms (the
// BMP and PNG fuzz targets' seeds): 32-bit BMP with masks, a V5 header, PNG
// with gAMA and cHRM chunks, 16-bit, palette, interlaced, with alpha.
TEST(RealFiles, EveryFormOfOnePictureReadsTheSame) {
  const std::string source = CORVANE_SOURCE_DIR;
  Bitmap original;
  std::string error;
  ASSERT_TRUE(ReadImageFile(source + "/resources/187.bmp", original, error)) << error;
  int forms = 0;
  for (const char* folder : {"/tests/image/corpus/bmp", "/tests/image/corpus/png"}) {
    for (const auto& entry : fs::directory_iterator(source + folder)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("187") || name.find("grey") != std::string::npos) continue;
      SCOPED_TRACE(name);
      Bitmap read;
      ASSERT_TRUE(ReadImageFile(entry.path().string(), read, error)) << error;
      if (name.find("flipped") != std::string::npos) {  // written upside down
        Bitmap flipped = original;
        for (int y = 0; y < original.Height(); ++y)
          for (int x = 0; x < original.Width(); ++x)
            flipped.Set(x, y, original.At(x, original.Height() - 1 - y));
        EXPECT_EQ(read, flipped);
      } else {
        EXPECT_EQ(read, original);
      }
      ++forms;
    }
  }
  EXPECT_GE(forms, 9);
}

// ---------------------------------------------------------------- files

class TempFolder {
 public:
  TempFolder() {
    std::string templ = (fs::temp_directory_path() / "corvane-images-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

TEST(ImageFileKinds, WhatIsNotAFileIsSaidPlainly) {
  TempFolder folder;
  const std::string dir = folder.File("shots");
  fs::create_directory(dir);
  const std::string fifo = folder.File("fifo.png");
  ASSERT_TRUE(corvane::testing::MakeFifo(fifo));
  const std::string empty = folder.File("empty.png");
  std::ofstream(empty).close();
  const std::string bmp = folder.File("shot.bmp");
  std::ofstream(bmp, std::ios::binary)
      << MakeBmp(Picture(), {"", 40, 3, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}});
  const std::string png = folder.File("shot.png");
  std::ofstream(png, std::ios::binary) << WritePng(Rgb8(Picture()));

  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {dir, dir + ": not a file"},
      {fifo, fifo + ": not a file"},
      {"/dev/zero", "/dev/zero: not a file"},
      {folder.File("missing.png"), folder.File("missing.png") + ": No such file or directory"},
      {empty, empty + ": neither a BMP nor a PNG file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Bitmap read;
    std::string error;
    EXPECT_TRUE(corvane::testing::ReturnsWithoutAWriter(
        fifo, [&] { EXPECT_FALSE(ReadImageFile(c.path, read, error)); }));
    EXPECT_EQ(error, c.error);
  }
  for (const std::string& path : {bmp, png}) {
    Bitmap read;
    std::string error;
    ASSERT_TRUE(ReadImageFile(path, read, error)) << error;
    EXPECT_EQ(read, Picture());
  }
}

// The BMP reader reads no more of a file than its picture needs: a small
// picture at the start of a huge file reads at once.
TEST(ImageFileKinds, BmpReadsOnlyThePicture) {
  TempFolder folder;
  const std::string path = folder.File("padded.bmp");
  const std::string bmp = MakeBmp(Picture(), {"", 40, 0, 24});
  ASSERT_TRUE(corvane::testing::MakeSparseFile(path, bmp, std::int64_t{4} << 30));
  Bitmap read;
  std::string error;
  largestAllocation = 0;
  ASSERT_TRUE(ReadBmpFile(path, read, error)) << error;
  EXPECT_EQ(read, Picture());
  EXPECT_LT(largestAllocation.load(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace corvane
