// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CxFile: the abstract file the image encoders write through.

#include <cstddef>

namespace corvane {

class CxFile {
 public:
  virtual ~CxFile() = default;
  virtual bool Close() = 0;
  virtual std::size_t Read(void* buffer, std::size_t size, std::size_t count) = 0;
  virtual std::size_t Write(const void* buffer, std::size_t size, std::size_t count) = 0;
  virtual bool Seek(long offset, int origin) = 0;
  virtual long Tell() = 0;
  virtual long Size() = 0;
  virtual bool Flush() = 0;
  virtual bool Eof() = 0;
  virtual long Error() = 0;
  // Writes one byte through Write; true when Write wrote it.
  virtual bool PutC(unsigned char c) { return Write(&c, 1, 1) == 1; }
  virtual long GetC() = 0;
};

}  // namespace corvane
