// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "recog/GlyphTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// The table opens with three header values, and its last entry, at index 2470, is the 2000 that
// ends the sample walk below.
TEST(GlyphTableTest, HeaderLengthAndEnd) {
  ASSERT_EQ(GlyphTable.size(), 2471u);
  EXPECT_EQ(GlyphTable[0], 2001);
  EXPECT_EQ(GlyphTable[1], 2);
  EXPECT_EQ(GlyphTable[2], 0);
  EXPECT_EQ(GlyphTable[2470], 2000);
}

TEST(GlyphTableTest, FirstSampleIsTheSevenRowByRow) {
  // Sample 0 begins at index 3. It has thirteen rows whose runs each sum to 9, such as 1, 7, 1
  // closed by 0, and is followed by -7, the code of '7'.
  const std::vector<std::int32_t> seven = {1, 7, 1, 0, 1, 7, 1, 0, 7, 1, 1, 0, 6, 1, 2, 0, 5, 2,
                                           2, 0, 5, 1, 3, 0, 5, 1, 3, 0, 4, 1, 4, 0, 4, 1, 4, 0,
                                           4, 1, 4, 0, 3, 1, 5, 0, 3, 1, 5, 0, 3, 1, 5, 0, -7};
  const std::vector<std::int32_t> stored(GlyphTable.begin() + 3,
                                         GlyphTable.begin() + 3 + seven.size());
  EXPECT_EQ(stored, seven);
}

// Walks the table sample by sample: every row is a list of positive runs
// closed by 0 whose sum is the picture's width, and the code names the
// character of the label.
TEST(GlyphTableTest, SamplesFollowTheirPictures) {
  // There are 47 characters, one per sample in table order.
  const std::string characters =
      "71053862495"
      "11"
      "2635719804"
      "759163804642"
      "701129894365";
  std::size_t i = 3;
  int sample = 0;
  // Each sample is a list of rows, each row closed by 0, and the sample ends with a negative
  // character code; the value 2000 after the last sample stops the walk.
  while (GlyphTable[i] != 2000) {
    ASSERT_LT(sample, kGlyphSampleCount);
    const GlyphSample& s = kGlyphSamples[sample];
    EXPECT_EQ(s.index, sample);
    EXPECT_EQ(s.character, characters[sample]) << "sample " << sample;
    int rows = 0;
    while (GlyphTable[i] >= 0) {
      int width = 0;
      int runs = 0;
      for (; GlyphTable[i] > 0; ++i) {
        width += GlyphTable[i];
        ++runs;
      }
      ++i;  // the row's closing 0
      EXPECT_EQ(width, s.width) << "sample " << sample << " row " << rows;
      EXPECT_EQ(runs % 2, 1) << "rows start and end with background";
      ++rows;
    }
    EXPECT_EQ(rows, s.rowCount);
    EXPECT_EQ(GlyphCodeCharacter(GlyphTable[i]), characters[sample]);
    ++i;
    ++sample;
  }
  EXPECT_EQ(sample, 47);
  // The walk has to stop exactly on the last entry, so nothing lies between the final code and the
  // end marker.
  EXPECT_EQ(i, 2470u);
}

TEST(GlyphTableTest, SampleHeights) {
  for (const GlyphSample& s : kGlyphSamples) {
    // Sample 1 is the only one with 12 rows. Samples 0 and 2–22 have 13 rows, 23–34 have 9 and
    // 35–46 have 10.
    const int expected = s.index == 1 ? 12 : s.index <= 22 ? 13 : s.index <= 34 ? 9 : 10;
    EXPECT_EQ(s.rowCount, expected) << "sample " << s.index;
  }
}

TEST(GlyphTableTest, CharacterCodes) {
  // A digit maps to its negated value, except '0', whose -9999 keeps it apart from 0, the value
  // that closes a row. 'A' maps to its negated character code.
  EXPECT_EQ(GlyphCharacterCode('0'), -9999);
  EXPECT_EQ(GlyphCharacterCode('1'), -1);
  EXPECT_EQ(GlyphCharacterCode('9'), -9);
  EXPECT_EQ(GlyphCharacterCode('A'), -65);
  EXPECT_EQ(GlyphCodeCharacter(-9999), '0');
  EXPECT_EQ(GlyphCodeCharacter(-4), '4');
  EXPECT_EQ(GlyphCodeCharacter(-65), 'A');
}

}  // namespace
}  // namespace corvane
