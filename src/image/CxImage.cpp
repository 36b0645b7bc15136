// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/CxImage.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "image/CxIOFile.h"
#include "image/CxImageBMP.h"

namespace corvane {
namespace {

// Pixels per metre from dots per inch, rounded: 96 dpi gives 96 × 10000 / 254 = 3779.53, which
// becomes 3780. Zero or negative values fall back to 96.
std::int32_t PelsPerMeter(std::int32_t dpi) {
  if (dpi <= 0) dpi = 96;
  return static_cast<std::int32_t>(std::floor(dpi * 10000.0 / 254.0 + 0.5));
}

// Little-endian stores, so the block holds a header in file byte order on any host.
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// Filled from the default 96 dpi, so a header stored by Create has a resolution even if no SetXDPI
// call is made.
CxImage::CxImage(std::uint32_t imageType) : imageType_(imageType) {
  header_.xPelsPerMeter = PelsPerMeter(xDpi_);
  header_.yPelsPerMeter = PelsPerMeter(yDpi_);
}

CxImage::~CxImage() {
  Destroy();
}

bool CxImage::Destroy() {
  // A borrowing image never frees the owner's block and returns false, which makes Create and
  // CreateFromBitmap fail on it.
  if (sharedFrom_ != nullptr) return false;
  delete[] block_;
  block_ = nullptr;
  firstRow_ = nullptr;
  return true;
}

void* CxImage::Create(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                      std::uint32_t imageType) {
  if (!Destroy()) return nullptr;
  // The header keeps its old size until a new block is made; an image whose
  // Create failed reads as empty.
  header_.width = 0;
  header_.height = 0;
  header_.clrUsed = 0;
  rowBytes_ = 0;
  if (width == 0 || height == 0) {
    SetLastError("CxImage::Create : width and height must be greater than zero");
    return nullptr;
  }

  std::uint32_t bpp = 24;
  std::uint32_t colours = 0;
  // Requested depths round up to 1, 4 or 8 bits with a full palette; a request of 0 gives 1 bit,
  // and anything above 8, including 32, becomes 24 bits with no palette.
  if (bitsPerPixel <= 1) {
    bpp = 1;
    colours = 2;
  } else if (bitsPerPixel <= 4) {
    bpp = 4;
    colours = 16;
  } else if (bitsPerPixel <= 8) {
    bpp = 8;
    colours = 256;
  }

  // Computed in 64 bits so width × bpp cannot wrap; width 10 at 24 bits gives (240 + 31) / 32 × 4
  // = 32 bytes per row.
  const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
  const std::uint64_t imageSize = rowBytes * height;
  // Besides the memory cap, width and height must fit the signed header fields, and sizeImage must
  // fit in 32 bits.
  if (imageSize > CXIMAGE_MAX_MEMORY || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    SetLastError("CXIMAGE_MAX_MEMORY exceeded");
    return nullptr;
  }

  header_.size = kBmpInfoHeaderSize;
  header_.width = static_cast<std::int32_t>(width);
  header_.height = static_cast<std::int32_t>(height);
  header_.planes = 1;
  header_.bitCount = static_cast<std::uint16_t>(bpp);
  header_.compression = 0;
  header_.sizeImage = static_cast<std::uint32_t>(imageSize);
  header_.clrUsed = colours;
  header_.clrImportant = 0;
  rowBytes_ = static_cast<std::uint32_t>(rowBytes);
  imageType_ = imageType;

  // nothrow new turns an allocation failure into a null result with a message, not an exception.
  block_ = new (std::nothrow) std::uint8_t[BlockSize()];
  if (block_ == nullptr) {
    // Cleared again so an image whose allocation failed reads as empty.
    header_.width = 0;
    header_.height = 0;
    header_.clrUsed = 0;
    rowBytes_ = 0;
    SetLastError("CxImage::Create can't allocate memory");
    return nullptr;
  }
  // Palette and pixel rows start cleared: a picture saved before every pixel
  // was written must not carry leftover heap bytes into its file.
  std::memset(block_ + kBmpInfoHeaderSize, 0, BlockSize() - kBmpInfoHeaderSize);
  // The header is written after the clearing memset, which starts just past it.
  StoreHeaderInBlock();
  // A new palette makes the cached nearest-colour index stale.
  lastColorValid_ = false;
  firstRow_ = GetBits(0);
  return block_;
}

bool CxImage::CreateFromBitmap(const Bitmap* bitmap) {
  if (!Destroy()) return false;
  if (bitmap == nullptr || bitmap->IsNull()) return false;
  const auto width = static_cast<std::uint32_t>(bitmap->Width());
  const auto height = static_cast<std::uint32_t>(bitmap->Height());
  // A request for 32 bits, which Create turns into 24-bit rows with no palette.
  if (Create(width, height, 32, CXIMAGE_TYPE_UNKNOWN) == nullptr) return false;
  for (std::uint32_t stored = 0; stored < height; ++stored) {
    // Stored row 0 is the bottom row, so it takes bitmap row height − 1; bytes go in blue, green,
    // red order.
    const Pixel* src = bitmap->Row(static_cast<int>(height - 1 - stored));
    std::uint8_t* dst = GetBits(stored);
    for (std::uint32_t x = 0; x < width; ++x) {
      dst[3 * x] = static_cast<std::uint8_t>(PixelBlue(src[x]));
      dst[3 * x + 1] = static_cast<std::uint8_t>(PixelGreen(src[x]));
      dst[3 * x + 2] = static_cast<std::uint8_t>(PixelRed(src[x]));
    }
  }
  return true;
}

Bitmap CxImage::MakeBitmap() const {
  if (block_ == nullptr) return Bitmap();
  const auto width = static_cast<int>(GetWidth());
  const auto height = static_cast<int>(GetHeight());
  Bitmap out(width, height);
  for (int y = 0; y < height; ++y) {
    Pixel* dst = out.Row(y);
    const std::int32_t stored = height - 1 - y;
    // 24-bit rows are read directly. Indexed images go through GetPixelColor, which looks up the
    // palette and puts red at bits 16–23.
    if (header_.bitCount == 24) {
      const std::uint8_t* src = GetBits(static_cast<std::uint32_t>(stored));
      for (int x = 0; x < width; ++x)
        dst[x] = MakePixel(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    } else {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t c = GetPixelColor(x, stored);
        dst[x] = MakePixel((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      }
    }
  }
  return out;
}

std::uint8_t* CxImage::GetBits(std::uint32_t row) {
  // Shares the bounds check and offset arithmetic of the const overload.
  return const_cast<std::uint8_t*>(std::as_const(*this).GetBits(row));
}

const std::uint8_t* CxImage::GetBits(std::uint32_t row) const {
  if (block_ == nullptr || row >= GetHeight()) return nullptr;
  // Pixel rows follow the 40-byte header and 4 bytes per palette entry; in a 24-bit image with
  // 32-byte rows, row 2 starts at 40 + 64 = 104.
  return block_ + kBmpInfoHeaderSize + 4 * static_cast<std::size_t>(header_.clrUsed) +
         static_cast<std::size_t>(row) * rowBytes_;
}

RgbQuad* CxImage::Palette() const {
  // 24-bit images have clrUsed 0 and so no palette.
  if (block_ == nullptr || header_.clrUsed == 0) return nullptr;
  return reinterpret_cast<RgbQuad*>(block_ + kBmpInfoHeaderSize);
}

RgbQuad CxImage::GetPaletteColor(std::uint32_t index) const {
  const RgbQuad* palette = Palette();
  if (palette == nullptr || index >= header_.clrUsed) return RgbQuad{};
  return palette[index];
}

void CxImage::SetPaletteColor(std::uint32_t index, std::uint8_t red, std::uint8_t green,
                              std::uint8_t blue) {
  RgbQuad* palette = Palette();
  if (palette == nullptr || index >= header_.clrUsed) return;
  palette[index] = RgbQuad{blue, green, red, 0};
  // The cached nearest-colour index may no longer be the nearest.
  lastColorValid_ = false;
}

RgbQuad CxImage::BackgroundColor() const {
  // An explicit background index goes through the palette in indexed images, while 24-bit images
  // use bkColor_. Without an index, the bottom-left pixel serves as background.
  if (bkIndex_ >= 0) {
    if (header_.bitCount < 24) return GetPaletteColor(static_cast<std::uint32_t>(bkIndex_));
    return bkColor_;
  }
  if (block_ != nullptr) {
    const std::uint32_t c = GetPixelColor(0, 0);
    return RgbQuad{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                   static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)};
  }
  return bkColor_;
}

std::uint32_t CxImage::GetPixelColor(std::int32_t x, std::int32_t y) const {
  if (block_ == nullptr || x < 0 || y < 0 || x >= header_.width || y >= header_.height) {
    return RgbQuadValue(BackgroundColor());
  }
  const std::uint8_t* row = GetBits(static_cast<std::uint32_t>(y));
  if (IsIndexed()) {
    std::uint32_t index = 0;
    switch (header_.bitCount) {
      case 8:
        index = row[x];
        break;
      case 4:
        // Two pixels per byte, with even x in the high nibble: x = 3 reads byte 1, low nibble.
        index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        break;
      default:
        // Eight pixels per byte, leftmost in the top bit: x = 10 reads byte 1, bit 5.
        index = (row[x >> 3] >> (7 - (x & 7))) & 0x01;
        break;
    }
    return RgbQuadValue(GetPaletteColor(index));
  }
  const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
  // 24-bit pixels have no alpha byte, so the reserved byte comes from bkColor_.
  return RgbQuadValue(RgbQuad{p[0], p[1], p[2], bkColor_.reserved});
}

std::uint8_t CxImage::NearestIndex(ColorRef colour) {
  // One-colour cache: repeated writes of the same colour skip the palette search.
  if (lastColorValid_ && lastColor_ == colour) return lastColorIndex_;
  const RgbQuad* palette = Palette();
  // A nonzero clrImportant limits the search to the first entries, but never past clrUsed.
  const std::uint32_t length = header_.clrImportant != 0 ? header_.clrImportant : header_.clrUsed;
  const int r = ColorRefRed(colour);
  const int g = ColorRefGreen(colour);
  const int b = ColorRefBlue(colour);
  // 200000 exceeds the largest possible distance, 3 × 255² = 195075, so the first entry always
  // becomes the best; with no entries the result is index 0.
  long best = 200000;
  std::uint8_t bestIndex = 0;
  for (std::uint32_t i = 0; i < length && i < header_.clrUsed; ++i) {
    const long db = palette[i].blue - b;
    const long dg = palette[i].green - g;
    const long dr = palette[i].red - r;
    const long distance = db * db + dg * dg + dr * dr;
    if (distance < best) {
      best = distance;
      bestIndex = static_cast<std::uint8_t>(i);
      // An exact match cannot be beaten, so the search stops.
      if (distance == 0) break;
    }
  }
  lastColor_ = colour;
  lastColorIndex_ = bestIndex;
  lastColorValid_ = true;
  return bestIndex;
}

void CxImage::SetPixelColor(std::int32_t x, std::int32_t y, ColorRef colour) {
  if (block_ == nullptr || x < 0 || y < 0 || x >= header_.width || y >= header_.height) return;
  std::uint8_t* row = GetBits(static_cast<std::uint32_t>(y));
  if (!IsIndexed()) {
    // ColorRef holds red in the low byte while rows store blue, green, red, so the order is
    // swapped here.
    std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    p[0] = static_cast<std::uint8_t>(ColorRefBlue(colour));
    p[1] = static_cast<std::uint8_t>(ColorRefGreen(colour));
    p[2] = static_cast<std::uint8_t>(ColorRefRed(colour));
    return;
  }
  const std::uint8_t index = NearestIndex(colour);
  switch (header_.bitCount) {
    case 8:
      row[x] = index;
      break;
    case 4: {
      const int shift = (x & 1) ? 0 : 4;
      std::uint8_t& byte = row[x >> 1];
      // Only this pixel's bits are cleared and replaced; neighbours sharing the byte keep theirs.
      byte = static_cast<std::uint8_t>((byte & ~(0x0F << shift)) | ((index & 0x0F) << shift));
      break;
    }
    default: {
      const int shift = 7 - (x & 7);
      std::uint8_t& byte = row[x >> 3];
      byte = static_cast<std::uint8_t>((byte & ~(1 << shift)) | ((index & 1) << shift));
      break;
    }
  }
}

void CxImage::SetXDPI(std::int32_t dpi) {
  if (dpi <= 0) dpi = 96;
  xDpi_ = dpi;
  // Only the host-form header changes here; the block's copy is rewritten by StoreHeaderInBlock.
  header_.xPelsPerMeter = PelsPerMeter(dpi);
}

void CxImage::SetYDPI(std::int32_t dpi) {
  if (dpi <= 0) dpi = 96;
  yDpi_ = dpi;
  header_.yPelsPerMeter = PelsPerMeter(dpi);
}

std::size_t CxImage::BlockSize() const {
  // sizeImage is rowBytes × height as set by Create.
  return kBmpInfoHeaderSize + 4 * static_cast<std::size_t>(header_.clrUsed) + header_.sizeImage;
}

void CxImage::StoreHeaderInBlock() {
  if (block_ == nullptr) return;
  std::uint8_t* p = block_;
  // Offsets follow the 40-byte info header: width at 4, bitCount at 14, clrUsed at 32.
  Put32(p + 0, header_.size);
  Put32(p + 4, static_cast<std::uint32_t>(header_.width));
  Put32(p + 8, static_cast<std::uint32_t>(header_.height));
  Put16(p + 12, header_.planes);
  Put16(p + 14, header_.bitCount);
  Put32(p + 16, header_.compression);
  Put32(p + 20, header_.sizeImage);
  Put32(p + 24, static_cast<std::uint32_t>(header_.xPelsPerMeter));
  Put32(p + 28, static_cast<std::uint32_t>(header_.yPelsPerMeter));
  Put32(p + 32, header_.clrUsed);
  Put32(p + 36, header_.clrImportant);
}

void CxImage::Borrow(const CxImage& owner) {
  // Frees this image's own block first. sharedFrom_ then stops Destroy from freeing the owner's
  // block, so the owner must keep that block for as long as this image uses it.
  Destroy();
  block_ = owner.block_;
  header_ = owner.header_;
  rowBytes_ = owner.rowBytes_;
  firstRow_ = owner.firstRow_;
  sharedFrom_ = &owner;
  bkIndex_ = owner.bkIndex_;
  bkColor_ = owner.bkColor_;
  xDpi_ = owner.xDpi_;
  yDpi_ = owner.yDpi_;
}

void CxImage::SetLastError(const char* message) {
  // Passing "%s" keeps the message from being read as a format, and snprintf cuts it to 255
  // characters plus the terminator.
  std::snprintf(lastError_, sizeof lastError_, "%s", message);
}

bool CxImage::Encode(CxFile* file, std::uint32_t imageType) {
  if (imageType != CXIMAGE_TYPE_BMP) {
    SetLastError("Encode: Unknown format");
    return false;
  }
  // The encoder reads this image; on failure its message is copied here.
  CxImageBMP encoder(*this);
  if (encoder.Encode(file)) return true;
  SetLastError(encoder.GetLastError());
  return false;
}

bool CxImage::Save(const char* fileName, std::uint32_t imageType) {
  std::FILE* fp = std::fopen(fileName, "wb");
  // A failed fopen leaves lastError_ unchanged.
  if (fp == nullptr) return false;
  bool ok = false;
  {
    // This wrapper never closes the FILE; its scope ends first, and the FILE is then closed here
    // once.
    CxIOFile file(fp);
    ok = Encode(&file, imageType);
  }
  std::fclose(fp);
  return ok;
}

}  // namespace corvane
