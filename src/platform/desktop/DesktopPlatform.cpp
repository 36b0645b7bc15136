// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/desktop/DesktopPlatform.h"

#include <cstdlib>

#include "platform/x11/X11Platform.h"

namespace corvane {

DesktopPlatformChoice ChooseDesktopPlatform(const std::optional<std::string>& display,
                                            bool waylandSession) {
  DesktopPlatformChoice choice;
  if (!display || display->empty()) {
    choice.error = waylandSession
                       ? "Corvane needs X11, and this Wayland session offers no X display "
                         "(DISPLAY is not set). Enable XWayland and run the browser under "
                         "XWayland, or log in to an X11 session."
                       : "Corvane needs an X11 session: DISPLAY is not set. Start Corvane in "
                         "an X11 session (or under XWayland, with the browser running under "
                         "XWayland too).";
    return choice;
  }
  std::string error;
  choice.platform = X11Platform::Connect(*display, &error);
  if (!choice.platform) choice.error = error;
  return choice;
}

DesktopPlatformChoice ChooseDesktopPlatform() {
  // Called at start-up, before any other thread runs.
  const char* display = std::getenv("DISPLAY");          // NOLINT(concurrency-mt-unsafe)
  const char* wayland = std::getenv("WAYLAND_DISPLAY");  // NOLINT(concurrency-mt-unsafe)
  return ChooseDesktopPlatform(
      display != nullptr ? std::optional<std::string>(display) : std::nullopt,
      wayland != nullptr && *wayland != '\0');
}

}  // namespace corvane
