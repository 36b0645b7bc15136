// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Which desktop backend to use, decided from what start-up found out. Pure
// logic, so that every case can be tested without a desktop.
//
// X11 wherever the browser is an X11 window, also under XWayland. The portal
// backend in a Wayland session where no browser window of X11's is found
// (the browser runs as a native Wayland window): the user then shares the
// browser window in the desktop's dialog. When neither can work, the reason
// says why for both.

#include <string>

namespace corvane {

enum class DesktopBackend { kNone, kX11, kPortal };

// What start-up knows. The portal is only tried when chosen: its failure is
// a fact for a second decision.
struct BackendFacts {
  bool waylandSession = false;    // WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland
  bool x11Usable = false;         // an X server with XTEST was reached
  std::string x11Error;           // why not, when not
  bool x11BrowserWindow = false;  // a browser window is among the X11 windows
  bool sessionBus = false;        // DBUS_SESSION_BUS_ADDRESS is set
  bool portalFailed = false;      // the portal was tried and failed
  std::string portalError;        // why
  // A forced choice ("x11", "portal"; "" or anything else: automatic), for
  // tests and for users whose browser starts after the program.
  std::string forced;
};

struct BackendDecision {
  DesktopBackend backend = DesktopBackend::kNone;
  // Why this backend (one sentence, for the log), or why none can work (for
  // the user).
  std::string reason;
};

BackendDecision ChooseBackend(const BackendFacts& facts);

}  // namespace corvane
