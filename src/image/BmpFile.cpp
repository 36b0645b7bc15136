#include "image/BmpFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace corvane {
namespace {

constexpr std::int64_t kMaxSide = 16384;

std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  const std::uint32_t offset = Le(file, 10, 4);
  const std::uint32_t headerSize = Le(file, 14, 4);
  const auto width = static_cast<std::int32_t>(Le(file, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(Le(file, 22, 4));
  const std::uint32_t bpp = Le(file, 28, 2);
  const std::uint32_t compression = Le(file, 30, 4);
  // Top-down files have a negative height; 32-bit files may name their
  // channel masks (the usual BGRX layout is assumed).
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (headerSize < 40 || (bpp != 24 && bpp != 32) ||
      (compression != 0 && !(compression == 3 && bpp == 32))) {
    error = "only uncompressed 24- and 32-bit BMP files are read";
    return false;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    error = "BMP size out of range";
    return false;
  }
  const std::size_t bytesPerPixel = bpp / 8;
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
  if (offset > file.size() || file.size() - offset < rowBytes * static_cast<std::size_t>(height)) {
    error = "BMP pixel data truncated";
    return false;
  }
  out = Bitmap(width, static_cast<int>(height));
  for (int y = 0; y < out.Height(); ++y) {
    const std::size_t stored =
        topDown ? static_cast<std::size_t>(y) : static_cast<std::size_t>(out.Height() - 1 - y);
    const unsigned char* row = file.data() + offset + stored * rowBytes;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
      out.Set(x, y, MakePixel(p[2], p[1], p[0]));
    }
  }
  return true;
}

}  // namespace corvane
