// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The start-up choice of the desktop backend: the one place that knows
// which backends exist. The program calls it before its GUI starts and
// installs what it returns; nothing else names a backend.

#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace corvane {

// The start-up choice of the desktop backend.
struct DesktopPlatformChoice {
  std::unique_ptr<Platform> platform;  // null when none can be used
  std::string error;                   // why not, for the user
};

// Creates the X11 backend when an X display is named (DISPLAY) and its
// server offers XTEST. Otherwise says what is needed: an X11 session, or
// XWayland with the browser running under it.
DesktopPlatformChoice ChooseDesktopPlatform();
// The same with the environment given: `display` is DISPLAY (nullopt when
// unset), `waylandSession` whether WAYLAND_DISPLAY is set.
DesktopPlatformChoice ChooseDesktopPlatform(const std::optional<std::string>& display,
                                            bool waylandSession);

}  // namespace corvane
