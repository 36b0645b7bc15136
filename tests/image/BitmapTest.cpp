// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/Bitmap.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace corvane {
namespace {

// A colour in one order is never taken for the other, nor for a plain number.
static_assert(!std::is_convertible_v<ColorRef, Pixel>);
// Pixel and ColorRef are distinct types with no implicit conversion either way, and no int
// converts to ColorRef.
static_assert(!std::is_convertible_v<Pixel, ColorRef>);
static_assert(!std::is_convertible_v<int, ColorRef>);
// Each converter takes only its own source type.
static_assert(!std::is_invocable_v<decltype(FromColorRef), Pixel>);
static_assert(!std::is_invocable_v<decltype(ToColorRef), ColorRef>);
// Being a static_assert, this conversion is evaluated at compile time.
static_assert(ToColorRef(MakePixel(1, 2, 3)) == MakeColorRef(1, 2, 3));

// Pixel keeps red in the high byte and ColorRef keeps it in the low byte: (1, 2, 3) is 0x010203 as
// a Pixel and 0x030201 as a ColorRef. White is the same in both.
TEST(ColorConversion, PixelAndColorRefSwapRedAndBlue) {
  struct Case {
    int r, g, b;
    Pixel pixel;
    std::uint32_t colorRef;
  };
  for (const Case& c :
       {Case{1, 2, 3, 0x00010203u, 0x00030201u}, Case{255, 0, 0, 0x00FF0000u, 0x000000FFu},
        Case{0, 0, 255, 0x000000FFu, 0x00FF0000u}, Case{39, 33, 33, 0x00272121u, 0x00212127u},
        Case{255, 255, 255, 0x00FFFFFFu, 0x00FFFFFFu}}) {
    SCOPED_TRACE(::testing::Message() << c.r << "," << c.g << "," << c.b);
    const Pixel p = MakePixel(c.r, c.g, c.b);
    const ColorRef colour = MakeColorRef(c.r, c.g, c.b);
    EXPECT_EQ(p, c.pixel);
    EXPECT_EQ(colour.value, c.colorRef);
    EXPECT_EQ(ColorRef(c.colorRef), colour);
    EXPECT_EQ(ColorRefRed(colour), c.r);
    EXPECT_EQ(ColorRefGreen(colour), c.g);
    EXPECT_EQ(ColorRefBlue(colour), c.b);
    EXPECT_EQ(ToColorRef(p), colour);
    EXPECT_EQ(FromColorRef(colour), p);
    EXPECT_EQ(FromColorRef(ToColorRef(p)), p);
    EXPECT_EQ(ToColorRef(FromColorRef(colour)), colour);
  }
}

// A zero or negative width or height gives a null bitmap.
TEST(Bitmap, NonPositiveSizeIsNull) {
  EXPECT_TRUE(Bitmap(0, 5).IsNull());
  EXPECT_TRUE(Bitmap(5, -1).IsNull());
  EXPECT_FALSE(Bitmap(1, 1).IsNull());
}

TEST(Bitmap, CopyFillsTheOutsidePartAndKeepsTheInside) {
  Bitmap src(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      src.Set(x, y, MakePixel(x, y, 7));

  // Copy pixel (cx, cy) reads source (cx - 1, cy + 1). (0, 0) maps to (-1, 1) and (1, 2) maps to
  // (0, 3), both outside the 4 x 3 source, so they take the fill colour.
  const Bitmap copy = src.Copy(-1, 1, 3, 3, MakePixel(9, 9, 9));
  ASSERT_EQ(copy.Width(), 3);
  ASSERT_EQ(copy.Height(), 3);
  EXPECT_EQ(copy.At(0, 0), MakePixel(9, 9, 9));  // left of the source
  EXPECT_EQ(copy.At(1, 0), MakePixel(0, 1, 7));
  EXPECT_EQ(copy.At(2, 1), MakePixel(1, 2, 7));
  EXPECT_EQ(copy.At(1, 2), MakePixel(9, 9, 9));  // below the source
  // A zero width gives a null copy.
  EXPECT_TRUE(src.Copy(0, 0, 0, 3).IsNull());
}

TEST(Bitmap, BlitAndFillRectClipAtEveryEdge) {
  Bitmap dst(3, 3, 0);
  // The 5 x 5 source at (-1, -1) covers every pixel of the 3 x 3 destination.
  dst.Blit(Bitmap(5, 5, 1), -1, -1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(dst.At(x, y), 1u);
  // The results show the arguments are x, y, width, height. Clipped to rows -4..0 and columns
  // 2..11, only (2, 0) changes, as the checks below confirm.
  dst.FillRect(2, -4, 10, 5, 2);
  dst.FillRect(3, 0, 4, 4, 9);   // starts right of the bitmap: nothing
  dst.FillRect(-9, 0, 4, 4, 9);  // ends left of it: nothing
  EXPECT_EQ(dst.At(2, 0), 2u);
  EXPECT_EQ(dst.At(1, 0), 1u);
  EXPECT_EQ(dst.At(2, 1), 1u);
}

}  // namespace
}  // namespace corvane
