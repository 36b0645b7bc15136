// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Ids of the main window's controls and dialogs' controls. Each control
// widget carries its id as object name ("ctl1010"), so that code which is
// handed a parent window and an id (the news ticker) can find it.

#include <QString>

namespace corvane {

enum ControlId : int {
  kIdAutoPlay = 1003,
  kIdShowHint = 1004,
  kIdPlayHint = 1005,
  kIdCollapse = 1006,
  kIdBoardDisplay = 1009,
  kIdTickerArea = 1010,
  kIdTest = 1011,
};

inline QString ControlName(int id) {
  return QStringLiteral("ctl%1").arg(id);
}

}  // namespace corvane
