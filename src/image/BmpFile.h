// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Reading BMP files into a Bitmap. The program itself only writes BMP files
// (CxImage); the build step that embeds the template bitmaps and the
// diagnostic tools read them.
//
// Read: 24-bit and 32-bit pictures, uncompressed (32-bit as blue, green,
// red, unused) or with channel masks (BITFIELDS, ALPHABITFIELDS) of 8 bits
// each in any order; rows bottom-up or top-down; pictures up to 64
// megapixels. Anything else is refused with a message that says what the
// file is.

#include <span>
#include <string>

#include "image/Bitmap.h"

namespace corvane {

// Decodes the bytes of a whole BMP file. False with a message in `error`.
bool DecodeBmp(std::span<const unsigned char> bytes, Bitmap& out, std::string& error);

// Reads the BMP file at path, reading no more of it than the picture needs.
// False with a message in `error` (without the path).
bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error);

}  // namespace corvane
