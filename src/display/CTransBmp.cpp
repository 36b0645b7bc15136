// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "display/CTransBmp.h"

#include <QPainter>
#include <cstdint>

#include "skin/ResourcePixmap.h"

namespace corvane {

CTransBmp::CTransBmp(const QImage& picture) {
  if (picture.isNull()) return;
  // Straight alpha first, so that "white" means the colour as seen whatever
  // alpha the source carries; then premultiplied for fast drawing.
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu) line[x] = 0;
  }
  image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(picture.devicePixelRatio());
}

CTransBmp::CTransBmp(const Bitmap& picture) : CTransBmp(ToQImage(picture)) {}

void CTransBmp::Draw(QPainter& painter, int x, int y) const {
  if (image_.isNull()) return;
  painter.drawImage(QPoint(x, y), image_);
}

void CTransBmp::DrawStretched(QPainter& painter, int x, int y, int width, int height) const {
  if (image_.isNull() || width <= 0 || height <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRect(x, y, width, height), image_);
  painter.restore();
}

QSize CTransBmp::GetSize() const {
  if (image_.isNull()) return {0, 0};
  return image_.deviceIndependentSize().toSize();
}

}  // namespace corvane
