// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The main window's size on a dense screen: the skin's width x 1.03 and its
// height x 1.18 (up to 120 dots per inch), 1.21 (up to 144) or 1.39 (above),
// truncated. Nothing changes at 96 dots per inch or below.

#include <QSize>
#include <optional>

namespace corvane {

inline std::optional<QSize> DensityWindowSize(int dotsPerInch, QSize skin) {
  if (dotsPerInch <= 96) return std::nullopt;
  const double f = dotsPerInch <= 120 ? 1.18 : dotsPerInch <= 144 ? 1.21 : 1.39;
  return QSize(static_cast<int>(skin.width() * 1.03), static_cast<int>(skin.height() * f));
}

}  // namespace corvane
