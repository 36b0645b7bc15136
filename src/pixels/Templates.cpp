// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include <map>

#include "pixels/TemplatePack.h"
#include "pixels/Templates.h"
#include "resources/Resources.h"

namespace corvane {
namespace {
std::map<int, const Bitmap*>& Overrides() {
  static std::map<int, const Bitmap*> overrides;
  return overrides;
}
}  // namespace

void SetTemplateOverride(int id, const Bitmap* bitmap) {
  if (bitmap == nullptr) {
    Overrides().erase(id);
  } else {
    Overrides()[id] = bitmap;
  }
}

void ClearTemplateOverrides() {
  Overrides().clear();
}

const Bitmap* LoadTemplate(int id) {
  const auto it = Overrides().find(id);
  if (it != Overrides().end()) return it->second;
  // A template pack's picture replaces the embedded one.
  if (const Bitmap* packed = PackTemplate(id)) return packed;
  // Each embedded bitmap is decoded once, on its first lookup.
  return ResourceBitmap(id);
}

}  // namespace corvane
