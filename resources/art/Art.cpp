// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "art/Art.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "image/CxImage.h"
#include "skin/ResourcePixmap.h"

namespace corvane::art {
namespace {

// ---------------------------------------------------------------- palette

// The recessed wells the buttons sit in; the buttons' corners show it.
const QColor kWell(0x0f, 0x1c, 0x33);
// Recess paints these two around each button slot of the skin.
const QColor kWellShadow(0x07, 0x0d, 0x19);
const QColor kWellLight(0x4a, 0x63, 0x82);

// Window frame and panels.
const QColor kFrameTop(0x2b, 0x37, 0x47);
const QColor kFrameBottom(0x22, 0x2c, 0x39);
const QColor kTitle(0x9d, 0xb3, 0xcf);
const QColor kTitleRule(0x3c, 0x4b, 0x5f);
const QColor kBoardTop(0x16, 0x1f, 0x2b);
const QColor kBoardBottom(0x10, 0x17, 0x21);
const QColor kBoardGrid(0x1c, 0x27, 0x35);
const QColor kBoardEdgeLight(0x44, 0x55, 0x6b);
const QColor kBoardEdgeDark(0x08, 0x0c, 0x12);
const QColor kCardEdge(0x8a, 0x96, 0xa5);
const QColor kCardRule(0xe2, 0xe6, 0xeb);
const QColor kCardCaption(0x8f, 0x9a, 0xa8);
const QColor kPanelTop(0x30, 0x3e, 0x50);
const QColor kPanelBottom(0x24, 0x2f, 0x3d);
const QColor kPanelEdgeLight(0x52, 0x64, 0x7b);
const QColor kStatusEdge(0x9c, 0x83, 0x24);
const QColor kStatusLight(0xff, 0xfa, 0xdc);
const QColor kStatusFill(0xfd, 0xf0, 0xa6);

// One button state's colours, drawn as three nested rounded layers: outline, then a bevel gradient
// from bevelTop to bevelBottom, then a face gradient. The emboss is drawn one pixel below the
// label only when its alpha is above zero.
struct ButtonLook {
  QColor outline, bevelTop, bevelBottom, faceTop, faceBottom, label, emboss;
  int shift;  // label offset in pixels (pressed)
};

// Only kPressed has a label shift of 1 and a fully transparent emboss, so a pressed label moves
// one pixel right and down and gets no emboss. An enum value outside the four cases falls through
// to a default look with invalid colours and no shift.
ButtonLook LookOf(ButtonState state) {
  switch (state) {
    case ButtonState::kNormal:
      return {QColor(0x0b, 0x1f, 0x40),     QColor(0x93, 0xb8, 0xea),
              QColor(0x2a, 0x52, 0x8c),     QColor(0x62, 0x93, 0xd6),
              QColor(0x41, 0x71, 0xb7),     QColor(0x08, 0x14, 0x30),
              QColor(0xa8, 0xc8, 0xf0, 90), 0};
    case ButtonState::kHover:
      return {QColor(0x12, 0x2c, 0x55),     QColor(0xc8, 0xde, 0xfa),
              QColor(0x4a, 0x76, 0xb4),     QColor(0x97, 0xbf, 0xf3),
              QColor(0x6c, 0x9b, 0xdd),     QColor(0x30, 0x34, 0x3a),
              QColor(0xd8, 0xe8, 0xfc, 90), 0};
    case ButtonState::kPressed:
      return {QColor(0x06, 0x12, 0x28), QColor(0x17, 0x31, 0x5c),
              QColor(0x5b, 0x86, 0xc4), QColor(0x2e, 0x58, 0x99),
              QColor(0x3d, 0x6b, 0xb0), QColor(0x05, 0x0d, 0x20),
              QColor(0, 0, 0, 0),       1};
    case ButtonState::kDisabled:
      return {QColor(0x5c, 0x61, 0x68),      QColor(0xdc, 0xdf, 0xe2),
              QColor(0x82, 0x87, 0x8d),      QColor(0xba, 0xbe, 0xc3),
              QColor(0x9f, 0xa3, 0xa9),      QColor(0x5b, 0x60, 0x66),
              QColor(0xd4, 0xd7, 0xdb, 110), 0};
  }
  return {};
}

// ---------------------------------------------------------------- text

// Glyph outlines of `text` at `pixelSize`, baseline at y = 0, starting at
// x = 0, with `spacing` extra pixels after each glyph.
QPainterPath TextPath(const QString& text, qreal pixelSize, qreal spacing = 0) {
  // The font file is loaded again on every call. If it cannot be loaded, the path is empty, so
  // Caption draws nothing and CaptionWidth gives 0.
  QPainterPath path;
  const QRawFont font(FontPath(), pixelSize, QFont::PreferNoHinting);
  if (!font.isValid()) return path;
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  const QList<QPointF> advances =
      font.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances | QRawFont::KernedAdvances);
  qreal x = 0;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    QPainterPath glyph = font.pathForGlyph(glyphs[i]);
    glyph.translate(x, 0);
    path.addPath(glyph);
    // `spacing` is added after every glyph, the last one too, but it moves only the next glyph's
    // start. With advances 9 and 8 and spacing 0.2, "AB" puts B at x = 9.2.
    x += advances[i].x() + spacing;
  }
  return path;
}

