// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "recog/GlyphTable.h"

namespace corvane {
namespace {

constexpr auto kBuiltGlyphTable = BuildGlyphTable<kGlyphTableSize>(kGlyphSamples);

static_assert(GlyphTableLength(kGlyphSamples) == kGlyphTableSize);
static_assert(kBuiltGlyphTable[0] == kGlyphFontId);
static_assert(kBuiltGlyphTable[kGlyphTableSize - 1] == kGlyphBlockEnd);

}  // namespace

// Constant-initialised from the compile-time table.
const std::array<std::int32_t, kGlyphTableSize> GlyphTable = kBuiltGlyphTable;

}  // namespace corvane
