// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CxImage: an in-memory device-independent picture held in one heap block laid
// out as a packed DIB (40-byte info header, palette, bottom-up pixel rows),
// filled from a Bitmap, read pixel by pixel or row by row, turned back into a
// Bitmap, and written as a BMP file.
//
// Failures are results: null or false, with a message in GetLastError().

#include <cstdint>

#include "image/Bitmap.h"

namespace corvane {

class CxFile;

constexpr std::uint32_t CXIMAGE_TYPE_UNKNOWN = 0;
constexpr std::uint32_t CXIMAGE_TYPE_BMP = 1;

// Largest pixel block Create accepts; the pictures of this program are copies
// of one window at most.
constexpr std::uint64_t CXIMAGE_MAX_MEMORY = 256u * 1024u * 1024u;

// The 40-byte info header of a BMP file, kept by the image in host form and
// serialised little-endian into the block.
struct BmpInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::size_t kBmpFileHeaderSize = 14;

// A palette entry and the 32-bit colour GetPixelColor returns: blue in the low
// byte, then green, red, reserved.
struct RgbQuad {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
};
constexpr std::uint32_t RgbQuadValue(RgbQuad q) {
  return static_cast<std::uint32_t>(q.blue) | (static_cast<std::uint32_t>(q.green) << 8) |
         (static_cast<std::uint32_t>(q.red) << 16) | (static_cast<std::uint32_t>(q.reserved) << 24);
}

class CxImage {
 public:
  explicit CxImage(std::uint32_t imageType = CXIMAGE_TYPE_UNKNOWN);
  virtual ~CxImage();
  CxImage(const CxImage&) = delete;
  CxImage& operator=(const CxImage&) = delete;

  // Frees the block of an owning image (true); a borrowing image frees nothing (false).
  bool Destroy();

  // Makes a new block; returns it, or null on failure (see GetLastError).
  void* Create(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
               std::uint32_t imageType = CXIMAGE_TYPE_UNKNOWN);

  // Makes the image a 24-bit copy of a bitmap. False for a null bitmap.
  bool CreateFromBitmap(const Bitmap* bitmap);

  // A new bitmap holding the picture; a null bitmap for an empty image.
  Bitmap MakeBitmap() const;

  bool IsIndexed() const { return header_.clrUsed != 0; }
  bool IsValid() const { return block_ != nullptr; }
  std::uint32_t GetWidth() const { return static_cast<std::uint32_t>(header_.width); }
  std::uint32_t GetHeight() const { return static_cast<std::uint32_t>(header_.height); }
  std::uint32_t GetBpp() const { return header_.bitCount; }
  std::uint32_t GetRowBytes() const { return rowBytes_; }
  std::uint32_t GetNumColors() const { return header_.clrUsed; }
  std::uint32_t GetType() const { return imageType_; }
  const BmpInfoHeader& GetHeader() const { return header_; }

  // Start of stored row `row` (row 0 is the bottom row of the picture); null
  // for an empty image or row >= height.
  std::uint8_t* GetBits(std::uint32_t row = 0);
  const std::uint8_t* GetBits(std::uint32_t row = 0) const;

  // Colour of pixel x of stored row y (y = 0 is the bottom row), as RgbQuadValue.
  std::uint32_t GetPixelColor(std::int32_t x, std::int32_t y) const;
  // Writes a colour given as ColorRef (red in the low byte).
  void SetPixelColor(std::int32_t x, std::int32_t y, ColorRef colour);

  // Palette access for indexed images; out-of-range indexes are ignored / read 0.
  RgbQuad GetPaletteColor(std::uint32_t index) const;
  void SetPaletteColor(std::uint32_t index, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue);

  // Background for reads outside the picture; index -1 means none.
  void SetTransIndex(std::int32_t index) { bkIndex_ = index; }
  void SetTransColor(RgbQuad colour) { bkColor_ = colour; }

  void SetXDPI(std::int32_t dpi);
  void SetYDPI(std::int32_t dpi);
  std::int32_t GetXDPI() const { return xDpi_; }
  std::int32_t GetYDPI() const { return yDpi_; }

  const char* GetLastError() const { return lastError_; }

  bool Encode(CxFile* file, std::uint32_t imageType);
  bool Save(const char* fileName, std::uint32_t imageType);

 protected:
  // Size of the whole block: header, palette and pixel rows.
  std::size_t BlockSize() const;
  std::uint8_t* Block() const { return block_; }
  // Writes the image's header over the start of the block.
  void StoreHeaderInBlock();
  // Makes this image borrow another's header, fields and block.
  void Borrow(const CxImage& owner);
  void SetLastError(const char* message);

 private:
  RgbQuad* Palette() const;
  RgbQuad BackgroundColor() const;
  std::uint8_t NearestIndex(ColorRef colour);

  std::uint8_t* block_ = nullptr;
  BmpInfoHeader header_;
  std::uint32_t rowBytes_ = 0;
  std::uint8_t* firstRow_ = nullptr;
  const CxImage* sharedFrom_ = nullptr;
  std::uint32_t imageType_;
  char lastError_[256] = {};
  std::int32_t bkIndex_ = -1;
  RgbQuad bkColor_{};
  std::int32_t xDpi_ = 96;
  std::int32_t yDpi_ = 96;
  ColorRef lastColor_;
  std::uint8_t lastColorIndex_ = 0;
  bool lastColorValid_ = false;
};

}  // namespace corvane
