// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "skin/ResourcePixmap.h"

#include <QFile>
#include <QPainter>
#include <cstring>

#include "resources/Resources.h"

namespace corvane {

QImage ToQImage(const Bitmap& bitmap) {
  if (bitmap.IsNull()) return {};
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    // The bitmap keeps colour in the low 24 bits. Those bits are masked and the top byte is forced
    // to 0xFF, as Format_RGB32 expects, so a stray high byte never shows up in the image.
    for (int x = 0; x < bitmap.Width(); ++x)
      line[x] = 0xFF000000u | (bitmap.At(x, y) & 0xFFFFFFu);
  }
  return image;
}

Bitmap FromQImage(const QImage& image) {
  if (image.isNull()) return {};
  // Converting first means that indexed, alpha or other formats can all be read as one 32-bit word
  // per pixel. The alpha byte is then masked away.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Bitmap bitmap(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      bitmap.Set(x, y, line[x] & 0xFFFFFFu);
  }
  return bitmap;
}

QImage ResourceImage(int id) {
  const Bitmap* bitmap = ResourceBitmap(id);
  return bitmap ? ToQImage(*bitmap) : QImage();
}

QPixmap ResourcePixmap(int id, qreal devicePixelRatio) {
  const QImage nominal = ResourceImage(id);
  if (nominal.isNull()) return {};
  if (devicePixelRatio > 1.0) {
    QImage dense(QStringLiteral(":/hidpi/%1.png").arg(id));
    // The high-density art is used only when it is exactly twice the nominal size; any ratio above
    // 1, such as 1.5, asks for it. For example, a 40x20 resource needs an 80x40 file; any other
    // size falls back to the nominal image.
    if (!dense.isNull() && dense.size() == nominal.size() * 2) {
      dense.setDevicePixelRatio(2.0);
      return QPixmap::fromImage(dense);
    }
  }
  return QPixmap::fromImage(nominal);
}

void DrawPixmapPart(QPainter& painter, QPoint target, const QPixmap& pixmap, QRect source) {
  if (pixmap.isNull()) return;
  const qreal ratio = pixmap.devicePixelRatio();
  // The source rectangle is in logical units and is scaled into the pixmap's own pixels. At ratio
  // 2, source (10,0,16,16) reads device pixels (20,0,32,32) into a 16x16 logical target.
  const QRectF pixels(source.x() * ratio, source.y() * ratio, source.width() * ratio,
                      source.height() * ratio);
  painter.drawPixmap(QRectF(target, source.size()), pixmap, pixels);
}

QIcon ResourceIcon(int id) {
  const QString path = QStringLiteral(":/icons/%1.png").arg(id);
  if (!QFile::exists(path)) return {};
  QIcon icon(path);
  // Only the application icon gets the extra sizes; sizes whose file is absent are skipped.
  if (id == 128) {
    for (int n : {16, 22, 32, 48, 64, 128, 256}) {
      const QString size = QStringLiteral(":/icons/hicolor/%1x%1/apps/corvane.png").arg(n);
      if (QFile::exists(size)) icon.addFile(size, QSize(n, n));
    }
  }
  return icon;
}

}  // namespace corvane
