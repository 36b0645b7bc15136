// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/Bitmap.h"

#include <algorithm>

namespace corvane {

Bitmap::Bitmap(int width, int height, Pixel fill) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  // The size is multiplied in size_t, not int.
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Bitmap::Fill(Pixel p) {
  std::fill(pixels_.begin(), pixels_.end(), p);
}

void Bitmap::FillRect(int x, int y, int w, int h, Pixel p) {
  const int x1 = std::max(x, 0);
  const int y1 = std::max(y, 0);
  const int x2 = std::min(x + w, width_);
  const int y2 = std::min(y + h, height_);
  // An empty horizontal span returns here. An empty vertical span just skips the row loop.
  if (x1 >= x2) return;
  for (int row = y1; row < y2; ++row)
    std::fill(Row(row) + x1, Row(row) + x2, p);
}

Bitmap Bitmap::Copy(int x, int y, int w, int h, Pixel outside) const {
  Bitmap out(w, h, outside);
  if (out.IsNull()) return out;
  // Blitting this bitmap at (-x, -y) lands source pixel (x, y) at (0, 0). With x = -5, the first 5
  // columns of the copy keep `outside`.
  out.Blit(*this, -x, -y);
  return out;
}

void Bitmap::Blit(const Bitmap& src, int x, int y) {
  const int x1 = std::max(x, 0);
  const int y1 = std::max(y, 0);
  const int x2 = std::min(x + src.width_, width_);
  const int y2 = std::min(y + src.height_, height_);
  if (x1 >= x2) return;
  for (int row = y1; row < y2; ++row) {
    // Destination column x1 reads source column x1 - x, and destination row `row` reads source row
    // row - y.
    std::memcpy(Row(row) + x1, src.Row(row - y) + (x1 - x),
                static_cast<std::size_t>(x2 - x1) * sizeof(Pixel));
  }
}

}  // namespace corvane