// The height of capital letters above the baseline. DrawButton uses it to centre labels
// vertically.
qreal CapHeight(qreal pixelSize) {
  return QRawFont(FontPath(), pixelSize, QFont::PreferNoHinting).capHeight();
}

// ---------------------------------------------------------------- helpers

QImage NewImage(int width, int height, int scale, QImage::Format format, QColor fill) {
  // The fill colours every pixel the drawing leaves untouched, such as the corners outside a
  // button's rounded outline.
  QImage image(width * scale, height * scale, format);
  image.fill(fill);
  return image;
}

void Begin(QPainter& p, int scale) {
  p.setRenderHint(QPainter::Antialiasing, true);
  // After this, every caller draws in nominal pixels and the scale factor enlarges the whole
  // picture.
  p.scale(scale, scale);
}

QPainterPath Rounded(const QRectF& r, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

QLinearGradient Vertical(qreal top, qreal bottom, QColor a, QColor b) {
  QLinearGradient g(0, top, 0, bottom);
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  return g;
}

// A recessed frame one pixel wide around `inner`: shadow on the top and left,
// light on the bottom and right.
void Recess(QPainter& p, const QRect& inner, QColor shadow, QColor light) {
  // `o` is `inner` grown by one pixel on each side. For the slot at (10, 236), 102 by 30, the
  // shadow covers row 235 and column 9, and the light covers row 266 from x = 10 and column 112
  // from y = 236. The light starts one pixel in, so the top-right and bottom-left corners stay
  // shadow.
  const QRectF o(inner.adjusted(-1, -1, 1, 1));
  p.fillRect(QRectF(o.left(), o.top(), o.width(), 1), shadow);
  p.fillRect(QRectF(o.left(), o.top(), 1, o.height()), shadow);
  p.fillRect(QRectF(o.left() + 1, o.bottom() - 1, o.width() - 1, 1), light);
  p.fillRect(QRectF(o.right() - 1, o.top() + 1, 1, o.height() - 1), light);
}

// Draws `text` with its left end at x and its baseline at y.
void Caption(QPainter& p, const QString& text, qreal x, qreal y, qreal size, qreal spacing,
             QColor colour) {
  QPainterPath path = TextPath(text, size, spacing);
  path.translate(x, y);
  p.fillPath(path, colour);
}

qreal CaptionWidth(const QString& text, qreal size, qreal spacing) {
  // The right edge of the ink measured from x = 0. It includes the first glyph's left bearing but
  // not the trailing spacing.
  return TextPath(text, size, spacing).boundingRect().right();
}

}  // namespace

// ---------------------------------------------------------------- tables

