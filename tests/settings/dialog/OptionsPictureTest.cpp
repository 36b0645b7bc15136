// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The options dialog's picture against a reference image. Rendered with
// QWidget::grab() on the offscreen platform, Fusion style and DejaVu Sans
// 9 pt (see QtTestMain.cpp). CORVANE_UPDATE_REFERENCES=1 writes the
// reference instead of comparing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/CConfig.h"
#include "settings/Settings.h"
#include "settings/TestFolder.h"
#include "settings/dialog/CProgramOptions.h"

namespace corvane {
namespace {

// Pixels whose channels differ by more than kChannelTolerance count as
// different; at most kMaxDifferentShare of them may.
constexpr int kChannelTolerance = 16;
constexpr double kMaxDifferentShare = 0.005;

int CountDifferent(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (std::abs(qRed(la[x]) - qRed(lb[x])) > kChannelTolerance ||
          std::abs(qGreen(la[x]) - qGreen(lb[x])) > kChannelTolerance ||
          std::abs(qBlue(la[x]) - qBlue(lb[x])) > kChannelTolerance)
        ++different;
    }
  }
  return different;
}

TEST(OptionsPictureTest, MatchesTheReference) {
  testing::TestFolder folder;
  SetConfigPathOverride(folder.File("Tessaro.ini"));
  SettingsValues values;  // the defaults, with the sound on and a name shown
  values.PlaySoundOnStart2 = true;
  values.PlayTime = 3;
  values.PlaySpeed = 4;
  values.JoiningPlayer = false;
  ApplySettings(values);

  QImage shot;
  {
    CProgramOptions dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.setFocus();  // no control shows a focus frame
    QTest::qWait(20);
    shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  SetConfigPathOverride("");
  RestoreDefaultSettings();
  ASSERT_FALSE(shot.isNull());

  const QString reference = QStringLiteral(CORVANE_OPTIONS_REFERENCE);
  const char* update = std::getenv("CORVANE_UPDATE_REFERENCES");  // NOLINT(concurrency-mt-unsafe)
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    ASSERT_TRUE(shot.save(reference, "PNG"));
    GTEST_SKIP() << "reference written: " << reference.toStdString();
  }

  const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString()
                                  << " (run with CORVANE_UPDATE_REFERENCES=1)";
  const QString actualPath = QDir::current().absoluteFilePath(QStringLiteral("options-actual.png"));
  if (shot.size() != expected.size()) {
    shot.save(actualPath, "PNG");
    FAIL() << "size " << shot.width() << "x" << shot.height() << ", reference " << expected.width()
           << "x" << expected.height() << "; picture in " << actualPath.toStdString();
  }
  const int different = CountDifferent(shot, expected);
  const int allowed = static_cast<int>(shot.width() * shot.height() * kMaxDifferentShare);
  if (different > allowed) shot.save(actualPath, "PNG");
  EXPECT_LE(different, allowed) << "picture in " << actualPath.toStdString();
}

}  // namespace
}  // namespace corvane
