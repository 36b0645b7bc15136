// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The start-up choice of the desktop backend: the one place that knows
// which backends exist. The program calls it before its GUI starts and
// installs what it returns; nothing else names a backend.
//
// The rules (BackendChoice.h): X11 where the browser is an X11 window (also
// under XWayland), the desktop portal in a Wayland session where none is.
// The portal backend talks D-Bus through the GUI's event loop, so it opens
// only after the GUI's application object exists (OpenPendingPortal).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/desktop/BackendChoice.h"

namespace corvane {

// The start-up choice of the desktop backend.
struct DesktopPlatformChoice {
  std::unique_ptr<Platform> platform;  // null when none can be used (yet)
  std::string error;                   // why not, for the user
  DesktopBackend backend = DesktopBackend::kNone;
  std::string reason;  // why this backend
  // The portal was chosen and waits for OpenPendingPortal.
  bool portalPending = false;
  // What the decision was made from, and the X11 backend kept for a second
  // decision when the portal fails.
  BackendFacts facts;
  std::unique_ptr<Platform> x11;
};

// Whether a window (of the installed backend) is a browser's.
using BrowserWindowTest = std::function<bool(WindowId)>;

// The choice for the running program's environment (DISPLAY,
// WAYLAND_DISPLAY, XDG_SESSION_TYPE, DBUS_SESSION_BUS_ADDRESS, and
// CORVANE_BACKEND=x11|portal to force one). `isBrowser` tells whether an X11
// window is a browser's.
DesktopPlatformChoice ChooseDesktopPlatform(const BrowserWindowTest& isBrowser);

// Opens the portal backend of a choice with portalPending, once a
// QCoreApplication exists; the restore token is kept beside `settingsFile`.
// When the portal fails, decides again (X11 when it is usable). False with
// choice.error set when no backend is left.
bool OpenPendingPortal(DesktopPlatformChoice& choice, const std::string& settingsFile);

// The X11 backend alone: created when an X display is named (DISPLAY) and
// its server offers XTEST. Otherwise says what is needed: an X11 session, or
// XWayland with the browser running under it. `display` is DISPLAY (nullopt
// when unset), `waylandSession` whether WAYLAND_DISPLAY is set.
DesktopPlatformChoice ChooseDesktopPlatform(const std::optional<std::string>& display,
                                            bool waylandSession);

}  // namespace corvane
