// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The two numbers of the game-over screen, read with the digit recogniser
// from the regions that the last second-form game-over find located.
#include "screen/GameScreen.h"

namespace corvane {
namespace {
constexpr std::int32_t kDigitFont = 2001;
constexpr ColorRef kDigitInk = MakeColorRef(39, 33, 33);
constexpr ColorRef kDigitBackground = MakeColorRef(255, 255, 255);
constexpr int kDigitTolerance = 25;
}  // namespace

int GameScreen::ReadNumber(const Rect& region) {
  recog_.Init(target_, kDigitFont);
  const std::string text =
      recog_.ReadText(region.left, region.top, region.right, region.bottom, kDigitInk,
                      kDigitBackground, false, kDigitTolerance, 1, true);
  return TextRecog::ToNumber(text);
}

int GameScreen::ReadScore() {
  return ReadNumber(StatRegions.score);
}

int GameScreen::ReadTokensWon() {
  return ReadNumber(StatRegions.tokensWon);
}

}  // namespace corvane
