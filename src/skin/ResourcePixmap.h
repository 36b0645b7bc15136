// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The program's bitmap resources as Qt pictures.
//
// Each picture exists at its nominal size (the embedded BMP under its id).
// The art drawn for high-density screens is kept beside it at twice the size
// (":/hidpi/<id>.png"); a pixmap asked for a device pixel ratio above 1 comes
// from that picture, so it is drawn sharp at the same logical size.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include "image/Bitmap.h"

class QPainter;

namespace corvane {

// Bitmap (0x00RRGGBB, top-down) to a QImage in Format_RGB32 and back.
QImage ToQImage(const Bitmap& bitmap);
Bitmap FromQImage(const QImage& image);

// The resource at its nominal size; a null image when there is no such id.
QImage ResourceImage(int id);

// The resource for painting on a device with that pixel ratio. Its logical
// size is always the nominal size. Null when the id is missing.
QPixmap ResourcePixmap(int id, qreal devicePixelRatio = 1.0);

// Draws the logical rectangle `source` of `pixmap` at `target` (logical
// coordinates), whatever the pixmap's own pixel ratio.
void DrawPixmapPart(QPainter& painter, QPoint target, const QPixmap& pixmap, QRect source);

// Icon resource 128 (the application), 133 (play) or 134 (open folder) from
// ":/icons/<id>.png"; the application icon also carries its drawn sizes from
// 16 to 256 pixels, so it is sharp wherever it is shown. Null for other ids.
QIcon ResourceIcon(int id);
// The application's icon, which every window of the program carries.
inline constexpr int kAppIconId = 128;

}  // namespace corvane
