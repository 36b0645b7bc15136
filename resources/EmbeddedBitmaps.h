// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The table the build generates from resources/*.bmp (internal).

#include <cstdint>

namespace corvane::embedded {

struct EmbeddedBitmap {
  int id;
  int width;
  int height;
  const std::uint32_t* pixels;  // top-down rows, 0x00RRGGBB
};

extern const EmbeddedBitmap kBitmaps[];
extern const int kBitmapCount;

}  // namespace corvane::embedded
