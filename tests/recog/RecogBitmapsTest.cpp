// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "recog/RecogBitmaps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "image/Bitmap.h"

namespace corvane {
namespace {

constexpr ColorRef kInk = MakeColorRef(39, 33, 33);
constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);

class ToleranceGuard {
 public:
  explicit ToleranceGuard(int t) { MatchTolerance = t; }
  ~ToleranceGuard() { MatchTolerance = 0; }
};

TEST(MaskColorTest, ChannelsWithinToleranceBecomeTheColourOthersTheOtherColour) {
  Bitmap b(4, 1, MakePixel(39, 33, 33));
  b.Set(1, 0, MakePixel(39 + 25, 33 - 25, 33));  // at the bound
  b.Set(2, 0, MakePixel(39, 33, 33 + 26));       // one beyond
  b.Set(3, 0, kNoPixel);                         // outside the source
  Bitmap out;
  EXPECT_TRUE(MaskColor(b, kInk, kWhite, out, 25));
  ASSERT_EQ(out.Width(), 4);
  EXPECT_EQ(out.At(0, 0), FromColorRef(kInk));
  EXPECT_EQ(out.At(1, 0), FromColorRef(kInk));
  EXPECT_EQ(out.At(2, 0), FromColorRef(kWhite));
  EXPECT_EQ(out.At(3, 0), FromColorRef(kWhite));
}

TEST(MaskColorTest, NoMatchStillGivesAMaskAndTheOutputMayBeTheInput) {
  Bitmap b(3, 2, MakePixel(200, 200, 200));
  Bitmap out;
  EXPECT_FALSE(MaskColor(b, kInk, kWhite, out, 25));
  EXPECT_EQ(out, Bitmap(3, 2, FromColorRef(kWhite)));

  b.Set(0, 1, FromColorRef(kInk));
  EXPECT_TRUE(MaskColor(b, kInk, kWhite, b, 0));
  EXPECT_EQ(b.At(0, 1), FromColorRef(kInk));
  EXPECT_EQ(b.At(1, 1), FromColorRef(kWhite));

  EXPECT_FALSE(MaskColor(Bitmap(), kInk, kWhite, out, 25));
  EXPECT_TRUE(out.IsNull());
}

class FindColorPixelTest : public ::testing::Test {
 protected:
  // 6 × 5 white picture with ink at (3, 1), (1, 2), (4, 2), (2, 4).
  FindColorPixelTest() : b_(6, 5, FromColorRef(kWhite)) {
    for (const auto& [x, y] : {std::pair{3, 1}, {1, 2}, {4, 2}, {2, 4}})
      b_.Set(x, y, FromColorRef(kInk));
  }
  Bitmap b_;
};

TEST_F(FindColorPixelTest, Searches) {
  struct Case {
    int x1, y1, x2, y2;
    bool firstFound, fromBottom, inclusive;
    bool found;
    Point point;
  };
  const Case cases[] = {
      // First row with a match from the top / bottom, leftmost in that row.
      {0, 0, 6, 5, true, false, false, true, {3, 1}},
      {0, 0, 6, 5, true, true, false, true, {2, 4}},
      // The last row and column lie outside unless inclusive.
      {0, 0, 5, 4, true, true, false, true, {1, 2}},
      {0, 0, 5, 4, true, true, true, true, {2, 4}},
      {0, 0, 3, 2, true, false, false, false, {-1, -1}},
      // Without firstFound: smallest column (largest with fromBottom).
      {0, 0, 6, 5, false, false, false, true, {1, 2}},
      {0, 0, 6, 5, false, true, false, true, {4, 2}},
      // Bounds beyond the picture are clamped.
      {2, 2, 100, 100, true, false, false, true, {4, 2}},
  };
  for (const Case& c : cases) {
    Point p{7, 7};
    EXPECT_EQ(FindColorPixel(b_, kInk, p, c.x1, c.y1, c.x2, c.y2, c.firstFound, c.fromBottom,
                             c.inclusive),
              c.found)
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    EXPECT_EQ(p, c.point) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST_F(FindColorPixelTest, StartBeyondThePictureLeavesThePoint) {
  Point p{7, 7};
  EXPECT_FALSE(FindColorPixel(b_, kInk, p, 6, 0, 10, 5, true, false, false));
  EXPECT_FALSE(FindColorPixel(b_, kInk, p, 0, 5, 6, 10, true, false, false));
  EXPECT_FALSE(FindColorPixel(Bitmap(), kInk, p, 0, 0, 1, 1, true, false, false));
  EXPECT_EQ(p, (Point{7, 7}));
}

TEST_F(FindColorPixelTest, UsesMatchTolerance) {
  b_.Set(0, 0, MakePixel(39 + 10, 33, 33));
  Point p;
  EXPECT_EQ(FindColorPixel(b_, kInk, p, 0, 0, 6, 5, true, false, false), true);
  EXPECT_EQ(p, (Point{3, 1}));
  ToleranceGuard tolerance(10);
  EXPECT_TRUE(FindColorPixel(b_, kInk, p, 0, 0, 6, 5, true, false, false));
  EXPECT_EQ(p, (Point{0, 0}));
}

TEST(HashBitmapPixelsTest, DiffersFromCrc32AsDescribed) {
  // One pixel whose bytes blue, green, red are 'a', 'b', 'c'.
  Bitmap abc(1, 1, MakePixel('c', 'b', 'a'));
  std::uint32_t hash = 0;
  EXPECT_TRUE(HashBitmapPixels(abc, hash));
  EXPECT_EQ(hash, 0xA6FFBCB0u);

  hash = 0;
  EXPECT_FALSE(HashBitmapPixels(Bitmap(), hash));
  EXPECT_EQ(hash, 0xFFFFFFFFu);
}

TEST(HashBitmapPixelsTest, RowsFromTheTopWithoutPadding) {
  // Two rows of one pixel each: 'a','b','c' on top, then 'd','e','f'. The
  // stored rows are padded to four bytes; the hash covers six bytes, top first.
  Bitmap two(1, 2);
  two.Set(0, 0, MakePixel('c', 'b', 'a'));
  two.Set(0, 1, MakePixel('f', 'e', 'd'));
  Bitmap six(2, 1);
  six.Set(0, 0, MakePixel('c', 'b', 'a'));
  six.Set(1, 0, MakePixel('f', 'e', 'd'));
  std::uint32_t h1 = 0, h2 = 0;
  ASSERT_TRUE(HashBitmapPixels(two, h1));
  ASSERT_TRUE(HashBitmapPixels(six, h2));
  EXPECT_EQ(h1, h2);
}

TEST(SaveBitmapFileTest, WritesA24BitBmp) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("corvane-recog-save-" + std::to_string(::getpid()) + ".bmp"))
                               .string();
  Bitmap b(3, 2, MakePixel(1, 2, 3));
  ASSERT_TRUE(SaveBitmapFile(b, path));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  ASSERT_EQ(bytes.size(), 54u + 12u * 2u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(bytes[54], 3);  // blue of the bottom-left pixel
  EXPECT_EQ(bytes[56], 1);  // red

  EXPECT_FALSE(SaveBitmapFile(b, "/nonexistent-folder/x.bmp"));
}

}  // namespace
}  // namespace corvane
