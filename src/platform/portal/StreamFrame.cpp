// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/portal/StreamFrame.h"

#include <algorithm>
#include <cstring>

namespace corvane {

bool CopyBgrxRows(const std::uint8_t* src, std::size_t size, int stride, int width, int height,
                  std::vector<Pixel>& out) {
  // The stride must hold at least one full row of 4-byte pixels.
  if (src == nullptr || width <= 0 || height <= 0 || stride < width * 4) return false;
  // The last row needs only width*4 bytes, not a whole stride. For example, stride 8192, width
  // 1920 and height 1080 need 8192*1079 + 7680 bytes.
  const auto need = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) +
                    static_cast<std::size_t>(width) * 4;
  if (need > size) return false;
  const auto w = static_cast<std::size_t>(width);
  // `out` is resized only after every check has passed, and its rows are packed with stride =
  // width.
  out.resize(w * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    Pixel* row = out.data() + w * static_cast<std::size_t>(y);
    // Each row's bytes land in 32-bit pixels, and the mask then clears the top byte, which held
    // the fourth input byte.
    std::memcpy(row, src + static_cast<std::size_t>(stride) * static_cast<std::size_t>(y), w * 4);
    for (std::size_t x = 0; x < w; ++x)
      row[x] &= 0x00FFFFFFu;
  }
  return true;
}

ScreenRect WindowRegion(const StreamFrame& frame) {
  const ScreenRect whole{0, 0, frame.width, frame.height};
  // A pixel vector shorter than width*height counts as no frame.
  if (whole.IsEmpty() || frame.pixels.size() < static_cast<std::size_t>(frame.width) *
                                                   static_cast<std::size_t>(frame.height)) {
    return {};
  }
  if (frame.crop && !frame.crop->IsEmpty()) {
    // The crop is clipped to the frame. A crop lying wholly outside it becomes empty and falls
    // back to the scan below.
    const ScreenRect r{std::max(frame.crop->left, 0), std::max(frame.crop->top, 0),
                       std::min(frame.crop->right, frame.width),
                       std::min(frame.crop->bottom, frame.height)};
    if (!r.IsEmpty()) return r;
  }
  // `right` is the largest last-non-black column + 1 over all rows, and `bottom` is one past the
  // last row with any non-black pixel. For example, an 800x600 window in a 1920x1080 frame gives
  // {0, 0, 800, 600}.
  int right = 0;
  int bottom = 0;
  for (int y = 0; y < frame.height; ++y) {
    const Pixel* row = frame.pixels.data() + static_cast<std::size_t>(frame.width) * y;
    // The last pixel of the row that is not black.
    int last = frame.width - 1;
    while (last >= 0 && row[last] == 0)
      --last;
    if (last >= 0) {
      right = std::max(right, last + 1);
      bottom = y + 1;
    }
  }
  // An all-black frame gives an empty rectangle.
  if (right == 0) return {};
  return {0, 0, right, bottom};
}

Bitmap CopyFrameRect(const StreamFrame& frame, int x, int y, int width, int height, Pixel outside) {
  // The bitmap starts filled with `outside`, and it is null for a non-positive size.
  Bitmap out(width, height, outside);
  if (out.IsNull()) return out;
  const int left = std::max(x, 0);
  // Columns are clipped to the frame here; rows are clipped by the loop's bounds.
  const int right = std::min(x + width, frame.width);
  if (left >= right) return out;
  for (int row = std::max(y, 0); row < std::min(y + height, frame.height); ++row) {
    const Pixel* from = frame.pixels.data() + static_cast<std::size_t>(frame.width) * row + left;
    // The destination is shifted by the rectangle's origin. For example, x = -10 gives left = 0,
    // and the copy starts at the bitmap's column 10.
    std::memcpy(out.Row(row - y) + (left - x), from,
                static_cast<std::size_t>(right - left) * sizeof(Pixel));
  }
  return out;
}

std::optional<StreamPoint> ToStreamPoint(ScreenPoint p, int frameWidth, int frameHeight) {
  // For example, in a 1920-pixel-wide frame, x = 2500 becomes 1919 and x = -5 becomes 0.
  if (frameWidth <= 0 || frameHeight <= 0) return std::nullopt;
  return StreamPoint{static_cast<double>(std::clamp(p.x, 0, frameWidth - 1)),
                     static_cast<double>(std::clamp(p.y, 0, frameHeight - 1))};
}

}  // namespace corvane
