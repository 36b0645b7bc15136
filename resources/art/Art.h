// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The program's own art, drawn from code: the 24 button bitmaps, the window
// skin, the board display's hint marker, the icons (also as SVG) and the
// desktop entry.
//
// Every picture is drawn by one function with a scale factor, so the nominal
// bitmaps (scale 1) and the high-density copies (scale 2) come from the same
// shapes. Text is drawn as glyph outlines of the DejaVu Sans Bold font file,
// loaded by path and filled by Qt's raster engine, so the output depends on
// neither the screen's resolution nor the font configuration: the same font
// file gives the same bytes. A QGuiApplication must exist while drawing.

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace corvane::art {

enum class ButtonState { kNormal, kHover, kPressed, kDisabled };

struct ButtonArt {
  int id;
  const char* label;
  ButtonState state;
};

// The 24 button bitmaps, by resource id.
const std::vector<ButtonArt>& Buttons();

// Nominal sizes of the skin, buttons and marker bitmaps.
constexpr int kSkinWidth = 227;
constexpr int kSkinHeight = 328;
constexpr int kSkinId = 156;
constexpr int kMarkerId = 158;
constexpr int kMarkerSize = 23;
constexpr int kButtonWidth = 102;
constexpr int kButtonHeight = 30;
constexpr int kAppIconId = 128;
constexpr int kPlayIconId = 133;
constexpr int kFolderIconId = 134;

// Where the four buttons sit on the skin (top-left corners).
const std::vector<QPoint>& ButtonPlaces();

// The font file the labels and titles are drawn with.
QString FontPath();

// The pictures, at `scale` times the nominal size (RGB32 for the bitmaps,
// premultiplied ARGB32 for the icons). Null when the font cannot be loaded.
QImage DrawButton(const ButtonArt& button, int scale);
QImage DrawSkin(int scale);
QImage DrawMarker(int scale);
QImage DrawAppIcon(int size);
QImage DrawPlayIcon(int size);
QImage DrawFolderIcon(int size);

// The sizes of the application icon set (hicolor/<N>x<N>/apps/corvane.png).
const std::vector<int>& AppIconSizes();

// The desktop entry (corvane.desktop).
QByteArray DesktopEntry();
// The application icon as a scalable picture (SVG) of DrawAppIcon's shapes.
QByteArray AppIconSvg();

// Writes every file into `folder` (normally the repository's resources/):
// <id>.bmp, hidpi/<id>.png, icons/<id>.png, icons/hicolor/... (PNG sizes and
// the scalable SVG), corvane.desktop.
// Returns the paths written, relative to `folder`; on failure an empty list
// and a message in `error`.
std::vector<QString> WriteArt(const QString& folder, QString& error);

}  // namespace corvane::art
