// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Bitmap: the program's device bitmap. A screen capture returns one, rectangle
// copies of a capture are Bitmaps, and CxImage converts to and from it.
//
// Layout: top-down rows of 32-bit pixels, packed without padding (stride =
// width). A pixel value is 0x00RRGGBB, so in memory (little-endian) the bytes
// are blue, green, red, unused: the layout of an X11 ZPixmap of depth 24/32,
// which lets a capture be copied row by row and a rectangle be cut out of a
// snapshot with one memcpy per row.
//
// Two colour orders are kept apart by their types. Pixel is a plain integer,
// 0x00RRGGBB, because it is the value in memory: rows are copied with memcpy
// and searched as arrays of integers. The program's colour values (COLORREF,
// 0x00BBGGRR, red in the low byte) are ColorRef, a one-member struct that
// converts to and from neither a Pixel nor any other integer by itself, so a
// colour handed over in the wrong order does not compile. Crossing over is
// always spelt out: ToColorRef / FromColorRef, or for the raw 0x00BBGGRR
// number ColorRef::value and the explicit ColorRef(raw).

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace corvane {

using Pixel = std::uint32_t;  // 0x00RRGGBB

// A colour as 0x00BBGGRR, red in the low byte. Passed by value like the
// integer it wraps. ColorRef(raw) takes a 0x00BBGGRR number, never a Pixel:
// Pixel being an integer, the compiler cannot catch that one.
struct ColorRef {
  std::uint32_t value = 0;

  constexpr ColorRef() = default;
  constexpr explicit ColorRef(std::uint32_t bgr) : value(bgr) {}
  friend constexpr bool operator==(ColorRef, ColorRef) = default;
};
static_assert(sizeof(ColorRef) == sizeof(std::uint32_t) && std::is_trivially_copyable_v<ColorRef>);

constexpr Pixel MakePixel(int r, int g, int b) {
  return (static_cast<Pixel>(r & 0xFF) << 16) | (static_cast<Pixel>(g & 0xFF) << 8) |
         static_cast<Pixel>(b & 0xFF);
}
constexpr int PixelRed(Pixel p) {
  return static_cast<int>((p >> 16) & 0xFF);
}
constexpr int PixelGreen(Pixel p) {
  return static_cast<int>((p >> 8) & 0xFF);
}
constexpr int PixelBlue(Pixel p) {
  return static_cast<int>(p & 0xFF);
}

constexpr ColorRef MakeColorRef(int r, int g, int b) {
  return ColorRef(static_cast<std::uint32_t>(r & 0xFF) |
                  (static_cast<std::uint32_t>(g & 0xFF) << 8) |
                  (static_cast<std::uint32_t>(b & 0xFF) << 16));
}
constexpr int ColorRefRed(ColorRef c) {
  return static_cast<int>(c.value & 0xFF);
}
constexpr int ColorRefGreen(ColorRef c) {
  return static_cast<int>((c.value >> 8) & 0xFF);
}
constexpr int ColorRefBlue(ColorRef c) {
  return static_cast<int>((c.value >> 16) & 0xFF);
}

constexpr ColorRef ToColorRef(Pixel p) {
  return MakeColorRef(PixelRed(p), PixelGreen(p), PixelBlue(p));
}
constexpr Pixel FromColorRef(ColorRef c) {
  return MakePixel(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
}

// A pixel of a copy that lies outside its source (a rectangle that leaves a
// snapshot). Its high byte is set, so it equals no colour: searches never
// match it and colour counts never count it.
constexpr Pixel kNoPixel = 0xFF000000u;
constexpr bool IsNoPixel(Pixel p) {
  return (p & 0xFF000000u) != 0;
}

class Bitmap {
 public:
  Bitmap() = default;
  // A width × height bitmap filled with `fill`. A non-positive size gives a
  // null bitmap (as a refused device bitmap would be).
  Bitmap(int width, int height, Pixel fill = 0);

  bool IsNull() const { return width_ <= 0 || height_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  Pixel* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Pixel* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  Pixel* Data() { return pixels_.data(); }
  const Pixel* Data() const { return pixels_.data(); }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Unchecked access; callers test Contains first where needed.
  Pixel At(int x, int y) const { return Row(y)[x]; }
  void Set(int x, int y, Pixel p) { Row(y)[x] = p; }

  void Fill(Pixel p);
  // Fills the part of the rectangle [x, x+w) × [y, y+h) that lies inside.
  void FillRect(int x, int y, int w, int h, Pixel p);

  // A w × h copy of the rectangle at (x, y). Pixels that lie outside this
  // bitmap are set to `outside`. A non-positive size gives a null bitmap.
  Bitmap Copy(int x, int y, int w, int h, Pixel outside = 0) const;

  // Copies `src` with its top-left corner at (x, y), clipped to this bitmap.
  void Blit(const Bitmap& src, int x, int y);

  bool operator==(const Bitmap& other) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace corvane
