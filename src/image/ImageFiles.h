#pragma once
// Reading screenshots (BMP or PNG) into a Bitmap and writing a Bitmap as PNG.

#include <string>

#include "image/Bitmap.h"

namespace corvane {

// Reads an uncompressed 24- or 32-bit BMP or any PNG. False with a message
// in `error` when the file cannot be read.
bool ReadImageFile(const std::string& path, Bitmap& out, std::string& error);
bool WritePngFile(const std::string& path, const Bitmap& bitmap, std::string& error);

}  // namespace corvane
