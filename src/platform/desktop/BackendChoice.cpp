// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/desktop/BackendChoice.h"

namespace corvane {

namespace {

BackendDecision X11(const char* why) {
  return {DesktopBackend::kX11, why};
}

// The portal needs a Wayland session, a session bus and no earlier failure; once OpenPendingPortal
// records a failure, a second decision never picks it again.
bool PortalPossible(const BackendFacts& f) {
  return f.waylandSession && f.sessionBus && !f.portalFailed;
}

// Strips trailing periods and spaces so an error can sit inside a sentence that adds its own
// punctuation, e.g. "timed out. " becomes "timed out".
std::string WithoutFinalStop(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' '))
    text.pop_back();
  return text;
}

// Checks in the same order as PortalPossible, so the first missing condition is named; an empty
// portalError gets a generic text.
std::string PortalProblem(const BackendFacts& f) {
  if (!f.waylandSession) return "this is no Wayland session";
  if (!f.sessionBus) return "no D-Bus session bus is reachable (DBUS_SESSION_BUS_ADDRESS is unset)";
  return f.portalError.empty() ? "the desktop portal failed" : WithoutFinalStop(f.portalError);
}

}  // namespace

// A forced choice wins outright and never falls back. Otherwise the order is X11 with a browser
// window, X11 outside Wayland, the portal, X11 in Wayland as a fallback, then none. Example: a
// Wayland session with X11 usable, no X11 browser window and a bus picks the portal; if it then
// fails, the same facts with portalFailed pick X11.
BackendDecision ChooseBackend(const BackendFacts& f) {
  if (f.forced == "x11") {
    if (f.x11Usable) return X11("X11 was asked for.");
    return {DesktopBackend::kNone, f.x11Error};
  }
  if (f.forced == "portal") {
    if (PortalPossible(f)) return {DesktopBackend::kPortal, "The desktop portal was asked for."};
    return {DesktopBackend::kNone, "The desktop portal cannot be used: " + PortalProblem(f) + "."};
  }
  if (f.x11Usable && f.x11BrowserWindow) return X11("The browser is an X11 window.");
  if (f.x11Usable && !f.waylandSession) return X11("This is an X11 session.");
  if (PortalPossible(f)) {
    return {DesktopBackend::kPortal,
            "No browser window of X11's in this Wayland session: the browser window is shared "
            "through the desktop portal."};
  }
  // A Wayland session whose portal failed: X11 still sees XWayland windows,
  // and the status line says when the browser is not among them.
  if (f.x11Usable) return X11("The desktop portal cannot be used; X11 sees XWayland's windows.");
  // Outside Wayland the portal was never possible, so only X11's own error is relevant.
  if (!f.waylandSession) return {DesktopBackend::kNone, f.x11Error};
  std::string reason =
      "Corvane can reach neither the browser's window through the desktop portal (" +
      PortalProblem(f) + ") nor an X11 display (";
  reason += f.x11Error.empty() ? "DISPLAY is not set" : WithoutFinalStop(f.x11Error);
  reason += "). Start a browser under XWayland, or share its window when the desktop asks.";
  return {DesktopBackend::kNone, reason};
}

}  // namespace corvane
