// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include <gtest/gtest.h>

#include <random>

#include "pixels/Capture.h"
#include "pixels/ColorCount.h"
#include "pixels/Outline.h"
#include "pixels/TemplateSearch.h"

namespace corvane {
namespace {

// The plain scan, literally: candidates row by row, template pixels row by
// row, the first mismatch abandons the candidate.
bool PlainFindTemplate(const Bitmap& hay, const Bitmap& tpl, int tolerance, Point& out) {
  const int W = hay.Width(), H = hay.Height(), w = tpl.Width(), h = tpl.Height();
  if (tpl.IsNull() || hay.IsNull() || w > W || h > H) return false;
  for (int y = 0; y <= H - h; ++y) {
    for (int x = 0; x <= W - w; ++x) {
      bool all = true;
      for (int j = 0; j < h && all; ++j) {
        for (int i = 0; i < w && all; ++i) {
          const Pixel a = hay.At(x + i, y + j), b = tpl.At(i, j);
          all = !IsNoPixel(a) && std::abs(PixelRed(a) - PixelRed(b)) <= tolerance &&
                std::abs(PixelGreen(a) - PixelGreen(b)) <= tolerance &&
                std::abs(PixelBlue(a) - PixelBlue(b)) <= tolerance;
        }
      }
      if (all) {
        out = {x + w / 2, y + h / 2};
        return true;
      }
    }
  }
  return false;
}

Bitmap Patch(int w, int h, Pixel base) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Set(x, y, base + static_cast<Pixel>(x * 7 + y * 3));
  return b;
}

TEST(FindTemplate, AnswersForTheBasicGeometries) {
  const Bitmap tpl = Patch(3, 2, MakePixel(100, 50, 20));

  {  // exactly the haystack's size: the single position (0, 0)
    Point out;
    ASSERT_TRUE(FindTemplate(tpl, tpl, out));
    EXPECT_EQ(out, (Point{1, 1}));
  }
  {  // two equal places: the higher one wins, then the one further left
    Bitmap hay(20, 10, 0);
    hay.Blit(tpl, 12, 2);
    hay.Blit(tpl, 3, 6);
    hay.Blit(tpl, 5, 2);
    Point out;
    ASSERT_TRUE(FindTemplate(hay, tpl, out));
    EXPECT_EQ(out, (Point{6, 3}));
  }
  {  // larger than the haystack, or a null haystack: false, out untouched
    Point out{42, 43};
    EXPECT_FALSE(FindTemplate(Bitmap(2, 5), tpl, out));
    EXPECT_FALSE(FindTemplate(Bitmap(), tpl, out));
    EXPECT_FALSE(FindTemplate(Bitmap(5, 5), Bitmap(), out));
    EXPECT_EQ(out, (Point{42, 43}));
  }
}

TEST(FindTemplate, ToleranceIsInclusivePerChannel) {
  const Bitmap tpl(2, 2, MakePixel(100, 100, 100));
  struct Case {
    int tolerance;
    Pixel pixel;
    bool found;
  };
  const Case cases[] = {
      {0, MakePixel(100, 100, 100), true},    {0, MakePixel(101, 100, 100), false},
      {25, MakePixel(125, 75, 100), true},    {25, MakePixel(100, 100, 126), false},
      {25, MakePixel(74, 100, 100), false},   {120, MakePixel(220, 0, 100), true},
      {120, MakePixel(221, 100, 100), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    Bitmap hay(4, 4, MakePixel(240, 240, 240));
    hay.FillRect(1, 1, 2, 2, MakePixel(100, 100, 100));
    hay.Set(2, 2, c.pixel);
    ToleranceScope scope(c.tolerance);
    Point out;
    EXPECT_EQ(FindTemplate(hay, tpl, out), c.found);
  }
  EXPECT_EQ(MatchTolerance, 0);
}

TEST(FindTemplate, PixelsOutsideTheSourceNeverMatch) {
  // A copy that leaves its source; the template is all black.
  const Bitmap source(4, 4, 0);
  Bitmap copy;
  CropBitmap(source, 2, 2, 9, 9, copy);
  ASSERT_EQ(copy.Width(), 8);
  ToleranceScope scope(255);
  Point out;
  EXPECT_FALSE(FindTemplate(copy, Bitmap(3, 3, 0), out));
  EXPECT_TRUE(FindTemplate(copy, Bitmap(2, 2, 0), out));
  EXPECT_EQ(CountColor(copy, MakeColorRef(0, 0, 0), 255), 4);
}

TEST(FindTemplate, AgreesWithThePlainScanOnRandomPictures) {
  std::mt19937 generator(7);
  // A number in 0 .. n - 1.
  auto random = [&generator](int n) {
    return static_cast<int>(generator() % static_cast<unsigned>(n));
  };
  for (int round = 0; round < 300; ++round) {
    // Few colours, so that partial and full matches are common.
    const int W = 5 + random(40), H = 5 + random(30);
    Bitmap hay(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        hay.Set(x, y, MakePixel(random(3) * 20, 0, random(2) * 30));
    const int w = 1 + random(4), h = 1 + random(4);
    const Bitmap tpl = hay.Copy(random(W - w + 1), random(H - h + 1), w, h);
    if (round % 5 == 0) hay.Set(random(W), random(H), kNoPixel);
    const int tolerance = (round % 3 == 0) ? 0 : (round % 3 == 1 ? 15 : 25);

    Point want{-5, -5}, got{-5, -5};
    const bool expected = PlainFindTemplate(hay, tpl, tolerance, want);
    ToleranceScope scope(tolerance);
    ASSERT_EQ(FindTemplate(hay, tpl, got), expected) << "round " << round;
    ASSERT_EQ(got, want) << "round " << round;
  }
}

TEST(CountColor, BoundsAreInclusiveAndNotClamped) {
  Bitmap b(4, 1);
  b.Set(0, 0, MakePixel(0, 0, 0));
  b.Set(1, 0, MakePixel(5, 5, 5));
  b.Set(2, 0, MakePixel(6, 0, 0));
  b.Set(3, 0, MakePixel(0, 0, 5));
  EXPECT_EQ(CountColor(b, MakeColorRef(0, 0, 0), 5), 3);
  EXPECT_EQ(CountColor(b, MakeColorRef(6, 0, 0), 0), 1);
  EXPECT_EQ(CountColor(Bitmap(), MakeColorRef(0, 0, 0), 5), 0);
}

TEST(OutlineInBitmap, PaintsTheBorderRingOnly) {
  Bitmap b(6, 5, 0);
  OutlineInBitmap(b, 1, 1, 4, 3);
  const Pixel green = MakePixel(0, 255, 0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool ring =
          (x >= 1 && x <= 4 && y >= 1 && y <= 3) && (x == 1 || x == 4 || y == 1 || y == 3);
      EXPECT_EQ(b.At(x, y) == green, ring) << x << "," << y;
    }
  }
  OutlineInBitmap(b, -3, -3, 10, 10);  // entirely clipped: no crash
}

}  // namespace
}  // namespace corvane
