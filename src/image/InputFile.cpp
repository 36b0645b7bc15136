// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {

// For example, 8192 x 8192 is exactly 2^26 pixels and passes, while 8193 x 8192 fails.
std::string PictureSizeError(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return "no pixels";
  // Each side alone is checked first, so the product cannot overflow.
  if (width > kMaxPicturePixels || height > kMaxPicturePixels ||
      width * height > kMaxPicturePixels) {
    return std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the limit of 64 megapixels";
  }
  // An empty string means the picture may be read.
  return {};
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Open(const std::string& path, std::string& error) {
  // Reopening closes the previous descriptor first, so no descriptor is leaked.
  if (fd_ >= 0) ::close(fd_);
  // O_NONBLOCK keeps open from waiting on a FIFO that has no writer, and O_CLOEXEC keeps the
  // descriptor out of child processes.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    error =
        std::strerror(errno);  // NOLINT(concurrency-mt-unsafe): the tools read files on one thread
    return false;
  }
  struct stat st {};
  // Anything that is not a regular file is closed and refused, and fd_ is left at -1.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    error = "not a file";
    return false;
  }
  // The size is taken once at open, so later growth of the file is not seen.
  size_ = st.st_size;
  return true;
}

bool InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t size) const {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    // pread may return fewer bytes than asked, so the loop goes on from done; EINTR retries, while
    // end of file (0) or an error fails.
    const ssize_t n = ::pread(fd_, bytes + done, size - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace corvane
