#include "image/Bitmap.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ColorConversion, PixelAndColorRefSwapRedAndBlue) {
  const Pixel p = MakePixel(1, 2, 3);
  EXPECT_EQ(p, 0x00010203u);
  EXPECT_EQ(ToColorRef(p), 0x00030201u);
  EXPECT_EQ(FromColorRef(ToColorRef(p)), p);
}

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

  const Bitmap copy = src.Copy(-1, 1, 3, 3, MakePixel(9, 9, 9));
  ASSERT_EQ(copy.Width(), 3);
  ASSERT_EQ(copy.Height(), 3);
  EXPECT_EQ(copy.At(0, 0), MakePixel(9, 9, 9));  // left of the source
  EXPECT_EQ(copy.At(1, 0), MakePixel(0, 1, 7));
  EXPECT_EQ(copy.At(2, 1), MakePixel(1, 2, 7));
  EXPECT_EQ(copy.At(1, 2), MakePixel(9, 9, 9));  // below the source
  EXPECT_TRUE(src.Copy(0, 0, 0, 3).IsNull());
}

TEST(Bitmap, BlitAndFillRectClipAtEveryEdge) {
  Bitmap dst(3, 3, 0);
  dst.Blit(Bitmap(5, 5, 1), -1, -1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(dst.At(x, y), 1u);
  dst.FillRect(2, -4, 10, 5, 2);
  dst.FillRect(3, 0, 4, 4, 9);   // starts right of the bitmap: nothing
  dst.FillRect(-9, 0, 4, 4, 9);  // ends left of it: nothing
  EXPECT_EQ(dst.At(2, 0), 2u);
  EXPECT_EQ(dst.At(1, 0), 1u);
  EXPECT_EQ(dst.At(2, 1), 1u);
}

}  // namespace
}  // namespace corvane
