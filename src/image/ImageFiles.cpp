#include "image/ImageFiles.h"

#include "image/BmpFile.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace corvane {
namespace {

bool ReadPng(const std::string& path, Bitmap& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    error = "PNG size out of range";
    return false;
  }
  // BGRA bytes are the Bitmap's memory layout; the alpha byte is cleared after.
  image.format = PNG_FORMAT_BGRA;
  Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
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

bool ReadImageFile(const std::string& path, Bitmap& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  unsigned char magic[8] = {};
  in.read(reinterpret_cast<char*>(magic), sizeof magic);
  if (in.gcount() >= 2 && magic[0] == 'B' && magic[1] == 'M') return ReadBmpFile(path, out, error);
  if (in.gcount() == 8 && png_sig_cmp(magic, 0, 8) == 0) return ReadPng(path, out, error);
  error = path + " is neither a BMP nor a PNG file";
  return false;
}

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

}  // namespace corvane
