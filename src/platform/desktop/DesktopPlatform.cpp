// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/desktop/DesktopPlatform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/portal/PortalPlatform.h"
#include "platform/portal/RestoreToken.h"
#include "platform/x11/X11Platform.h"

namespace corvane {

namespace {

// Called at start-up, before any other thread runs.
const char* Env(const char* name) {
  return std::getenv(name);  // NOLINT(concurrency-mt-unsafe)
}

// An empty variable counts as unset, e.g. WAYLAND_DISPLAY="" does not mark a Wayland session.
bool Set(const char* value) {
  return value != nullptr && *value != '\0';
}

// Called only once a backend is in use: at once for X11, and for the portal only after it has
// opened.
void Log(const DesktopPlatformChoice& choice) {
  std::fprintf(stderr, "corvane: desktop backend: %s\n", choice.reason.c_str());
}

// For X11 the kept X11 backend moves into platform; the portal leaves platform null and sets
// portalPending; with no backend only error changes, so reason keeps its earlier value.
void Apply(DesktopPlatformChoice& choice, const BackendDecision& decision) {
  choice.backend = decision.backend;
  choice.portalPending = decision.backend == DesktopBackend::kPortal;
  if (decision.backend == DesktopBackend::kX11) {
    choice.platform = std::move(choice.x11);
    choice.reason = decision.reason;
    choice.error.clear();
    Log(choice);
  } else if (decision.backend == DesktopBackend::kPortal) {
    choice.reason = decision.reason;
    choice.error.clear();
  } else {
    choice.error = decision.reason;
  }
}

}  // namespace

DesktopPlatformChoice ChooseDesktopPlatform(const std::optional<std::string>& display,
                                            bool waylandSession) {
  DesktopPlatformChoice choice;
  // An unset and an empty DISPLAY are both treated as missing; the message depends only on whether
  // the session is Wayland.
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
  // Connect fills error when it returns null, and that text becomes the choice's error.
  choice.platform = X11Platform::Connect(*display, &error);
  if (!choice.platform) choice.error = error;
  choice.backend = choice.platform ? DesktopBackend::kX11 : DesktopBackend::kNone;
  return choice;
}

DesktopPlatformChoice ChooseDesktopPlatform(const BrowserWindowTest& isBrowser) {
  const char* display = Env("DISPLAY");
  const char* type = Env("XDG_SESSION_TYPE");
  const char* runtime = Env("XDG_RUNTIME_DIR");
  const char* forced = Env("CORVANE_BACKEND");
  BackendFacts facts;
  facts.waylandSession =
      Set(Env("WAYLAND_DISPLAY")) || (type != nullptr && std::string_view(type) == "wayland");
  // The bus address, or the user bus's usual socket.
  facts.sessionBus = Set(Env("DBUS_SESSION_BUS_ADDRESS")) ||
                     (Set(runtime) && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0);
  // An unset CORVANE_BACKEND becomes "", which ChooseBackend treats as automatic.
  facts.forced = forced != nullptr ? forced : "";

  DesktopPlatformChoice x11 =
      ChooseDesktopPlatform(display != nullptr ? std::optional<std::string>(display) : std::nullopt,
                            facts.waylandSession);
  facts.x11Usable = x11.platform != nullptr;
  facts.x11Error = x11.error;
  // The browser scan runs only in a Wayland session, because outside one X11 is chosen without it.
  if (x11.platform && facts.waylandSession && isBrowser) {
    // Installs this X11 backend for the scan so that isBrowser, which tests windows of the
    // installed backend, sees it; the previous backend is restored when the scope ends.
    const PlatformScope scope(*x11.platform);
    for (WindowId w : x11.platform->TopLevelWindows()) {
      if (isBrowser(w)) {
        facts.x11BrowserWindow = true;
        break;
      }
    }
  }
  DesktopPlatformChoice choice;
  // The X11 backend is kept even when the portal wins, so a later portal failure can still fall
  // back to it.
  choice.x11 = std::move(x11.platform);
  choice.facts = facts;
  Apply(choice, ChooseBackend(facts));
  return choice;
}

bool OpenPendingPortal(DesktopPlatformChoice& choice, const std::string& settingsFile) {
  // Without a pending portal this only reports whether a backend exists, so a second call is
  // harmless.
  if (!choice.portalPending) return choice.platform != nullptr;
  // Cleared before opening so that a failed attempt is not retried.
  choice.portalPending = false;
  PortalOptions options;
  options.tokenPath = RestoreTokenPathBeside(settingsFile);
  std::string error;
  choice.platform = PortalPlatform::Open(options, &error);
  if (choice.platform) {
    // The portal is in use, so the fallback X11 connection is dropped.
    choice.x11.reset();
    Log(choice);
    return true;
  }
  choice.facts.portalFailed = true;
  choice.facts.portalError = error;
  // The re-decision sees portalFailed: a forced portal now yields no backend with the portal's
  // error, and otherwise X11 is taken when usable.
  Apply(choice, ChooseBackend(choice.facts));
  return choice.platform != nullptr;
}

}  // namespace corvane
