// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A stand-in for the main window: a status bar along its bottom edge that
// holds the hidden ticker placeholder (control 1010) near its right end.

#include <QWidget>

#include "image/Bitmap.h"
#include "skin/ControlIds.h"

namespace corvane::testing {

struct TickerWindow {
  static constexpr int kWidth = 233;
  static constexpr int kHeight = 328;
  // The main window's ticker colours: white text on red.
  static constexpr ColorRef kTextColour = MakeColorRef(255, 255, 255);
  static constexpr ColorRef kBackgroundColour = MakeColorRef(255, 0, 0);

  TickerWindow() {
    window.resize(kWidth, kHeight);
    statusBar = new QWidget(&window);
    statusBar->setGeometry(0, kHeight - 20, kWidth, 20);
    placeholder = new QWidget(statusBar);
    placeholder->setObjectName(ControlName(kIdTickerArea));
    placeholder->setGeometry(kWidth - 75, 3, 71, 14);
    placeholder->hide();
  }

  // Where the strip must be, in the window's coordinates.
  static QRect TickerArea() { return QRect(kWidth - 75, kHeight - 17, 71, 14); }

  QWidget window;
  QWidget* statusBar;
  QWidget* placeholder;
};

}  // namespace corvane::testing
