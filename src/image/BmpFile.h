#pragma once
// Reading BMP files into a Bitmap. The program itself only writes BMP files
// (CxImage); the build step that embeds the template bitmaps and the
// diagnostic tools read them.

#include <string>

#include "image/Bitmap.h"

namespace corvane {

// Reads an uncompressed 24- or 32-bit BMP (bottom-up or top-down rows). False
// with a message in `error` for anything else, a truncated file, or a size
// above 16384 pixels on either axis.
bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error);

}  // namespace corvane
