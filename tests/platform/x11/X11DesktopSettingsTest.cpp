// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The desktop's scaling as the X server tells it: the Xft.dpi resource in the
// root window's RESOURCE_MANAGER property, as desktops at 200 % set it.
#include <gtest/gtest.h>

#include <string>

#include "platform/x11/X11Platform.h"
#include "platform/x11/X11TestSupport.h"

namespace corvane {
namespace {

using namespace xsession;

class X11DesktopSettingsTest : public X11Test {
 protected:
  // Sets the root's resource database text as xrdb would; nullptr deletes it.
  void SetResources(const char* text) {
    xcb_connection_t* c = client_->Connection();
    if (text == nullptr) {
      xcb_delete_property(c, client_->Root(), XCB_ATOM_RESOURCE_MANAGER);
    } else {
      const std::string s(text);
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, client_->Root(), XCB_ATOM_RESOURCE_MANAGER,
                          XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(s.size()), s.data());
    }
    client_->Sync();
  }
  void TearDown() override {
    if (client_) SetResources(nullptr);
  }
};
INSTANTIATE_TEST_SUITE_P(Desktop, X11DesktopSettingsTest, testing::Values(false, true),
                         DesktopName);

TEST_P(X11DesktopSettingsTest, ReadsXftDpiFromTheRootWindow) {
  SetResources(nullptr);
  EXPECT_EQ(platform_->DesktopScalingDpi(), 0);
  SetResources("Xcursor.size:\t48\nXft.dpi:\t192\nXft.antialias:\t1\n");
  EXPECT_EQ(platform_->DesktopScalingDpi(), 192);
  SetResources("Xft.dpi: 96\n");
  EXPECT_EQ(platform_->DesktopScalingDpi(), 96);
  SetResources(nullptr);
  EXPECT_EQ(platform_->DesktopScalingDpi(), 0);
}

TEST(XftDpiFromResources, ReadsTheLastUsableSetting) {
  const struct {
    const char* text;
    int dpi;
  } cases[] = {
      {"", 0},
      {"Xft.dpi:\t192\n", 192},
      {"Xft.dpi:192", 192},
      {"  Xft.dpi :  120  \r\n", 120},
      {"Xft.dpi:\t144.4\n", 144},
      {"Xft.dpi:\t143.6\n", 144},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},
      {"Xft.dpix:\t192\n", 0},
      {"*dpi:\t192\n", 0},
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpi:\t-5\n", 0},
      {"Xft.dpi:\n", 0},
      {"Xft.hinting:\t1\nXft.dpi:\t168\nXcursor.theme:\tAdwaita", 168},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(XftDpiFromResources(c.text), c.dpi);
  }
}

TEST_P(X11DesktopSettingsTest, TheSessionTypeComesFromTheEnvironment) {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedType = type ? type : "";
  const std::string savedWayland = wayland ? wayland : "";
  unsetenv("WAYLAND_DISPLAY");
  setenv("XDG_SESSION_TYPE", "x11", 1);
  EXPECT_FALSE(platform_->IsWaylandSession());
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  EXPECT_TRUE(platform_->IsWaylandSession());
  setenv("XDG_SESSION_TYPE", "x11", 1);
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  EXPECT_TRUE(platform_->IsWaylandSession());
  if (type) {
    setenv("XDG_SESSION_TYPE", savedType.c_str(), 1);
  } else {
    unsetenv("XDG_SESSION_TYPE");
  }
  if (wayland) {
    setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
  } else {
    unsetenv("WAYLAND_DISPLAY");
  }
}

}  // namespace
}  // namespace corvane
