// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CTransBmp: a picture drawn with white (red, green and blue 255) as its
// transparent colour.
//
// The transparency is decided once, on the picture's own pixels: exactly
// white pixels get alpha 0, all others stay opaque. A stretched draw scales
// that image, so the edges between kept and transparent pixels blend softly.

#include <QImage>
#include <QSize>

#include "image/Bitmap.h"

class QPainter;

namespace corvane {

class CTransBmp {
 public:
  CTransBmp() = default;
  // From a picture of any format; its device pixel ratio is kept, so a
  // high-density picture draws at its logical size.
  explicit CTransBmp(const QImage& picture);
  // From a captured picture (drawn at one device pixel per pixel).
  explicit CTransBmp(const Bitmap& picture);

  bool IsNull() const { return image_.isNull(); }

  // Draws the picture at (x, y) at its own (logical) size.
  void Draw(QPainter& painter, int x, int y) const;
  // Draws the whole picture scaled into the box (x, y, width, height), with
  // smooth filtering. A box without area draws nothing.
  void DrawStretched(QPainter& painter, int x, int y, int width, int height) const;
  // Logical width and height; (0, 0) for an empty picture.
  QSize GetSize() const;

  // The picture with its transparent pixels (Format_ARGB32_Premultiplied).
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

}  // namespace corvane
