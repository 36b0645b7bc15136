// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// One frame of a window stream and the geometry around it, free of PipeWire
// and D-Bus so that it can be tested on its own.
//
// A compositor sends a window stream at monitor size, the window at the top
// left and the rest cleared. The backend's "screen" is the stream's own pixel
// space: the window's rectangle is its region in the frame, captures read the
// frame, and pointer positions are sent in the same coordinates.

#include <cstdint>
#include <optional>
#include <vector>

#include "image/Bitmap.h"
#include "platform/Platform.h"

namespace corvane {

struct StreamFrame {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // 0x00RRGGBB, top-down, stride = width
  // The window's region as the stream's crop metadata gives it, when it does.
  std::optional<ScreenRect> crop;
  std::uint64_t sequence = 0;  // 1 for the first frame, then counting up
  std::uint32_t tick = 0;      // steady clock, ms, when the frame arrived
};

// Copies `height` rows of 4-byte BGRx (or BGRA) pixels, `stride` bytes
// apart, into out as 0x00RRGGBB (the fourth byte cleared). False, and out
// untouched, when the sizes do not fit into `size` bytes.
bool CopyBgrxRows(const std::uint8_t* src, std::size_t size, int stride, int width, int height,
                  std::vector<Pixel>& out);

// The window's rectangle in the frame: the crop region when the frame has
// one (clipped to the frame), else the smallest rectangle from the top-left
// corner that holds every pixel that is not black (the cleared rest of the
// frame is black). Empty when the frame is empty or all black.
ScreenRect WindowRegion(const StreamFrame& frame);

// The rectangle x, y, width, height of the frame as a bitmap; pixels outside
// the frame are `outside`. A non-positive size gives a null bitmap.
Bitmap CopyFrameRect(const StreamFrame& frame, int x, int y, int width, int height, Pixel outside);

// A pointer position for the stream: the point in stream pixels, clamped to
// the frame (a compositor ignores positions outside the stream). Nullopt
// while there is no frame size to clamp to.
struct StreamPoint {
  double x = 0;
  double y = 0;
  bool operator==(const StreamPoint&) const = default;
};
std::optional<StreamPoint> ToStreamPoint(ScreenPoint p, int frameWidth, int frameHeight);

}  // namespace corvane
