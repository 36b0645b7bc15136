// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "rig/CorvaneState.h"

#include "app/PlayController.h"
#include "model/TableModel.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane::rig {

void ResetCorvaneState() {
  ResetControllerState();
  ResetScreenReading();
  ResetTableModel();
  ConfirmedGameWindow = kNoWindow;
  RestoreDefaultSettings();
}

}  // namespace corvane::rig
