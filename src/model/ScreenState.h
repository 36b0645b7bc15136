// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// ScreenState: the 19 characters one scan condenses the game's screen into,
// 'X' where an item was found and '.' elsewhere, and the meaning of each
// position.

#include <string>

namespace corvane {

inline constexpr int kScreenStateLength = 19;
// Nineteen '.': nothing found.
inline const std::string kBlankScreenState(kScreenStateLength, '.');

// Positions of ScreenState. 0 to 14 are clickable prompts (the lowest is
// answered first); 16 is the ready puck; 15, 17 and 18 are never set.
enum ScreenPosition : int {
  kPosPlay = 0,
  kPosLobbyButton = 1,
  kPosResume = 2,
  kPosUseComputer = 3,
  kPosWaitFor = 4,
  kPosDontExtend = 5,
  kPosExtend = 6,
  kPosNo = 7,
  kPosYes = 8,
  kPosGreenMarker = 9,
  kPosStartGame = 10,
  kPosPlayAgain = 11,
  kPosGreenMarker2 = 12,
  kPosYellowButton = 13,
  kPosGameOver = 14,
  kPosReadyPuck = 16,
};

}  // namespace corvane
