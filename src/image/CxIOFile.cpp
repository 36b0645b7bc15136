// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/CxIOFile.h"

namespace corvane {

// A FILE passed in stays the caller's and is never closed here; only a file opened by Open is.
CxIOFile::CxIOFile(std::FILE* fp) : fp_(fp), closeOnDestroy_(fp == nullptr) {}

CxIOFile::~CxIOFile() {
  CxIOFile::Close();  // no derived class is left to dispatch to
}

bool CxIOFile::Open(const char* fileName, const char* mode) {
  // Open fails while any file is held, even a wrapped one. Ownership is set even if fopen fails,
  // which leaves fp_ null.
  if (fp_ != nullptr) return false;
  fp_ = std::fopen(fileName, mode);
  closeOnDestroy_ = true;
  return fp_ != nullptr;
}

bool CxIOFile::Close() {
  // Without ownership Close reports success and keeps fp_, so the wrapper remains usable.
  if (fp_ == nullptr || !closeOnDestroy_) return true;
  const int result = std::fclose(fp_);
  fp_ = nullptr;
  return result == 0;
}

std::size_t CxIOFile::Read(void* buffer, std::size_t size, std::size_t count) {
  return fp_ ? std::fread(buffer, size, count, fp_) : 0;
}

std::size_t CxIOFile::Write(const void* buffer, std::size_t size, std::size_t count) {
  return fp_ ? std::fwrite(buffer, size, count, fp_) : 0;
}

bool CxIOFile::Seek(long offset, int origin) {
  return fp_ ? std::fseek(fp_, offset, origin) == 0 : false;
}

long CxIOFile::Tell() {
  return fp_ ? std::ftell(fp_) : 0;
}

long CxIOFile::Size() {
  if (fp_ == nullptr) return -1;
  // Seeks to the end and back to the saved position, so the read/write position is unchanged.
  const long position = std::ftell(fp_);
  std::fseek(fp_, 0, SEEK_END);
  const long size = std::ftell(fp_);
  std::fseek(fp_, position, SEEK_SET);
  return size;
}

bool CxIOFile::Flush() {
  return fp_ ? std::fflush(fp_) == 0 : false;
}

bool CxIOFile::Eof() {
  return fp_ ? std::feof(fp_) != 0 : true;
}

long CxIOFile::Error() {
  return fp_ ? std::ferror(fp_) : -1;
}

bool CxIOFile::PutC(unsigned char c) {
  // fputc returns the byte written, so success compares equal to c.
  return fp_ ? std::fputc(c, fp_) == c : false;
}

long CxIOFile::GetC() {
  return fp_ ? std::getc(fp_) : -1;
}

}  // namespace corvane
