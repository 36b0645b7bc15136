// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Picture files opened for reading: regular files only, opened without
// waiting (a FIFO or device is refused, never waited on), and the limit on
// the size of the pictures read.

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane {

// The largest picture read: 64 megapixels (2^26 pixels, 256 MiB as a
// Bitmap), far beyond any screenshot of a browser window.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;

// Empty when a width × height picture may be read, otherwise why not
// ("16384 x 16384 pixels, more than the limit of 64 megapixels"; "no
// pixels" for a zero or negative size).
std::string PictureSizeError(std::int64_t width, std::int64_t height);

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the regular file at path. False with the reason: "not a file" for
  // a folder, FIFO or device, or the system's reason ("No such file or
  // directory").
  bool Open(const std::string& path, std::string& error);

  std::int64_t Size() const { return size_; }
  int Descriptor() const { return fd_; }

  // Reads exactly `size` bytes at `offset`; false when the file ends first
  // or cannot be read.
  bool ReadAt(std::int64_t offset, void* buffer, std::size_t size) const;

 private:
  int fd_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace corvane
