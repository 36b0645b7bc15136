// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/CxImageBMP.h"

#include "image/CxFile.h"

namespace corvane {

// Writes the 14-byte BMP file header built here, then the whole block; true once both writes are
// issued.
bool CxImageBMP::Encode(CxFile* file) {
  if (file == nullptr) {
    SetLastError("null file handler");
    return false;
  }
  if (Block() == nullptr) {
    SetLastError("null image!!!");
    return false;
  }

  // Each palette entry takes four bytes in the file, so 256 colours give 1024 bytes.
  const std::size_t paletteBytes = 4 * static_cast<std::size_t>(GetNumColors());
  // The pixel data starts right after the file header, the info header and the palette.
  const auto offBits =
      static_cast<std::uint32_t>(kBmpFileHeaderSize + kBmpInfoHeaderSize + paletteBytes);
  const auto fileSize = static_cast<std::uint32_t>(offBits + GetHeader().sizeImage);
  // Both sizes go out little-endian; the four reserved bytes stay zero.
  const std::uint8_t header[kBmpFileHeaderSize] = {
      'B',
      'M',
      static_cast<std::uint8_t>(fileSize),
      static_cast<std::uint8_t>(fileSize >> 8),
      static_cast<std::uint8_t>(fileSize >> 16),
      static_cast<std::uint8_t>(fileSize >> 24),
      0,
      0,
      0,
      0,
      static_cast<std::uint8_t>(offBits),
      static_cast<std::uint8_t>(offBits >> 8),
      static_cast<std::uint8_t>(offBits >> 16),
      static_cast<std::uint8_t>(offBits >> 24),
  };
  // The results of the writes are not checked: a short write shows in the file.
  file->Write(header, kBmpFileHeaderSize, 1);
  // Runs before the block is written, so whatever it stores in the block goes out with it.
  StoreHeaderInBlock();
  file->Write(Block(), BlockSize(), 1);
  return true;
}

}  // namespace corvane