const std::vector<ButtonArt>& Buttons() {
  using S = ButtonState;
  // Four states for each of six labels. The ids are the resource ids that WriteArt uses as file
  // names.
  static const std::vector<ButtonArt> buttons = {
      {150, "Autoplay", S::kNormal},   {151, "Autoplay", S::kHover},
      {152, "Autoplay", S::kPressed},  {164, "Autoplay", S::kDisabled},
      {153, "Stop", S::kNormal},       {154, "Stop", S::kHover},
      {155, "Stop", S::kPressed},      {159, "Stop", S::kDisabled},
      {144, "Play Hint", S::kNormal},  {145, "Play Hint", S::kHover},
      {146, "Play Hint", S::kPressed}, {162, "Play Hint", S::kDisabled},
      {147, "Show Hint", S::kNormal},  {148, "Show Hint", S::kHover},
      {149, "Show Hint", S::kPressed}, {163, "Show Hint", S::kDisabled},
      {138, "Collapse", S::kNormal},   {139, "Collapse", S::kHover},
      {140, "Collapse", S::kPressed},  {160, "Collapse", S::kDisabled},
      {141, "Expand", S::kNormal},     {142, "Expand", S::kHover},
      {143, "Expand", S::kPressed},    {161, "Expand", S::kDisabled},
  };
  return buttons;
}

const std::vector<QPoint>& ButtonPlaces() {
  // Two columns at x = 10 and 116 and two rows at y = 236 and 268. A 102 by 30 button at x = 10
  // ends at 111, before the next column, and the lower row ends at 297, above the status bar at
  // row 305.
  static const std::vector<QPoint> places = {{10, 236}, {10, 268}, {116, 236}, {116, 268}};
  return places;
}

const std::vector<int>& AppIconSizes() {
  // WriteArt writes one hicolor PNG for each size.
  static const std::vector<int> sizes = {16, 22, 32, 48, 64, 128, 256};
  return sizes;
}

