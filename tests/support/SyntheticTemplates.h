// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Distinct synthetic pictures for the anchor, button and label templates in
// their real sizes, installed as template overrides for the life of the
// object. Tests draw them where the game would show the real ones.

#include <map>
#include <utility>

#include "image/Bitmap.h"
#include "pixels/Templates.h"

namespace corvane::testing {

inline const std::map<int, std::pair<int, int>>& SyntheticTemplateSizes() {
  static const std::map<int, std::pair<int, int>> sizes = {
      {998, {7, 23}},  {997, {6, 25}},  {996, {7, 25}},  {994, {23, 23}}, {177, {14, 16}},
      {157, {11, 13}}, {171, {10, 20}}, {173, {12, 27}}, {174, {12, 27}}, {995, {33, 28}},
      {172, {39, 15}}, {212, {12, 6}},  {176, {13, 10}}, {211, {11, 9}},  {178, {10, 6}},
      {214, {10, 6}},  {209, {55, 10}}, {210, {60, 9}},  {215, {20, 9}},  {216, {14, 9}},
      {217, {39, 19}}, {218, {29, 12}}, {220, {31, 14}}, {221, {37, 15}}, {222, {31, 14}},
  };
  return sizes;
}

inline Bitmap SyntheticTemplate(int id) {
  const auto [w, h] = SyntheticTemplateSizes().at(id);
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.Set(
          x, y,
          MakePixel((id * 7 + x * 41) & 0xFF, (id * 3 + y * 67) & 0xFF, (id + x * y * 29) & 0xFF));
    }
  }
  return b;
}

class SyntheticTemplates {
 public:
  SyntheticTemplates() {
    for (const auto& entry : SyntheticTemplateSizes())
      templates_[entry.first] = SyntheticTemplate(entry.first);
    for (auto& [id, bitmap] : templates_)
      SetTemplateOverride(id, &bitmap);
  }
  ~SyntheticTemplates() { ClearTemplateOverrides(); }
  SyntheticTemplates(const SyntheticTemplates&) = delete;
  SyntheticTemplates& operator=(const SyntheticTemplates&) = delete;

  const Bitmap& operator[](int id) const { return templates_.at(id); }
  // Draws template `id` centred on (cx, cy) of `surface`.
  void DrawCentred(Bitmap& surface, int id, int cx, int cy) const {
    const Bitmap& t = templates_.at(id);
    surface.Blit(t, cx - t.Width() / 2, cy - t.Height() / 2);
  }

 private:
  std::map<int, Bitmap> templates_;
};

}  // namespace corvane::testing
