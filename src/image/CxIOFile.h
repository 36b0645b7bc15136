// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CxIOFile: a CxFile on a stdio FILE. Wrapping an open FILE never closes it;
// a CxIOFile made without one closes what it opens itself.

#include <cstdio>

#include "image/CxFile.h"

namespace corvane {

class CxIOFile : public CxFile {
 public:
  explicit CxIOFile(std::FILE* fp = nullptr);
  ~CxIOFile() override;
  CxIOFile(const CxIOFile&) = delete;
  CxIOFile& operator=(const CxIOFile&) = delete;

  // Opens a file when none is held yet; it is closed by Close or on destruction.
  bool Open(const char* fileName, const char* mode);

  bool Close() override;
  std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
  bool Seek(long offset, int origin) override;
  long Tell() override;
  long Size() override;
  bool Flush() override;
  bool Eof() override;
  long Error() override;
  bool PutC(unsigned char c) override;
  long GetC() override;

 private:
  std::FILE* fp_;
  bool closeOnDestroy_;
};

}  // namespace corvane
