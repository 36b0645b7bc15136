// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The action list: what the engine answers for one ScreenState and what move
// execution performs.

#include <cstdint>
#include <vector>

namespace corvane {

// The engine's answer: codes consumed in order. 0 to 14 click the prompt at
// that ScreenState position, MoveCode plays the shot in HintPoints, an empty
// list means nothing to do yet.
using ActionList = std::vector<std::int32_t>;
constexpr std::int32_t MoveCode = 18;

}  // namespace corvane
