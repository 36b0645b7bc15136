// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The committed art is a fresh drawing of corvane-draw-art, every picture has
// its size, the buttons fit the skin's wells and their labels stand out.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <set>

#include "art/Art.h"
#include "skin/ResourcePixmap.h"

namespace corvane::art {
namespace {

// Drawing text needs a QGuiApplication (made in main below).
class Art : public ::testing::Test {};

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(Art, CommittedFilesAreAFreshDrawing) {
  QTemporaryDir fresh;
  ASSERT_TRUE(fresh.isValid());
  QString error;
  const std::vector<QString> written = WriteArt(fresh.path(), error);
  ASSERT_FALSE(written.empty()) << error.toStdString();
  const QDir committed(QStringLiteral(CORVANE_RESOURCES_DIR));
  for (const QString& name : written) {
    const QString path = committed.filePath(name);
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(QFile::exists(path)) << "missing; run corvane-draw-art";
    if (name.endsWith(QLatin1String(".png"))) {
      // Pixels, not bytes: another PNG encoder may compress the same picture differently.
      const QImage a(path), b(QDir(fresh.path()).filePath(name));
      EXPECT_TRUE(a.convertToFormat(QImage::Format_ARGB32) ==
                  b.convertToFormat(QImage::Format_ARGB32))
          << "differs from a fresh drawing; run corvane-draw-art";
    } else {
      EXPECT_TRUE(ReadAll(path) == ReadAll(QDir(fresh.path()).filePath(name)))
          << "differs from a fresh drawing; run corvane-draw-art";
    }
  }
}

TEST_F(Art, EveryPictureHasItsSizeAndIsCarriedByTheProgram) {
  std::set<int> ids;
  for (const ButtonArt& b : Buttons())
    ids.insert(b.id);
  EXPECT_EQ(ids, (std::set<int>{138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149,
                                150, 151, 152, 153, 154, 155, 159, 160, 161, 162, 163, 164}));
  ids.insert(kSkinId);
  ids.insert(kMarkerId);
  for (int id : ids) {
    SCOPED_TRACE(id);
    const QSize size = id == kSkinId     ? QSize(kSkinWidth, kSkinHeight)
                       : id == kMarkerId ? QSize(kMarkerSize, kMarkerSize)
                                         : QSize(kButtonWidth, kButtonHeight);
    EXPECT_EQ(ResourceImage(id).size(), size);
    const QPixmap dense = ResourcePixmap(id, 2.0);
    EXPECT_EQ(dense.size(), size * 2);  // the drawn high-density copy, not a scaled one
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
  }
  EXPECT_EQ(ResourceIcon(kPlayIconId).availableSizes(), QList<QSize>{QSize(16, 16)});
  EXPECT_EQ(ResourceIcon(kFolderIconId).availableSizes(), QList<QSize>{QSize(16, 16)});
  const QList<QSize> app = ResourceIcon(kAppIconId).availableSizes();
  for (int n : AppIconSizes())
    EXPECT_TRUE(app.contains(QSize(n, n))) << n;
  EXPECT_TRUE(ResourceIcon(999).isNull());
}

// Relative luminance of an sRGB colour.
double Luminance(QRgb c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

TEST_F(Art, LabelsStandOutFromTheirFaces) {
  // The face is the median of the label band, the label its darkest or
  // lightest few per cent, whichever lies farther from the face.
  for (const ButtonArt& b : Buttons()) {
    if (b.state == ButtonState::kPressed) continue;
    for (int scale : {1, 2}) {
      SCOPED_TRACE(testing::Message() << b.id << " at " << scale << "x");
      const QImage image = DrawButton(b, scale);
      std::vector<double> band;
      for (int y = 6 * scale; y < 24 * scale; ++y)
        for (int x = 8 * scale; x < 94 * scale; ++x)
          band.push_back(Luminance(image.pixel(x, y)));
      std::sort(band.begin(), band.end());
      const double face = band[band.size() / 2];
      const double dark = band[band.size() * 3 / 100];
      const double light = band[band.size() * 97 / 100];
      const double label = face - dark > light - face ? dark : light;
      const double contrast = (std::max(face, label) + 0.05) / (std::min(face, label) + 0.05);
      EXPECT_GE(contrast, b.state == ButtonState::kDisabled ? 2.2 : 4.0);
    }
  }
}

TEST_F(Art, ButtonsFitTheSkinAndTheSlotsArePlain) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const QImage skin = DrawSkin(scale);
    ASSERT_EQ(skin.size(), QSize(kSkinWidth, kSkinHeight) * scale);
    // The corners outside a button's rounded shape show the well it sits in.
    const QImage button = DrawButton(Buttons().front(), scale);
    for (const QPoint& place : ButtonPlaces()) {
      const QPoint at = place * scale;
      EXPECT_EQ(button.pixel(0, 0), skin.pixel(at));
      EXPECT_EQ(button.pixel(button.width() - 1, button.height() - 1),
                skin.pixel(at + QPoint(button.width() - 1, button.height() - 1)));
    }
    // The program draws black text in these rectangles (right and bottom exclusive).
    const struct {
      QRect slot;
      bool white;
    } slotRects[] = {{QRect(QPoint(9, 309), QPoint(151, 325)), false},
                     {QRect(QPoint(168, 309), QPoint(226, 323)), false},
                     {QRect(QPoint(9, 192), QPoint(110, 204)), true},
                     {QRect(QPoint(112, 192), QPoint(221, 204)), true},
                     {QRect(QPoint(9, 208), QPoint(221, 222)), true}};
    for (const auto& s : slotRects) {
      const QRect r(s.slot.topLeft() * scale, s.slot.size() * scale);
      const QRgb first = skin.pixel(r.topLeft());
      if (s.white)
        EXPECT_EQ(first, qRgb(255, 255, 255));
      else
        EXPECT_GE(Luminance(first), 0.75);
      int others = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          others += skin.pixel(x, y) != first;
      EXPECT_EQ(others, 0) << "slot at " << s.slot.x() << "," << s.slot.y();
    }
  }
}

TEST_F(Art, MarkerIsCrispAgainstItsTransparentWhite) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const QImage marker = DrawMarker(scale);
    ASSERT_EQ(marker.size(), QSize(kMarkerSize, kMarkerSize) * scale);
    EXPECT_EQ(marker.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_NE(marker.pixel(marker.width() / 2, scale), qRgb(255, 255, 255));
    // No opaque pixel blends towards white (it would show as a pale fringe).
    int pale = 0;
    for (int y = 0; y < marker.height(); ++y) {
      for (int x = 0; x < marker.width(); ++x) {
        const QRgb c = marker.pixel(x, y);
        pale += c != qRgb(255, 255, 255) && std::min({qRed(c), qGreen(c), qBlue(c)}) > 160;
      }
    }
    EXPECT_EQ(pale, 0);
  }
}

}  // namespace
}  // namespace corvane::art

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
