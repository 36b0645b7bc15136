// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "model/TableModel.h"

namespace corvane {
namespace {

TEST(TableModelTest, RectCenterRule) {
  struct Case {
    Rect rect;
    Point center;
  };
  const Case cases[] = {
      {{0, 0, 56, 56}, {28, 28}},      // 57 x 57 cell
      {{48, -56, 105, 1}, {77, -27}},  // cell (0, 0) at origin (0, 0)
      {{10, 20, 10, 20}, {10, 20}},    // one pixel: (0 + 1) / 2 = 0
      {{10, 20, 30, 36}, {20, 28}},    // corner record 21 x 17
      {{-1, -1, -1, -1}, {-1, -1}},    // absent stays absent
      {{5, 5, 1, 1}, {4, 4}},          // inverted: (-4 + 1) / 2 = -1, toward zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectCenter(c.rect), c.center)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
}

TEST(TableModelTest, NewRecordsAndPointsAreAbsent) {
  const mainType spot;
  EXPECT_EQ(spot.value, 0);
  EXPECT_EQ(spot.rect, (Rect{-1, -1, -1, -1}));
  EXPECT_TRUE(IsAbsent(spot.center));
  EXPECT_TRUE(IsAbsent(Point{}));
  EXPECT_FALSE(IsAbsent(Point{-1, 0}));
  EXPECT_FALSE(IsAbsent(Point{0, 0}));
}

TEST(TableModelTest, HintPointsMoveOnlyWhenGrabPointIsSet) {
  HintPointSet hint;
  hint.Reset();
  EXPECT_FALSE(hint.HasMove());
  for (const Point& p : hint.Get())
    EXPECT_TRUE(IsAbsent(p));

  // A partly written hint ([1] and [2] only) is not a move.
  hint.Set(1, Point{200, 500});
  hint.Set(2, Point{250, 100});
  EXPECT_FALSE(hint.HasMove());
  // Both coordinates of [0] must be above -1.
  hint.Set(0, Point{180, -1});
  EXPECT_FALSE(hint.HasMove());
  hint.Set(0, Point{180, 460});
  EXPECT_TRUE(hint.HasMove());
  EXPECT_EQ(hint[0], (Point{180, 460}));
  EXPECT_EQ(hint[1], (Point{200, 500}));

  hint.Reset();
  EXPECT_FALSE(hint.HasMove());
  EXPECT_TRUE(IsAbsent(hint[1]));
  EXPECT_TRUE(IsAbsent(hint[2]));
}

// One thread publishes moves as the search does ([1], [2], then [0]); the
// other reads whole hints. A hint whose [0] belongs to move i has [1] and [2]
// of move i or later: never a half-written move.
TEST(TableModelTest, HintReaderNeverSeesHalfWrittenMove) {
  HintPointSet hint;
  hint.Reset();
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      hint.Set(1, Point{i, i});
      hint.Set(2, Point{i, i});
      hint.Set(0, Point{i, i});
    }
    done = true;
  });
  while (!done) {
    const auto points = hint.Get();
    if (points[0].x > -1) {
      ASSERT_GE(points[1].x, points[0].x);
      ASSERT_GE(points[2].x, points[0].x);
    }
  }
  writer.join();
  EXPECT_TRUE(hint.HasMove());
}

TEST(TableModelTest, ResetTableModelRestoresStartValues) {
  TableSpots.emplace_back(10, Rect{0, 0, 56, 56}, Point{28, 28});
  PuckRects.push_back(Rect{0, 0, 20, 20});
  BlockerRects.push_back(Rect{0, 0, 12, 54});
  LaunchZone = Rect{52, 331, 338, 387};
  ReadyPuckPos = Point{200, 359};
  LayoutKind = 3;
  HintPoints.Set(0, Point{1, 2});
  EngineBusy = true;
  ForceEvaluate = true;

  ResetTableModel();
  EXPECT_TRUE(TableSpots.empty());
  EXPECT_TRUE(PuckRects.empty());
  EXPECT_TRUE(BlockerRects.empty());
  EXPECT_EQ(LaunchZone, Rect{});
  EXPECT_TRUE(IsAbsent(ReadyPuckPos));
  EXPECT_EQ(LayoutKind, 0);
  EXPECT_FALSE(HintPoints.HasMove());
  EXPECT_FALSE(EngineBusy);
  EXPECT_FALSE(ForceEvaluate);
}

TEST(TableModelTest, LaunchLineIsMidwayDownTheZone) {
  EXPECT_EQ(LaunchLineY(Rect{152, 431, 438, 487}), 459);
  EXPECT_EQ(LaunchLineY(Rect{0, 10, 0, 15}), 12);  // integer division toward zero
}

}  // namespace
}  // namespace corvane
