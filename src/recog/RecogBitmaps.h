// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Bitmap helpers of the digit recogniser: two-colour masks, a colour pixel
// search, a hash of a picture's pixel bytes and writing a picture as a BMP file.
//
// Colours are ColorRef values (red in the low byte). Pixels of a copy that lie
// outside its source (kNoPixel) never match a colour.

#include <cstdint>
#include <string>

#include "image/Bitmap.h"
#include "pixels/TemplateSearch.h"

namespace corvane {

// Makes `out` a mask of `bitmap`: each pixel whose blue, green and red lie
// within `tolerance` of the colour's (inclusive) becomes exactly `colour`,
// every other pixel `otherColour`. `out` may be `bitmap` itself. True when at
// least one pixel matched; `out` is set either way (null for a null bitmap).
bool MaskColor(const Bitmap& bitmap, ColorRef colour, ColorRef otherColour, Bitmap& out,
               int tolerance);

// Looks for a pixel within MatchTolerance of `colour` in columns x1 .. x2 - 1
// and rows y1 .. y2 - 1 (x2 and y2 first increased by 1 with `inclusive`),
// bounds clamped to the bitmap. If x1 or y1 lies beyond the bitmap the result
// is false and `point` is untouched; otherwise `point` starts at (-1, -1).
// With `firstFound`: the first row holding a match, visited from the top (from
// the bottom with `fromBottom`), gives the leftmost match in it. Without: the
// match with the smallest column (largest with `fromBottom`) over all rows,
// the earliest row winning ties. True when a match was found.
bool FindColorPixel(const Bitmap& bitmap, ColorRef colour, Point& point, int x1, int y1, int x2,
                    int y2, bool firstFound, bool fromBottom, bool inclusive);

// A CRC-32-like hash of the picture's 24-bit pixel bytes (blue, green, red;
// rows from the top, no padding): starting at 0xFFFFFFFF, each byte b gives
// hash = ~(crcTable[(hash ^ b) & 0xFF] ^ (hash >> 8)), without a final
// inversion. False, with the hash 0xFFFFFFFF, for a picture without pixels.
bool HashBitmapPixels(const Bitmap& bitmap, std::uint32_t& hash);

// Writes the bitmap as a 24-bit BMP file. False when it cannot be written.
bool SaveBitmapFile(const Bitmap& bitmap, const std::string& fileName);

}  // namespace corvane
