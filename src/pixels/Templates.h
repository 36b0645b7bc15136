// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The template bitmaps the screen readers search for, by resource id.

#include "image/Bitmap.h"

namespace corvane {

// The template bitmap with that resource id, or null when there is none: a
// test override, else the installed template pack's picture (TemplatePack.h),
// else the embedded one. The bitmaps stay valid while the pack that gave
// them is installed (the embedded ones for the whole run).
const Bitmap* LoadTemplate(int id);
// Tests: makes LoadTemplate(id) answer `bitmap` (not owned; nullptr removes it).
void SetTemplateOverride(int id, const Bitmap* bitmap);
void ClearTemplateOverrides();

}  // namespace corvane
