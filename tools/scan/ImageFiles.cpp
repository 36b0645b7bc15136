/*
 * Reads BMP or PNG screenshots into a Bitmap and writes a Bitmap out as a PNG file. ReadImageFile
 * picks the reader from the file's first bytes. BMP headers and pixel rows are parsed by hand from
 * the whole file held in memory. PNG files go through libpng's simplified image API, which decodes
 * straight into the Bitmap's memory as BGRA. Bitmaps are kept with the top byte of each pixel
 * cleared after reading, and a copy with that byte set to 0xFF is what gets written.
 */
#include "scan/ImageFiles.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace corvane::tools {
namespace {

// Reads a little-endian unsigned number of `bytes` bytes starting at `at`, building it from the
// last byte down; for example, bytes 36 00 00 00 give 0x36 = 54. The caller must make sure at +
// bytes is within the vector.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// 54 bytes is the smallest file holding the 14-byte file header and a 40-byte info header, and
// every header field read below ends by byte 34.
bool ReadBmp(const std::vector<unsigned char>& file, Bitmap& out, std::string& error) {
  if (file.size() < 54) {
    error = "BMP file too short";
    return false;
  }
  const std::uint32_t offset = Le(file, 10, 4);
  const auto width = static_cast<std::int32_t>(Le(file, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(Le(file, 22, 4));
  const std::uint32_t bpp = Le(file, 28, 2);
  const std::uint32_t compression = Le(file, 30, 4);
  // Top-down files have a negative height.
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  // Only uncompressed 24- and 32-bit data is accepted, and type 3 (bit fields) only at 32 bits.
  // Either way, each pixel's first three bytes are read as blue, green and red.
  if ((bpp != 24 && bpp != 32) || (compression != 0 && !(compression == 3 && bpp == 32))) {
    error = "only uncompressed 24- and 32-bit BMP files are read";
    return false;
  }
  // The size is bounded before any allocation or row arithmetic, so the products below stay small.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    error = "BMP size out of range";
    return false;
  }
  const std::size_t bytesPerPixel = bpp / 8;
  // Rows are padded to whole 4-byte words. For example, 3 pixels at 24 bits are 72 bits, and (72 +
  // 31) / 32 * 4 gives 12 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
  // The offset is compared with the size first so that the subtraction cannot wrap around.
  if (offset > file.size() || file.size() - offset < rowBytes * static_cast<std::size_t>(height)) {
    error = "BMP pixel data truncated";
    return false;
  }
  out = Bitmap(width, static_cast<int>(height));
  for (int y = 0; y < out.Height(); ++y) {
    // Bottom-up files store the last picture row first, so picture row 0 comes from stored row
    // Height - 1.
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

bool ReadPng(const std::string& path, Bitmap& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  // The size is checked on the header alone, before the pixel buffer is allocated.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    error = "PNG size out of range";
    return false;
  }
  // BGRA bytes are the Bitmap's memory layout; the alpha byte is cleared after.
  image.format = PNG_FORMAT_BGRA;
  Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
  // A row stride of 0 lets libpng use the packed width of the chosen format, which matches the
  // Bitmap's rows.
  if (!png_image_finish_read(&image, nullptr, bitmap.Data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  for (int y = 0; y < bitmap.Height(); ++y) {
    Pixel* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x)
      row[x] &= 0x00FFFFFFu;
  }
  out = std::move(bitmap);
  return true;
}

}  // namespace

// Takes a BMP by its "BM" mark and a PNG by its full 8-byte signature. A BMP file is reread from
// the start as a whole, and a PNG file is reopened by path in ReadPng.
bool ReadImageFile(const std::string& path, Bitmap& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  unsigned char magic[8] = {};
  in.read(reinterpret_cast<char*>(magic), sizeof magic);
  if (in.gcount() >= 2 && magic[0] == 'B' && magic[1] == 'M') {
    in.seekg(0);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
    return ReadBmp(file, out, error);
  }
  if (in.gcount() == 8 && png_sig_cmp(magic, 0, 8) == 0) return ReadPng(path, out, error);
  error = path + " is neither a BMP nor a PNG file";
  return false;
}

// A null bitmap is refused before libpng is called. The pixels are copied so that the caller's
// bitmap keeps its top byte unchanged.
bool WritePngFile(const std::string& path, const Bitmap& bitmap, std::string& error) {
  if (bitmap.IsNull()) {
    error = "nothing to write";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = PNG_FORMAT_BGRA;
  // Opaque copy: the Bitmap's unused byte becomes the alpha channel.
  std::vector<Pixel> opaque(bitmap.Data(), bitmap.Data() + bitmap.Width() * bitmap.Height());
  for (Pixel& p : opaque)
    p |= 0xFF000000u;
  if (!png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), 0, nullptr)) {
    error = image.message;
    return false;
  }
  return true;
}

}  // namespace corvane::tools
