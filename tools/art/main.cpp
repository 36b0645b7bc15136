// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-draw-art [--preview FILE] [folder]
//
// Draws the program's art (button bitmaps, window skin, hint marker, their
// high-density copies, icons and the desktop entry) into the folder, by
// default the repository's resources/. With --preview it also writes the skin
// with its four buttons in place, at twice the size, to FILE (a PNG).

#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "art/Art.h"

namespace {

bool WritePreview(const QString& path) {
  using namespace corvane::art;
  QImage skin = DrawSkin(2);
  if (skin.isNull()) return false;
  QPainter p(&skin);
  const int ids[] = {147, 144, 150, 138};  // Show Hint, Play Hint, AutoPlay, Collapse
  for (int i = 0; i < 4; ++i) {
    for (const ButtonArt& b : Buttons())
      if (b.id == ids[i]) p.drawImage(ButtonPlaces()[i] * 2, DrawButton(b, 2));
  }
  p.end();
  return skin.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs no display; fixed outlines keep the output independent of it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QString folder = QStringLiteral(CORVANE_RESOURCES_DIR);
  QString preview;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--preview") && i + 1 < args.size()) {
      preview = args[++i];
    } else if (args[i].startsWith(QLatin1Char('-'))) {
      std::fprintf(stderr, "usage: corvane-draw-art [--preview FILE] [folder]\n");
      return 2;
    } else {
      folder = args[i];
    }
  }

  QString error;
  const std::vector<QString> written = corvane::art::WriteArt(folder, error);
  if (written.empty()) {
    std::fprintf(stderr, "corvane-draw-art: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("%zu files written to %s\n", written.size(), qPrintable(folder));
  if (!preview.isEmpty() && !WritePreview(preview)) {
    std::fprintf(stderr, "corvane-draw-art: cannot write %s\n", qPrintable(preview));
    return 1;
  }
  return EXIT_SUCCESS;
}
