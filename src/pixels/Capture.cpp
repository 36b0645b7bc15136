// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "pixels/Capture.h"

namespace corvane {

Bitmap WindowSnapshot;

void SnapshotWindow(WindowId window, Bitmap& snapshot) {
  // The previous picture is dropped before the new capture is taken.
  snapshot = Bitmap();
  // The window's rectangle taken inclusively: one more column and row, which
  // lie outside the window and hold nothing to match.
  snapshot = ThePlatform().CaptureWindow(window, 1);
}

void GrabRect(WindowId window, int x1, int y1, int x2, int y2, Bitmap& out) {
  // Only the desktop window reads the live screen. Any other id crops WindowSnapshot, so
  // SnapshotWindow must have run for this scan first.
  if (window == ThePlatform().DesktopWindow()) {
    CaptureScreenRect(window, x1, y1, x2, y2, out);
  } else {
    CropBitmap(WindowSnapshot, x1, y1, x2, y2, out);
  }
}

bool CaptureScreenRect(WindowId window, int x1, int y1, int x2, int y2, Bitmap& out) {
  Platform& platform = ThePlatform();
  int originX = 0;
  int originY = 0;
  // For a real window the rectangle is shifted by the window's screen position. For example, a
  // window at (100, 50) with (10, 20, 29, 39) captures 20 × 20 pixels at (110, 70). If no
  // rectangle is available, the output is null and the result false.
  if (window != platform.DesktopWindow()) {
    const auto rect = platform.WindowRect(window);
    if (!rect) {
      out = Bitmap();
      return false;
    }
    originX = rect->left;
    originY = rect->top;
  }
  out = platform.CaptureScreen(originX + x1, originY + y1, x2 - x1 + 1, y2 - y1 + 1);
  return !out.IsNull();
}

bool CropBitmap(const Bitmap& source, int x1, int y1, int x2, int y2, Bitmap& out) {
  // The inclusive corners give the copy's size. Pixels outside the source come back as kNoPixel,
  // and the result is true whatever was copied.
  out = source.Copy(x1, y1, x2 - x1 + 1, y2 - y1 + 1, kNoPixel);
  return true;
}

BitmapDimensions BitmapSize(const Bitmap& bitmap) {
  return {bitmap.Width(), bitmap.Height()};
}

bool InsideSnapshot(WindowId window, int x1, int y1, int x2, int y2) {
  // Both corners must be ordered and inside the snapshot. With a snapshot 800 wide, x2 may be at
  // most 799; any larger x2 makes callers copy the rectangle instead.
  return window != ThePlatform().DesktopWindow() && x1 >= 0 && y1 >= 0 && x1 <= x2 && y1 <= y2 &&
         x2 < WindowSnapshot.Width() && y2 < WindowSnapshot.Height();
}

}  // namespace corvane
