// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The program's bitmap resources, embedded at build time and addressed by
// numeric id (the template bitmaps of the screen readers among them).

#include <vector>

#include "image/Bitmap.h"

namespace corvane {

// The bitmap with that resource id, or nullptr when there is none. Each
// bitmap is decoded once, on the first lookup, and stays valid for the whole
// run; lookups do no file access and no decoding. Safe from any thread.
const Bitmap* ResourceBitmap(int id);

// The ids of all embedded bitmaps, ascending.
std::vector<int> ResourceIds();

}  // namespace corvane
