// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The game's anchors drawn larger than 100 % (page zoom, display scaling)
// are recognised for what they are, and nothing else is.
#include <gtest/gtest.h>

#include "pixels/ScaledTemplate.h"
#include "pixels/Templates.h"

namespace corvane {
namespace {

TEST(ScaleBitmap, SizesAndColours) {
  Bitmap b(10, 4, MakePixel(10, 20, 30));
  const struct {
    double scale;
    int width, height;
  } cases[] = {{1.0, 10, 4}, {1.1, 11, 4}, {1.25, 13, 5}, {1.5, 15, 6}, {2.0, 20, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    const Bitmap s = ScaleBitmap(b, c.scale);
    EXPECT_EQ(s.Width(), c.width);
    EXPECT_EQ(s.Height(), c.height);
    EXPECT_EQ(s.At(s.Width() - 1, s.Height() - 1), MakePixel(10, 20, 30));
  }
  EXPECT_TRUE(ScaleBitmap(Bitmap(), 2.0).IsNull());
  EXPECT_TRUE(ScaleBitmap(b, 0.0).IsNull());
  EXPECT_TRUE(ScaleBitmap(b, 100.0).IsNull());
}

TEST(FindScaledTemplate, FindsTheAnchorsAtTheScalesBrowsersUse) {
  for (int id : {994, 177, 157, 171, 173, 998}) {
    const Bitmap* anchor = LoadTemplate(id);
    ASSERT_NE(anchor, nullptr) << id;
    for (double scale : {1.1, 1.25, 1.5, 1.75, 2.0}) {
      SCOPED_TRACE(::testing::Message() << "template " << id << " at " << scale);
      Bitmap page(300, 200, MakePixel(245, 245, 245));
      // The page draws the picture scaled, here at (97, 61).
      page.Blit(ScaleBitmap(*anchor, scale), 97, 61);
      Point found;
      EXPECT_TRUE(FindScaledTemplate(page, ScaleBitmap(*anchor, scale), 40, found));
      // Nothing on an empty page.
      Point none;
      EXPECT_FALSE(FindScaledTemplate(Bitmap(300, 200, MakePixel(245, 245, 245)),
                                      ScaleBitmap(*anchor, scale), 40, none));
    }
  }
}

// A plain place, such as the black of a window's part off the screen, never
// passes for a pattern, even one that is nearly all of its colour.
TEST(FindScaledTemplate, APlainPlaceIsNeverAMatch) {
  Bitmap mostlyBlack(20, 12, MakePixel(0, 0, 0));
  mostlyBlack.FillRect(0, 0, 20, 1, MakePixel(200, 200, 200));
  Point found;
  EXPECT_FALSE(FindScaledTemplate(Bitmap(300, 200, MakePixel(0, 0, 0)), mostlyBlack, 40, found));
  Bitmap page(300, 200, MakePixel(0, 0, 0));
  page.Blit(mostlyBlack, 40, 50);
  // Where its two colours show, it is found (near there: the search
  // answers whether, not exactly where).
  EXPECT_TRUE(FindScaledTemplate(page, mostlyBlack, 40, found));
  EXPECT_NEAR(found.y, 56, 12);
}

}  // namespace
}  // namespace corvane
