// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Settings with every value different from its default, so that a load or
// a dialog must set each one of them.

#include "settings/Settings.h"

namespace corvane::testing {

inline SettingsValues UnusualSettings() {
  SettingsValues v;
  v.PlaySpeed = 3;
  v.AlwaysHint = false;
  v.MinimizeToTray = true;
  v.AlwaysOnTop = false;
  v.AlwaysPlayAgain = false;
  v.PlayTime = 6;
  v.PlaySoundOnStart2 = true;
  v.SoundFile = "sounds\\start up.wav";
  v.outoftime = false;
  v.JoiningPlayer = false;
  v.MissingPlayer = false;
  return v;
}

}  // namespace corvane::testing
