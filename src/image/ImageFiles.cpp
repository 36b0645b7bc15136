// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/ImageFiles.h"

#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/InputFile.h"

namespace corvane {
namespace {

// Deflate compresses at most 1032 to 1: a file of n bytes cannot hold more
// than about 1032 × n bytes of picture. Anything that claims more is cut
// short, and is refused before its picture is allocated.
constexpr std::int64_t kMaxDeflateRatio = 1032;
// Memory libpng may take for one ancillary chunk (a compressed profile or
// text), and the number of such chunks it keeps.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr png_uint_32 kMaxCachedChunks = 128;
// Gamma values (× 100000) taken as the screen's: 1/2.2 = 45455, give or take.
constexpr png_fixed_point kScreenGammaLow = 43000;
constexpr png_fixed_point kScreenGammaHigh = 48000;

// Where libpng reads from: a FILE or bytes in memory.
struct PngSource {
  std::FILE* file = nullptr;
  std::span<const unsigned char> bytes;
  std::size_t position = 0;
};

// Everything of one PNG read that has a destructor lives here, outside the
// function that calls setjmp: libpng's errors longjmp back to it, past any
// destructor in between.
struct PngJob {
  PngSource source;
  std::int64_t fileSize = 0;
  std::string error;
  std::vector<unsigned char> rows;  // the decoded rows (one row unless interlaced)
  std::vector<png_bytep> rowPointers;
  Bitmap bitmap;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  job->error = message != nullptr ? message : "PNG error";
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngRead(png_structp png, png_bytep data, std::size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  PngSource& s = job->source;
  if (s.file != nullptr) {
    if (std::fread(data, 1, length, s.file) != length) png_error(png, "PNG data truncated");
    return;
  }
  if (s.bytes.size() - s.position < length) png_error(png, "PNG data truncated");
  std::memcpy(data, s.bytes.data() + s.position, length);
  s.position += length;
}

bool ContainsSrgb(const char* name) {
  for (const char* p = name; p != nullptr && *p != '\0'; ++p) {
    if ((p[0] == 's' || p[0] == 'S') && (p[1] == 'R' || p[1] == 'r') &&
        (p[2] == 'G' || p[2] == 'g') && (p[3] == 'B' || p[3] == 'b'))
      return true;
  }
  return false;
}

// Why the colour space of the picture is not the screen's, or null.
const char* ColourSpaceProblem(png_structp png, png_infop info) {
  int intent = 0;
  if (png_get_sRGB(png, info, &intent) != 0) return nullptr;
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &length) != 0 && !ContainsSrgb(name)) {
    return "PNG with a colour profile other than sRGB: save the screenshot as sRGB";
  }
  png_fixed_point gamma = 0;
  if (png_get_gAMA_fixed(png, info, &gamma) != 0 &&
      (gamma < kScreenGammaLow || gamma > kScreenGammaHigh)) {
    return "PNG with a gamma other than the screen's (1/2.2): its colours are not screen colours";
  }
  return nullptr;
}

// One row of decoded samples (RGB or RGBA, 8 or 16 bits) into row y of the
// bitmap. False when a 16-bit sample is not an 8-bit value widened.
bool ConvertRow(const unsigned char* samples, int channels, int depth, Pixel* target, int width) {
  for (int x = 0; x < width; ++x) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      if (depth == 8) {
        rgb[c] = samples[static_cast<std::size_t>(x * channels + c)];
      } else {
        const unsigned char* s = samples + static_cast<std::size_t>(2 * (x * channels + c));
        const int v = (s[0] << 8) | s[1];
        if (v % 257 != 0) return false;
        rgb[c] = v / 257;
      }
    }
    target[x] = MakePixel(rgb[0], rgb[1], rgb[2]);
  }
  return true;
}

constexpr const char* kNot8Bit =
    "16-bit PNG whose colours are not 8-bit screen colours: save the screenshot with 8 bits per "
    "channel";