QString FontPath() {
  // A fixed absolute path. When the file is absent, DrawButton and DrawSkin return null images and
  // WriteArt stops with an error.
  return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

// ---------------------------------------------------------------- buttons

QImage DrawButton(const ButtonArt& button, int scale) {
  if (!QRawFont(FontPath(), 13).isValid()) return {};
  const ButtonLook look = LookOf(button.state);
  QImage image = NewImage(kButtonWidth, kButtonHeight, scale, QImage::Format_RGB32, kWell);
  QPainter p(&image);
  Begin(p, scale);
  const QRectF r(0, 0, kButtonWidth, kButtonHeight);
  // Each inner layer is one pixel smaller on every side with a radius one smaller, so the outline
  // and the bevel each show as a one-pixel ring around the face.
  p.fillPath(Rounded(r, 6), look.outline);
  p.fillPath(Rounded(r.adjusted(1, 1, -1, -1), 5),
             Vertical(1, kButtonHeight - 1, look.bevelTop, look.bevelBottom));
  p.fillPath(Rounded(r.adjusted(2, 2, -2, -2), 4),
             Vertical(2, kButtonHeight - 2, look.faceTop, look.faceBottom));

  // The label, centred on its capital height, on whole pixels.
  const qreal size = 13;
  QPainterPath label = TextPath(QString::fromLatin1(button.label), size, 0.2);
  const QRectF ink = label.boundingRect();
  // Subtracting ink.left cancels the first glyph's bearing so the ink itself is centred. With an
  // ink width of 60 and a left of 0.5, (102 - 60) / 2 - 0.5 = 20.5, which rounds to 21. Pressed
  // adds 1.
  const qreal x = std::round((kButtonWidth - ink.width()) / 2 - ink.left()) + look.shift;
  // This puts the middle of the capitals, which run from baseline minus cap height up to the
  // baseline, at the button's middle. With a cap height of 9.5, (30 + 9.5) / 2 = 19.75, which
  // rounds to a baseline of 20.
  const qreal y = std::round((kButtonHeight + CapHeight(size)) / 2) + look.shift;
  label.translate(x, y);
  // The emboss is drawn first, so the label covers it except for a one-pixel band under the
  // label's bottom edges.
  if (look.emboss.alpha() > 0) p.fillPath(label.translated(0, 1), look.emboss);
  p.fillPath(label, look.label);
  return image;
}

// ---------------------------------------------------------------- skin

QImage DrawSkin(int scale) {
  if (!QRawFont(FontPath(), 13).isValid()) return {};
  const int w = kSkinWidth, h = kSkinHeight;
  QImage image = NewImage(w, h, scale, QImage::Format_RGB32, kFrameTop);
  QPainter p(&image);
  Begin(p, scale);
  // The gradient covers the whole frame. Everything below paints over parts of it in order, later
  // fills winning.
  p.fillRect(QRectF(0, 0, w, h), Vertical(0, h, kFrameTop, kFrameBottom));

  // Board panel: title band (rows 0-9) over a dark grid from row 10 to 191.
  // The board display copies the skin from (8, 11) as its own background.
  const qreal titleSize = 8.5;
  Caption(p, QStringLiteral("DISPLAY"), 9, 8, titleSize, 1.0, kTitle);
  const qreal ruleLeft = 9 + CaptionWidth(QStringLiteral("DISPLAY"), titleSize, 1.0) + 5;
  // The rule sits on row 5. It starts five pixels after the title's ink, rounded to a whole pixel,
  // and ends at x = 218.
  p.fillRect(QRectF(std::round(ruleLeft), 5, 218 - std::round(ruleLeft), 1), kTitleRule);
  const QRectF board(0, 10, w, 182);
  p.fillRect(board, Vertical(board.top(), board.bottom(), kBoardTop, kBoardBottom));
  // Counted from the (8, 11) origin the display copies, lines fall 11 pixels in and then every 12:
  // vertical lines at x = 19, 31, …, 223 over rows 11 to 190, and horizontal lines at y = 22, 34,
  // …, 190.
  for (int x = 8 + 11; x < w; x += 12)
    p.fillRect(QRectF(x, 11, 1, 180), kBoardGrid);
  for (int y = 11 + 11; y < 191; y += 12)
    p.fillRect(QRectF(0, y, w, 1), kBoardGrid);
  // A dark top edge and a light bottom edge make the board look sunk. The grid never reaches these
  // two rows.
  p.fillRect(QRectF(0, 10, w, 1), kBoardEdgeDark);
  p.fillRect(QRectF(0, 191, w, 1), kBoardEdgeLight);

  // Statistics card: a white field behind the three statistic slots
  // (9,192)-(222,223), caption and rules outside them.
  const QRectF card(4, 192, 219, 38);
  // The edge rectangle is one pixel wider on the left and right and one taller at the bottom.
  // After the white fill it shows only at x = 3, x = 223 and row 230.
  p.fillRect(card.adjusted(-1, 0, 1, 1), kCardEdge);
  p.fillRect(card, Qt::white);
  p.fillRect(QRectF(9, 206, 213, 1), kCardRule);
  const qreal captionSize = 8;
  const QString stats = QStringLiteral("STATS");
  // The caption is right-aligned so its ink ends at x = 221. The rule on row 226 runs from x = 9
  // and stops six pixels before it: with a caption width of 27, statsLeft is 194 and the rule
  // covers x = 9 to 187.
  const qreal statsLeft = std::round(221 - CaptionWidth(stats, captionSize, 1.0));
  Caption(p, stats, statsLeft, 229, captionSize, 1.0, kCardCaption);
  p.fillRect(QRectF(9, 226, statsLeft - 15, 1), kCardRule);

  // Button panel from row 232 on: a collapsed window shows it from its top.
  const QRectF panel(0, 232, w, 73);
  // Rows 232 to 304, ending just above the status edge on row 305.
  p.fillRect(panel, Vertical(panel.top(), panel.bottom(), kPanelTop, kPanelBottom));
  p.fillRect(QRectF(0, 232, w, 1), kPanelEdgeLight);
  for (const QPoint& place : ButtonPlaces()) {
    const QRect slot(place, QSize(kButtonWidth, kButtonHeight));
    // Each slot is exactly the button size and is filled with the same well colour as the buttons'
    // background.
    p.fillRect(slot, kWell);
    Recess(p, slot, kWellShadow, kWellLight);
  }

  // Status bar: status line and clock on plain light yellow.
  p.fillRect(QRectF(0, 305, w, 1), kStatusEdge);
  p.fillRect(QRectF(0, 306, w, 1), kStatusLight);
  // With h = 328, the fill covers rows 307 to 327: 21 rows.
  p.fillRect(QRectF(0, 307, w, h - 307), kStatusFill);
  return image;
}

// ---------------------------------------------------------------- marker

namespace {

// The marker as layers of a target: a red ring between dark outlines, a
// crosshair and a yellow centre, transparent (white) elsewhere. Coordinates
// in nominal pixels, centre at (11.5, 11.5).
struct MarkerSample {
  // Pixels that are not inside stay white.
  bool inside;
  QColor colour;
};

// The tests run from the centre outward and their order matters. Up to 1.6 is yellow, up to 2.6 is
// dark, beyond 10.9 is outside, 9.8 to 10.9 is the outer outline, and up to 5.4 is the hole.
// Beyond that come the crosshair and its dark edges, then red. For example, (17.5, 5.5) has r ≈
// 8.49 and is 6 from the cross, so it is red with t ≈ 0.239, giving RGB ≈ (0.947, 0.293, 0.252).
MarkerSample MarkerAt(qreal x, qreal y) {
  const QColor dark(0x26, 0x06, 0x08);
  const QColor yellow(0xff, 0xd6, 0x2e);
  const qreal dx = x - 11.5, dy = y - 11.5;
  const qreal r = std::hypot(dx, dy);
  const qreal across = std::min(std::abs(dx), std::abs(dy));  // distance from the cross
  if (r <= 1.6) return {true, yellow};
  if (r <= 2.6) return {true, dark};
  if (r > 10.9) return {false, {}};
  if (r > 9.8) return {true, dark};
  if (r <= 5.4) return {false, {}};  // the hole shows the spot under the marker
  if (across <= 0.5) return {true, yellow};
  if (r <= 6.4 || across <= 1.5) return {true, dark};
  // t runs from 0 at the top row to 1 at the bottom, so the ring darkens downward.
  const qreal t = std::clamp(y / 23.0, 0.0, 1.0);
  return {true,
          QColor::fromRgbF(static_cast<float>(1.0 - 0.22 * t), static_cast<float>(0.36 - 0.28 * t),
                           static_cast<float>(0.30 - 0.20 * t))};
}

}  // namespace

QImage DrawMarker(int scale) {
  // No blending into the white that stands for transparency: a pixel is
  // inside or outside by its centre; inside, the layers are smoothed by
  // supersampling, with outside samples counted as the dark outline.
  const int n = kMarkerSize * scale;
  QImage image(n, n, QImage::Format_RGB32);
  image.fill(Qt::white);
  constexpr int kSub = 4;
  const QColor edge(0x26, 0x06, 0x08);
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      // Pixel centres are mapped back to nominal coordinates. At scale 2, pixel (5, 5) is tested
      // at (2.75, 2.75).
      if (!MarkerAt((px + 0.5) / scale, (py + 0.5) / scale).inside) continue;
      int red = 0, green = 0, blue = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // Sixteen samples are taken at sub-pixel centres on a 4 by 4 grid.
          const MarkerSample s =
              MarkerAt((px + (sx + 0.5) / kSub) / scale, (py + (sy + 0.5) / kSub) / scale);
          const QColor c = s.inside ? s.colour : edge;
          red += c.red(), green += c.green(), blue += c.blue();
        }
      }
      constexpr int kCount = kSub * kSub;
      // Adding kCount / 2 = 8 rounds the average to the nearest value: a red sum of 3000 gives
      // (3000 + 8) / 16 = 188.
      image.setPixel(px, py,
                     qRgb((red + kCount / 2) / kCount, (green + kCount / 2) / kCount,
                          (blue + kCount / 2) / kCount));
    }
  }
  return image;
}

