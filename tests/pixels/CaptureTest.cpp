// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include <gtest/gtest.h>

#include "pixels/Capture.h"
#include "pixels/ColorCount.h"
#include "pixels/TemplateSearch.h"
#include "platform/virtual/VirtualDesktop.h"

namespace corvane {
namespace {

class CaptureTest : public ::testing::Test {
 protected:
  CaptureTest() : scope_(desktop_) {
    game_ = desktop_.AddWindow("Game - Chromium", "Chromium", {100, 50, 500, 450});
    desktop_.Surface(game_)->Fill(MakePixel(10, 20, 30));
  }
  ~CaptureTest() override { WindowSnapshot = Bitmap(); }

  VirtualDesktop desktop_{800, 600};
  PlatformScope scope_;
  WindowId game_;
};

TEST_F(CaptureTest, SnapshotCoversTheWindowPlusOneColumnAndRowAndShowsTheWindowItself) {
  const WindowId cover = desktop_.AddWindow("Cover", "Other", {300, 250, 700, 500});
  desktop_.Surface(cover)->Fill(MakePixel(200, 0, 0));
  desktop_.SetBackground(MakePixel(1, 2, 3));

  SnapshotWindow(game_, WindowSnapshot);
  ASSERT_EQ(WindowSnapshot.Width(), 401);
  ASSERT_EQ(WindowSnapshot.Height(), 401);
  EXPECT_EQ(WindowSnapshot.At(0, 0), MakePixel(10, 20, 30));
  EXPECT_EQ(WindowSnapshot.At(250, 250), MakePixel(10, 20, 30));  // covered part
  EXPECT_EQ(WindowSnapshot.At(400, 10), kNoPixel);                // the extra column
  EXPECT_EQ(WindowSnapshot.At(10, 400), kNoPixel);                // and row
  EXPECT_EQ(desktop_.LastCaptureMethod(), "window");
}

// Where the platform reads the screen, the snapshot shows what covers the
// window; where the capture fails, there is no snapshot, never a black one.
TEST_F(CaptureTest, SnapshotFollowsThePlatformsWayOfReading) {
  const WindowId cover = desktop_.AddWindow("Cover", "Other", {300, 250, 700, 500});
  desktop_.Surface(cover)->Fill(MakePixel(200, 0, 0));
  desktop_.SetWindowCapture(VirtualCapture::kScreen);
  SnapshotWindow(game_, WindowSnapshot);
  ASSERT_EQ(WindowSnapshot.Width(), 401);
  EXPECT_EQ(WindowSnapshot.At(250, 250), MakePixel(200, 0, 0));
  EXPECT_EQ(desktop_.LastCaptureMethod(), "screen");

  desktop_.SetWindowCapture(VirtualCapture::kFail);
  SnapshotWindow(game_, WindowSnapshot);
  EXPECT_TRUE(WindowSnapshot.IsNull());
  EXPECT_EQ(desktop_.LastCaptureMethod(), "failed");
  Point out{-1, -1};
  EXPECT_FALSE(FindTemplateInRect(game_, Bitmap(1, 1, MakePixel(10, 20, 30)), out, 0, 0, 10, 10));
}

// A window partly beyond the screen's edge: its own picture includes the part
// beyond, as a compositing server keeps it.
TEST_F(CaptureTest, SnapshotOfAWindowPartlyOffTheScreen) {
  desktop_.SetWindowRect(game_, {600, -20, 1000, 380});
  desktop_.Surface(game_)->Fill(MakePixel(10, 20, 30));
  desktop_.Surface(game_)->Set(390, 5, MakePixel(1, 1, 1));
  SnapshotWindow(game_, WindowSnapshot);
  ASSERT_EQ(WindowSnapshot.Width(), 401);
  EXPECT_EQ(WindowSnapshot.At(390, 5), MakePixel(1, 1, 1));
  desktop_.SetWindowCapture(VirtualCapture::kScreen);
  SnapshotWindow(game_, WindowSnapshot);
  ASSERT_EQ(WindowSnapshot.Width(), 401);
  EXPECT_EQ(WindowSnapshot.At(390, 5), kNoPixel);  // beyond the screen: unread
  EXPECT_EQ(WindowSnapshot.At(10, 30), MakePixel(10, 20, 30));
}

TEST_F(CaptureTest, HiddenAndMinimisedWindowsGiveNoSnapshot) {
  desktop_.Minimize(game_);
  SnapshotWindow(game_, WindowSnapshot);
  EXPECT_TRUE(WindowSnapshot.IsNull());
  desktop_.Restore(game_);
  desktop_.Show(game_, false);
  SnapshotWindow(game_, WindowSnapshot);
  EXPECT_TRUE(WindowSnapshot.IsNull());
  desktop_.Show(game_, true);
  SnapshotWindow(game_, WindowSnapshot);
  EXPECT_FALSE(WindowSnapshot.IsNull());
}

TEST_F(CaptureTest, ClosedWindowGivesNothingToRead) {
  SnapshotWindow(game_, WindowSnapshot);
  desktop_.DestroyWindow(game_);
  SnapshotWindow(game_, WindowSnapshot);
  EXPECT_TRUE(WindowSnapshot.IsNull());
  Point out{-1, -1};
  EXPECT_FALSE(FindTemplateInRect(game_, Bitmap(1, 1, 0), out, 0, 0, 10, 10));
  EXPECT_EQ(CountColorInRect(game_, MakeColorRef(0, 0, 0), 0, 0, 10, 10, 255), 0);
  Bitmap grab;
  EXPECT_FALSE(CaptureScreenRect(game_, 0, 0, 5, 5, grab));
}

TEST_F(CaptureTest, DesktopReadsTheLiveScreenAndEveryOtherWindowTheSnapshot) {
  SnapshotWindow(game_, WindowSnapshot);
  desktop_.Surface(game_)->Fill(MakePixel(90, 90, 90));  // the screen changes after the scan

  Bitmap live, stored, own;
  GrabRect(desktop_.DesktopWindow(), 100, 50, 101, 51, live);
  GrabRect(game_, 0, 0, 1, 1, stored);
  const WindowId main = desktop_.AddWindow("Corvane", "corvane", {0, 0, 10, 10});
  desktop_.SetMainWindow(main);
  GrabRect(main, 0, 0, 1, 1, own);
  EXPECT_EQ(live.At(0, 0), MakePixel(90, 90, 90));
  EXPECT_EQ(stored.At(1, 1), MakePixel(10, 20, 30));
  EXPECT_EQ(own.At(1, 1), MakePixel(10, 20, 30));
}

TEST_F(CaptureTest, FindTemplateInRectReportsWindowCoordinates) {
  Bitmap tpl(7, 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 7; ++x)
      tpl.Set(x, y, MakePixel(238, 145 + y, 12 + x));
  desktop_.Surface(game_)->Blit(tpl, 110, 54);  // (10, 4) inside the region below
  SnapshotWindow(game_, WindowSnapshot);

  Point out;
  ASSERT_TRUE(FindTemplateInRect(game_, tpl, out, 100, 50, 300, 200));
  EXPECT_EQ(out, (Point{113, 65}));
  // A rectangle with x2 < x1 is a failed capture.
  EXPECT_FALSE(FindTemplateInRect(game_, tpl, out, 300, 50, 100, 200));
}

TEST_F(CaptureTest, PixelsBeyondTheSnapshotAreNeitherMatchedNorCounted) {
  desktop_.Surface(game_)->Fill(0);  // a black window
  SnapshotWindow(game_, WindowSnapshot);
  // 19 columns of the window, then the snapshot's extra column (outside the
  // window) and 30 beyond the snapshot's right edge.
  EXPECT_EQ(CountColorInRect(game_, MakeColorRef(0, 0, 0), 381, 0, 430, 0, 5), 19);
}

}  // namespace
}  // namespace corvane
