// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The game's prompt windows: separate top-level windows with a title and one
// or two buttons. Coordinates are those of the window's outer rectangle.

#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "standin/Geometry.h"
#include "standin/Look.h"

namespace corvane::standin {

enum class PromptKind {
  kPlayAgain,
  kJoiningPlayer,
  kWaitingForPlayer,
  kExtendTurnTime,
  kMissingPlayer
};
constexpr PromptKind kAllPrompts[] = {PromptKind::kPlayAgain, PromptKind::kJoiningPlayer,
                                      PromptKind::kWaitingForPlayer, PromptKind::kExtendTurnTime,
                                      PromptKind::kMissingPlayer};

struct PromptButton {
  int position = 0;    // screen-state position the button answers
  int templateId = 0;  // its label template
  std::string text;
  Rect face;   // the button; a click inside it answers
  Rect label;  // where the label template is cut
};

struct PromptLayout {
  PromptKind kind;
  std::string title;
  std::string message;
  int width = 0;
  int height = 0;
  std::vector<PromptButton> buttons;
};

const PromptLayout& LayoutOf(PromptKind kind);
const char* TitleOf(PromptKind kind);
// Draws the whole window (frame and title bar included). `pressed` is the
// position of a button held down, or -1.
Bitmap RenderPromptWindow(PromptKind kind, int pressed = -1, Look look = Look::kStandard);

}  // namespace corvane::standin