// ---------------------------------------------------------------- icons

QImage DrawAppIcon(int size) {
  // Icons keep real transparency. The 32-unit square is scaled to `size`, so at size 16 every
  // shape is halved.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 32.0, size / 32.0);

  // Round badge.
  QRadialGradient badge(QPointF(13, 10), 20);
  badge.setColorAt(0, QColor(0x5b, 0x95, 0xe0));
  badge.setColorAt(1, QColor(0x17, 0x3a, 0x75));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x0b, 0x1f, 0x40));
  p.drawEllipse(QPointF(16, 16), 15.5, 15.5);
  p.setBrush(badge);
  // The dark disc of radius 15.5 under the 14.3 badge leaves a 1.2-unit rim.
  p.drawEllipse(QPointF(16, 16), 14.3, 14.3);

  // Aim: an arrow from the puck up to the top of the badge.
  const QColor aim(0xff, 0xd6, 0x2e);
  p.setPen(QPen(aim, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 15), QPointF(16, 8));
  p.setPen(Qt::NoPen);
  p.setBrush(aim);
  p.drawPolygon(QPolygonF({QPointF(16, 3.6), QPointF(20, 9), QPointF(12, 9)}));

  // Slingshot: a fork with the band pulled back to the puck.
  const QColor wood(0xf2, 0xc9, 0x7d);
  const QColor band(0x2a, 0x14, 0x0c);
  p.setPen(QPen(band, 1.3, Qt::SolidLine, Qt::RoundCap));
  // The band lines are drawn before the fork and the puck, so those cover the band's ends.
  p.drawLine(QPointF(8.5, 14.5), QPointF(12.4, 21.6));
  p.drawLine(QPointF(23.5, 14.5), QPointF(19.6, 21.6));
  QPainterPath fork;
  fork.moveTo(16, 29);
  fork.lineTo(16, 24.5);
  fork.moveTo(8.5, 15);
  fork.cubicTo(8.5, 21, 12, 24.5, 16, 24.5);
  fork.cubicTo(20, 24.5, 23.5, 21, 23.5, 15);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x3a, 0x22, 0x10), 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The same path is stroked twice, first 3.6 wide in dark brown and then 2.0 wide in wood,
  // leaving a 0.8-unit dark outline on each side.
  p.drawPath(fork);
  p.setPen(QPen(wood, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(fork);

  // The puck.
  QRadialGradient puck(QPointF(14.6, 17.6), 5.5);
  puck.setColorAt(0, QColor(0xff, 0x6b, 0x5c));
  puck.setColorAt(1, QColor(0xb5, 0x12, 0x18));
  p.setPen(QPen(QColor(0x3a, 0x04, 0x06), 1.0));
  p.setBrush(puck);
  // The puck is drawn last among the large shapes, over the band ends and the fork's crossing.
  p.drawEllipse(QPointF(16, 19.5), 4.4, 4.4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 170));
  p.drawEllipse(QPointF(14.6, 18.0), 1.3, 1.1);
  return image;
}

