// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "resources/Resources.h"

#include <map>

#include "resources/EmbeddedBitmaps.h"

namespace corvane {

namespace {

// The map is a function-local static, so C++ builds it once, on the first call, even when several
// threads make that call together; every later lookup reads the finished map.
const std::map<int, Bitmap>& Decoded() {
  static const std::map<int, Bitmap> bitmaps = [] {
    std::map<int, Bitmap> m;
    for (int i = 0; i < embedded::kBitmapCount; ++i) {
      const embedded::EmbeddedBitmap& e = embedded::kBitmaps[i];
      Bitmap b(e.width, e.height);
      for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
          b.Set(x, y, e.pixels[y * e.width + x]);
      // emplace keeps the first entry for an id, so a repeated id later in the table is dropped.
      m.emplace(e.id, std::move(b));
    }
    return m;
  }();
  return bitmaps;
}

}  // namespace

const Bitmap* ResourceBitmap(int id) {
  const auto& m = Decoded();
  const auto it = m.find(id);
  return it == m.end() ? nullptr : &it->second;
}

std::vector<int> ResourceIds() {
  std::vector<int> ids;
  // std::map iterates by key, which gives the ascending order of ids.
  for (const auto& [id, bmp] : Decoded())
    ids.push_back(id);
  return ids;
}

}  // namespace corvane
