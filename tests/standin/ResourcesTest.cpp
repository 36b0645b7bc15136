// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The committed template bitmaps are a fresh cut of the stand-in game, and
// the program carries them inside.

#include <gtest/gtest.h>

#include <set>

#include "resources/Resources.h"
#include "standin/Templates.h"

namespace corvane {
namespace {

TEST(Resources, CommittedBitmapsAreAFreshCut) {
  const std::vector<standin::CutTemplate> cut = standin::CutAllTemplates();
  std::set<int> cutIds;
  for (const standin::CutTemplate& t : cut) {
    cutIds.insert(t.id);
    const Bitmap* embedded = ResourceBitmap(t.id);
    ASSERT_NE(embedded, nullptr) << "resources/" << t.id
                                 << ".bmp is missing; run corvane-cut-templates";
    EXPECT_TRUE(*embedded == t.picture)
        << "resources/" << t.id << ".bmp differs from a fresh cut; run corvane-cut-templates";
  }
  // Ids 128 to 169 are the window's art (drawn by corvane-draw-art, which
  // has its own test); every other id must be a template.
  const auto isArt = [](int id) { return id >= 128 && id < 170 && id != 157; };
  for (int id : ResourceIds()) {
    if (isArt(id)) continue;
    EXPECT_TRUE(cutIds.count(id)) << "resources/" << id << ".bmp is not a template";
  }
}

TEST(Resources, LookupReturnsTheSameBitmapEveryTime) {
  const Bitmap* a = ResourceBitmap(998);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, ResourceBitmap(998));
  EXPECT_EQ(a->Width(), 7);
  EXPECT_EQ(a->Height(), 23);
  EXPECT_EQ(a->At(0, 0), MakePixel(238, 145, 12));
  EXPECT_EQ(ResourceBitmap(12345), nullptr);
}

}  // namespace
}  // namespace corvane