QImage DrawPlayIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The play icon's shapes are laid out in a 16-unit square.
  p.scale(size / 16.0, size / 16.0);
  const QPolygonF triangle({QPointF(4, 2.5), QPointF(13.5, 8), QPointF(4, 13.5)});
  p.setPen(QPen(QColor(0x7a, 0x08, 0x0c), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Vertical(2.5, 13.5, QColor(0xff, 0x5a, 0x4a), QColor(0xc4, 0x14, 0x1a)));
  p.drawPolygon(triangle);
  return image;
}

QImage DrawFolderIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 16.0, size / 16.0);
  const QPen outline(QColor(0x7d, 0x5a, 0x10), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

  // Back with its tab.
  QPainterPath back;
  back.moveTo(1.5, 13.5);
  back.lineTo(1.5, 3.0);
  back.lineTo(5.5, 3.0);
  back.lineTo(7.0, 4.5);
  back.lineTo(13.5, 4.5);
  back.lineTo(13.5, 13.5);
  back.closeSubpath();
  p.setPen(outline);
  p.setBrush(QColor(0xd6, 0xa0, 0x2e));
  p.drawPath(back);

  // A sheet of paper inside.
  p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1.0));
  p.setBrush(QColor(0xfa, 0xfa, 0xf6));
  // The sheet spans y = 5.5 to 10.5 and the front flap, drawn next, starts at 7.5, so the flap
  // hides the sheet's lower part.
  p.drawRect(QRectF(3.5, 5.5, 8, 5));

  // The open front flap.
  QPainterPath front;
  front.moveTo(1.5, 13.5);
  front.lineTo(3.5, 7.5);
  front.lineTo(15.0, 7.5);
  front.lineTo(13.0, 13.5);
  front.closeSubpath();
  p.setPen(outline);
  p.setBrush(Vertical(7.5, 13.5, QColor(0xff, 0xe3, 0x8c), QColor(0xf2, 0xbd, 0x44)));
  p.drawPath(front);
  return image;
}

