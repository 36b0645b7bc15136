// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Screen capture: one capture of the target window's own contents per scan
// (WindowSnapshot) and copies of rectangles out of it or out of the live
// screen.
//
// Coordinates are window coordinates (relative to the top-left corner of the
// target window's outer rectangle) and rectangles are inclusive (x1, y1, x2,
// y2): a copy is (x2 - x1 + 1) × (y2 - y1 + 1) pixels. Pixels of a copy that
// lie outside its source are kNoPixel: they never match and are never counted.
//
// The window id only chooses the pixel source: the desktop window means the
// live screen, any other id means WindowSnapshot.

#include "image/Bitmap.h"
#include "platform/Platform.h"

namespace corvane {

// The last capture of the target window.
extern Bitmap WindowSnapshot;

// Replaces `snapshot` with the window's own picture over its outer
// rectangle (Platform::CaptureWindow: what the window shows, even where
// another window covers it, when the platform can read that), one column and
// one row larger (right and bottom taken inclusively; the extra column and
// row, and whatever the platform could not read, are kNoPixel). A window that
// cannot be read (closed, hidden, refused) leaves a null snapshot, in which
// nothing is ever found.
void SnapshotWindow(WindowId window, Bitmap& snapshot);

// A new bitmap of the rectangle: from the live screen for the desktop
// window, else from WindowSnapshot.
void GrabRect(WindowId window, int x1, int y1, int x2, int y2, Bitmap& out);

// Copies a rectangle of the window (the desktop: the screen) from the live
// screen. True when pixels were copied.
bool CaptureScreenRect(WindowId window, int x1, int y1, int x2, int y2, Bitmap& out);

// Copies a rectangle out of `source`; always true. A rectangle with x2 < x1 or
// y2 < y1 gives a null bitmap, which every search treats as a failed capture.
bool CropBitmap(const Bitmap& source, int x1, int y1, int x2, int y2, Bitmap& out);

// True when GrabRect would read the rectangle from WindowSnapshot and it lies
// inside it, so that it can be searched in place instead of copied out.
bool InsideSnapshot(WindowId window, int x1, int y1, int x2, int y2);

struct BitmapDimensions {
  int width = 0;
  int height = 0;
};
BitmapDimensions BitmapSize(const Bitmap& bitmap);

}  // namespace corvane
