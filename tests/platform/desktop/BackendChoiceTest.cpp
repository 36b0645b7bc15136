// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Which desktop backend start-up takes, from what it found out.
#include "platform/desktop/BackendChoice.h"

#include <gtest/gtest.h>

#include "platform/desktop/DesktopPlatform.h"

namespace corvane {
namespace {

BackendFacts X11Session() {
  BackendFacts f;
  f.x11Usable = true;
  f.sessionBus = true;
  return f;
}

BackendFacts WaylandSession() {
  BackendFacts f;
  f.waylandSession = true;
  f.x11Usable = true;  // XWayland
  f.sessionBus = true;
  return f;
}

template <class F>
BackendFacts With(BackendFacts f, F change) {
  change(f);
  return f;
}

TEST(BackendChoice, EachSituationGetsItsBackend) {
  struct Case {
    const char* name;
    BackendFacts facts;
    DesktopBackend expected;
    const char* reasonHas;
  };
  const Case cases[] = {
      {"X11 session", X11Session(), DesktopBackend::kX11, "X11 session"},
      {"X11 session, browser seen", With(X11Session(), [](auto& f) { f.x11BrowserWindow = true; }),
       DesktopBackend::kX11, "X11 window"},
      {"Wayland, browser under XWayland",
       With(WaylandSession(), [](auto& f) { f.x11BrowserWindow = true; }), DesktopBackend::kX11,
       "X11 window"},
      {"Wayland, native browser", WaylandSession(), DesktopBackend::kPortal, "portal"},
      {"Wayland without XWayland",
       With(WaylandSession(),
            [](auto& f) {
              f.x11Usable = false;
              f.x11Error = "DISPLAY is not set";
            }),
       DesktopBackend::kPortal, "portal"},
      {"Wayland, portal failed, XWayland there",
       With(WaylandSession(),
            [](auto& f) {
              f.portalFailed = true;
              f.portalError = "cancelled";
            }),
       DesktopBackend::kX11, "portal"},
      {"Wayland, portal failed, no XWayland",
       With(WaylandSession(),
            [](auto& f) {
              f.x11Usable = false;
              f.x11Error = "Cannot connect to :0.";
              f.portalFailed = true;
              f.portalError = "Sharing was cancelled";
            }),
       DesktopBackend::kNone, "Sharing was cancelled"},
      {"Wayland, no session bus, no XWayland",
       With(WaylandSession(),
            [](auto& f) {
              f.x11Usable = false;
              f.sessionBus = false;
            }),
       DesktopBackend::kNone, "D-Bus"},
      {"Wayland, no session bus, XWayland there",
       With(WaylandSession(), [](auto& f) { f.sessionBus = false; }), DesktopBackend::kX11, ""},
      {"nothing at all",
       With(X11Session(),
            [](auto& f) {
              f.x11Usable = false;
              f.x11Error = "Corvane needs an X11 session";
            }),
       DesktopBackend::kNone, "X11 session"},
      {"X11 forced in a Wayland session", With(WaylandSession(), [](auto& f) { f.forced = "x11"; }),
       DesktopBackend::kX11, "asked"},
      {"X11 forced, none there",
       With(WaylandSession(),
            [](auto& f) {
              f.forced = "x11";
              f.x11Usable = false;
              f.x11Error = "no X";
            }),
       DesktopBackend::kNone, "no X"},
      {"portal forced beside an X11 browser",
       With(WaylandSession(),
            [](auto& f) {
              f.forced = "portal";
              f.x11BrowserWindow = true;
            }),
       DesktopBackend::kPortal, "asked"},
      {"portal forced in an X11 session", With(X11Session(), [](auto& f) { f.forced = "portal"; }),
       DesktopBackend::kNone, "no Wayland session"},
      {"portal forced and failed",
       With(WaylandSession(),
            [](auto& f) {
              f.forced = "portal";
              f.portalFailed = true;
              f.portalError = "no dialog";
            }),
       DesktopBackend::kNone, "no dialog"},
      {"unknown forcing is automatic", With(WaylandSession(), [](auto& f) { f.forced = "xyz"; }),
       DesktopBackend::kPortal, "portal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BackendDecision d = ChooseBackend(c.facts);
    EXPECT_EQ(d.backend, c.expected);
    EXPECT_NE(d.reason.find(c.reasonHas), std::string::npos) << d.reason;
    EXPECT_FALSE(d.reason.empty());
  }
}

// A portal that cannot be opened (here: no application object for its
// D-Bus calls) leads to a second decision, which names the portal's failure.
TEST(BackendChoice, APortalThatFailsIsDecidedAgain) {
  DesktopPlatformChoice choice;
  choice.portalPending = true;
  choice.backend = DesktopBackend::kPortal;
  choice.facts = With(WaylandSession(), [](auto& f) {
    f.x11Usable = false;
    f.x11Error = "DISPLAY is not set";
  });
  EXPECT_FALSE(OpenPendingPortal(choice, "/nonexistent/Tessaro.ini"));
  EXPECT_FALSE(choice.platform);
  EXPECT_FALSE(choice.portalPending);
  EXPECT_EQ(choice.backend, DesktopBackend::kNone);
  EXPECT_TRUE(choice.facts.portalFailed);
  EXPECT_NE(choice.error.find("window system"), std::string::npos) << choice.error;
  EXPECT_NE(choice.error.find("DISPLAY is not set"), std::string::npos) << choice.error;
}

}  // namespace
}  // namespace corvane