// Runs libpng on job.source. Only plain C values live in this frame.
bool RunLibpng(PngJob& job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (png == nullptr) {
    job.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    job.error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &job, OnPngRead);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // Checked before anything is allocated. Nothing with a destructor may be
  // made in this frame: job holds the texts.
  job.error = PictureSizeError(width, height);
  if (!job.error.empty()) {
    job.error.insert(0, "PNG of ");
  } else if (job.fileSize * kMaxDeflateRatio + 1024 <
             static_cast<std::int64_t>(height) *
                 (1 +
                  (static_cast<std::int64_t>(width) * png_get_channels(png, info) * bitDepth + 7) /
                      8)) {
    // The stored rows (a filter byte and the packed samples each) cannot fit.
    job.error = "PNG data truncated: the file is too small for " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels";
  } else if (const char* problem = ColourSpaceProblem(png, info); problem != nullptr) {
    job.error = problem;
  }
  if (!job.error.empty()) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }

  // Exact transformations only: palette to RGB, grey below 8 bits scaled to
  // 8, grey copied to red, green and blue. No gamma, no alpha composition.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  if (interlaced) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  const int channels = png_get_channels(png, info);
  const int depth = png_get_bit_depth(png, info);

  job.bitmap = Bitmap(static_cast<int>(width), static_cast<int>(height));
  job.rows.resize(rowBytes * (interlaced ? height : 1));
  if (interlaced) {
    job.rowPointers.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
      job.rowPointers[y] = job.rows.data() + rowBytes * y;
    png_read_image(png, job.rowPointers.data());
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    unsigned char* row = job.rows.data() + (interlaced ? rowBytes * y : 0);
    if (!interlaced) png_read_row(png, row, nullptr);
    if (!ConvertRow(row, channels, depth, job.bitmap.Row(static_cast<int>(y)),
                    static_cast<int>(width))) {
      job.error = kNot8Bit;
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool DecodePng(PngJob& job, Bitmap& out, std::string& error) {
  bool ok = false;
  try {
    ok = RunLibpng(job);
  } catch (const std::bad_alloc&) {
    job.error = "out of memory";
  }
  if (!ok) {
    error = job.error.empty() ? "PNG cannot be read" : job.error;
    return false;
  }
  out = std::move(job.bitmap);
  return true;
}

bool IsPng(std::span<const unsigned char> magic) {
  return magic.size() >= 8 && png_sig_cmp(magic.data(), 0, 8) == 0;
}

bool IsBmp(std::span<const unsigned char> magic) {
  return magic.size() >= 2 && magic[0] == 'B' && magic[1] == 'M';
}

constexpr const char* kNeither = "neither a BMP nor a PNG file";

}  // namespace

bool DecodeImage(std::span<const unsigned char> bytes, Bitmap& out, std::string& error) {
  if (IsBmp(bytes)) return DecodeBmp(bytes, out, error);
  if (!IsPng(bytes)) {
    error = kNeither;
    return false;
  }
  PngJob job;
  job.source.bytes = bytes;
  job.fileSize = static_cast<std::int64_t>(bytes.size());
  return DecodePng(job, out, error);
}

bool ReadImageFile(const std::string& path, Bitmap& out, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return false;
  };
  std::string why;
  InputFile file;
  if (!file.Open(path, why)) return fail(why);
  unsigned char magic[8] = {};
  const std::size_t known = file.Size() < 8 ? static_cast<std::size_t>(file.Size()) : 8;
  if (!file.ReadAt(0, magic, known)) return fail("cannot be read");
  const std::span<const unsigned char> start(magic, known);
  if (IsBmp(start)) return ReadBmpFile(path, out, why) || fail(why);
  if (!IsPng(start)) return fail(kNeither);

  PngJob job;
  job.fileSize = file.Size();
  job.source.file = ::fdopen(::dup(file.Descriptor()), "rb");
  if (job.source.file == nullptr) return fail("cannot be read");
  const bool ok = DecodePng(job, out, why);
  std::fclose(job.source.file);
  return ok || fail(why);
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
