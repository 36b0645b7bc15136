// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Reading screenshots (BMP or PNG) into a Bitmap and writing a Bitmap as PNG.
//
// A PNG is read as its samples say, without colour management: 8-bit
// pictures (RGB, grey, palette, with or without alpha) exactly as stored,
// grey below 8 bits scaled exactly (a 4-bit 15 is 255), 16-bit pictures when
// every sample is an 8-bit value widened (v × 257) and refused otherwise.
// The colour space must be the screen's: no tag, an sRGB chunk, an sRGB ICC
// profile or a gamma of 1/2.2; other gammas and profiles are refused.
// Alpha is ignored (a screen has none). Pictures over 64 megapixels are
// refused before anything is decoded, and so is a file too small to hold the
// picture its header claims.

#include <span>
#include <string>

#include "image/Bitmap.h"

namespace corvane {

// Reads a BMP (see BmpFile.h) or PNG file. False with a message in `error`
// that starts with the path ("shot.png: not a file").
bool ReadImageFile(const std::string& path, Bitmap& out, std::string& error);

// Decodes the bytes of a whole BMP or PNG file, as ReadImageFile reads it.
// False with a message in `error`.
bool DecodeImage(std::span<const unsigned char> bytes, Bitmap& out, std::string& error);

bool WritePngFile(const std::string& path, const Bitmap& bitmap, std::string& error);

}  // namespace corvane
