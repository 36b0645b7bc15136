// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The record of one virtual window (internal to the virtual desktop).

#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "platform/virtual/VirtualDesktop.h"

namespace corvane {

struct VirtualDesktop::Window {
  WindowId id = kNoWindow;
  WindowId parent = kNoWindow;  // kNoWindow for a top-level window
  std::vector<WindowId> children;
  std::string text;
  std::string className;
  WindowType type = WindowType::kNormal;
  ScreenRect rect;  // top-level: screen coordinates; child: relative to parent
  bool visible = true;
  bool minimized = false;
  bool topmost = false;
  Pixel background = 0xFFFFFF;
  VirtualWindowClient* client = nullptr;
  // Repainted by the client before each composition, hence mutable.
  mutable Bitmap surface;

  bool IsTopLevel() const { return parent == kNoWindow; }
  bool IsShowing() const { return visible && !minimized; }
};

}  // namespace corvane