// ---------------------------------------------------------------- files

QByteArray DesktopEntry() {
  // Icon=corvane names the hicolor corvane.png and corvane.svg files that WriteArt writes.
  return QByteArrayLiteral(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Corvane\n"
      "GenericName=Game Assistant\n"
      "Comment=Hints and autoplay for the Shuffle Bump browser game\n"
      "Exec=corvane\n"
      "Icon=corvane\n"
      "Terminal=false\n"
      "Categories=Game;SportsGame;\n"
      "Keywords=Shuffle Bump;hint;autoplay;puck;\n"
      "StartupWMClass=corvane\n");
}

// The highlight's fill-opacity of 0.667 matches the raster alpha of 170 / 255.
QByteArray AppIconSvg() {
  // DrawAppIcon's shapes, in its 32-unit square.
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 32 32\">\n"
      "  <title>Corvane</title>\n"
      "  <defs>\n"
      "    <radialGradient id=\"badge\" gradientUnits=\"userSpaceOnUse\" cx=\"13\" cy=\"10\" "
      "r=\"20\">\n"
      "      <stop offset=\"0\" stop-color=\"#5b95e0\"/>\n"
      "      <stop offset=\"1\" stop-color=\"#173a75\"/>\n"
      "    </radialGradient>\n"
      "    <radialGradient id=\"puck\" gradientUnits=\"userSpaceOnUse\" cx=\"14.6\" "
      "cy=\"17.6\" r=\"5.5\">\n"
      "      <stop offset=\"0\" stop-color=\"#ff6b5c\"/>\n"
      "      <stop offset=\"1\" stop-color=\"#b51218\"/>\n"
      "    </radialGradient>\n"
      "  </defs>\n"
      "  <!-- Round badge. -->\n"
      "  <circle cx=\"16\" cy=\"16\" r=\"15.5\" fill=\"#0b1f40\"/>\n"
      "  <circle cx=\"16\" cy=\"16\" r=\"14.3\" fill=\"url(#badge)\"/>\n"
      "  <!-- Aim: an arrow from the puck up to the top of the badge. -->\n"
      "  <line x1=\"16\" y1=\"15\" x2=\"16\" y2=\"8\" stroke=\"#ffd62e\" "
      "stroke-width=\"1.8\" stroke-linecap=\"round\"/>\n"
      "  <polygon points=\"16,3.6 20,9 12,9\" fill=\"#ffd62e\"/>\n"
      "  <!-- Slingshot: a fork with the band pulled back to the puck. -->\n"
      "  <g stroke=\"#2a140c\" stroke-width=\"1.3\" stroke-linecap=\"round\">\n"
      "    <line x1=\"8.5\" y1=\"14.5\" x2=\"12.4\" y2=\"21.6\"/>\n"
      "    <line x1=\"23.5\" y1=\"14.5\" x2=\"19.6\" y2=\"21.6\"/>\n"
      "  </g>\n"
      "  <g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n"
      "    <path d=\"M16 29 L16 24.5 M8.5 15 C8.5 21 12 24.5 16 24.5 C20 24.5 23.5 21 23.5 15\" "
      "stroke=\"#3a2210\" stroke-width=\"3.6\"/>\n"
      "    <path d=\"M16 29 L16 24.5 M8.5 15 C8.5 21 12 24.5 16 24.5 C20 24.5 23.5 21 23.5 15\" "
      "stroke=\"#f2c97d\" stroke-width=\"2\"/>\n"
      "  </g>\n"
      "  <!-- The puck. -->\n"
      "  <circle cx=\"16\" cy=\"19.5\" r=\"4.4\" fill=\"url(#puck)\" stroke=\"#3a0406\" "
      "stroke-width=\"1\"/>\n"
      "  <ellipse cx=\"14.6\" cy=\"18\" rx=\"1.3\" ry=\"1.1\" fill=\"#ffffff\" "
      "fill-opacity=\"0.667\"/>\n"
      "</svg>\n");
}

