// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CxImageBMP: the BMP encoder of CxImage.

#include "image/CxImage.h"

namespace corvane {

class CxImageBMP : public CxImage {
 public:
  CxImageBMP() : CxImage(CXIMAGE_TYPE_BMP) {}

  // An encoder that borrows the header, fields and block of `owner`; its
  // Destroy frees nothing.
  explicit CxImageBMP(const CxImage& owner) : CxImage(CXIMAGE_TYPE_BMP) { Borrow(owner); }

  bool Encode(CxFile* file);
};

}  // namespace corvane