namespace {

// False if CxImage cannot take the converted bitmap or cannot write the file.
bool SaveBmp(const QImage& image, const QString& path) {
  const Bitmap bitmap = FromQImage(image);
  CxImage cx;
  return cx.CreateFromBitmap(&bitmap) &&
         cx.Save(QFile::encodeName(path).constData(), CXIMAGE_TYPE_BMP);
}

}  // namespace

// Every picture is drawn before anything is written. Writing stops at the first failure, and files
// written before it stay in the folder.
std::vector<QString> WriteArt(const QString& folder, QString& error) {
  struct Item {
    QString path;
    QImage image;
    bool bmp;
  };
  std::vector<Item> items;
  for (const ButtonArt& b : Buttons()) {
    // Each button gets a nominal BMP and a double-size PNG under hidpi/.
    items.push_back({QStringLiteral("%1.bmp").arg(b.id), DrawButton(b, 1), true});
    items.push_back({QStringLiteral("hidpi/%1.png").arg(b.id), DrawButton(b, 2), false});
  }
  items.push_back({QStringLiteral("%1.bmp").arg(kSkinId), DrawSkin(1), true});
  items.push_back({QStringLiteral("hidpi/%1.png").arg(kSkinId), DrawSkin(2), false});
  items.push_back({QStringLiteral("%1.bmp").arg(kMarkerId), DrawMarker(1), true});
  items.push_back({QStringLiteral("hidpi/%1.png").arg(kMarkerId), DrawMarker(2), false});
  items.push_back({QStringLiteral("icons/%1.png").arg(kAppIconId), DrawAppIcon(32), false});
  items.push_back({QStringLiteral("icons/%1.png").arg(kPlayIconId), DrawPlayIcon(16), false});
  items.push_back({QStringLiteral("icons/%1.png").arg(kFolderIconId), DrawFolderIcon(16), false});
  for (int n : AppIconSizes())
    items.push_back(
        {QStringLiteral("icons/hicolor/%1x%1/apps/corvane.png").arg(n), DrawAppIcon(n), false});

  std::vector<QString> written;
  const QDir dir(folder);
  for (const Item& item : items) {
    // A null image comes from the font checks in DrawButton and DrawSkin.
    if (item.image.isNull()) {
      error = QStringLiteral("cannot draw %1 (font %2 missing?)").arg(item.path, FontPath());
      return {};
    }
    const QString path = dir.filePath(item.path);
    // mkpath creates nested folders such as icons/hicolor/48x48/apps and succeeds when they
    // already exist.
    if (!QDir().mkpath(QFileInfo(path).path())) {
      error = QStringLiteral("cannot make the folder of %1").arg(path);
      return {};
    }
    // The nominal bitmaps go through CxImage as BMP, everything else through Qt as PNG.
    const bool ok = item.bmp ? SaveBmp(item.image, path) : item.image.save(path, "PNG");
    if (!ok) {
      error = QStringLiteral("cannot write %1").arg(path);
      return {};
    }
    written.push_back(item.path);
  }
  const std::pair<QString, QByteArray> texts[] = {
      {QStringLiteral("corvane.desktop"), DesktopEntry()},
      {QStringLiteral("icons/hicolor/scalable/apps/corvane.svg"), AppIconSvg()}};
  for (const auto& [name, bytes] : texts) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write is caught by comparing the byte count with the text's size.
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size()) {
      error = QStringLiteral("cannot write %1").arg(path);
      return {};
    }
    written.push_back(name);
  }
  return written;
}

}  // namespace corvane::art
