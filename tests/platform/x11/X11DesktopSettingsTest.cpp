// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The desktop's scaling as the X server tells it: the Xft.dpi resource in the
// root window's RESOURCE_MANAGER property, as desktops at 200 % set it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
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
    // Writes through the test client's own connection, not the platform's, so each expectation
    // below checks that the platform sees a change made by another client.
    xcb_connection_t* c = client_->Connection();
    if (text == nullptr) {
      xcb_delete_property(c, client_->Root(), XCB_ATOM_RESOURCE_MANAGER);
    } else {
      // Copied into a std::string so that its size gives the byte count: the property is stored as
      // 8-bit STRING data of exactly that length, with no terminating zero.
      const std::string s(text);
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, client_->Root(), XCB_ATOM_RESOURCE_MANAGER,
                          XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(s.size()), s.data());
    }
    // Called so that the change has reached the server before the platform is asked about it.
    client_->Sync();
  }
  void TearDown() override {
    // The servers are shared by every test in the process, so the property is deleted to let later
    // tests start without resources. The check skips this when SetUp failed before the client was
    // made.
    if (client_) SetResources(nullptr);
  }
};
// Runs every test twice: false uses the server without a window manager and true the one with
// openbox. DesktopName gives the two runs their names.
INSTANTIATE_TEST_SUITE_P(Desktop, X11DesktopSettingsTest, testing::Values(false, true),
                         DesktopName);

TEST_P(X11DesktopSettingsTest, ReadsXftDpiFromTheRootWindow) {
  SetResources(nullptr);
  // With no RESOURCE_MANAGER property at all, the answer is 0.
  EXPECT_EQ(platform_->DesktopScalingDpi(), 0);
  // Other resources before and after the setting are passed over, and tab separators are accepted.
  SetResources("Xcursor.size:\t48\nXft.dpi:\t192\nXft.antialias:\t1\n");
  EXPECT_EQ(platform_->DesktopScalingDpi(), 192);
  SetResources("Xft.dpi: 96\n");
  EXPECT_EQ(platform_->DesktopScalingDpi(), 96);
  SetResources(nullptr);
  EXPECT_EQ(platform_->DesktopScalingDpi(), 0);
}

// Checks the text parser on its own, with no server involved.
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
  // From the table: values round to the nearest integer, so 144.4 and 143.6 both give 144. A later
  // Xft.dpi replaces an earlier one. Only the exact name counts, not Xft.dpix or a *dpi wildcard.
  // Spaces around the name, colon and value and a trailing CR are ignored, and a last line without
  // a newline is still read. Non-numeric, negative and empty values give 0.
  for (const auto& c : cases) {
    // Labels any failure with the input text, so a failing row can be found.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(XftDpiFromResources(c.text), c.dpi);
  }
}

// The test's own environment, changed on the test's thread only (no other
// thread of the test reads it meanwhile).
std::optional<std::string> GetEnv(const char* name) {
  // std::getenv returns null when the variable is unset. That becomes nullopt, so an unset
  // variable can be told apart from one set to empty, which the "" WAYLAND_DISPLAY case needs.
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe)
  return value ? std::optional<std::string>(value) : std::nullopt;
}
// nullopt unsets the variable rather than setting it to empty. The 1 passed to setenv overwrites
// any existing value.
void SetEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  } else {
    unsetenv(name);  // NOLINT(concurrency-mt-unsafe)
  }
}

TEST_P(X11DesktopSettingsTest, TheSessionTypeComesFromTheEnvironment) {
  // Saved so that the test's changes to the process environment are undone at the end, with an
  // unset variable restored as unset. Only EXPECT checks follow, so the restore always runs.
  const auto savedType = GetEnv("XDG_SESSION_TYPE");
  const auto savedWayland = GetEnv("WAYLAND_DISPLAY");
  const struct {
    const char* type;
    const char* wayland;
    bool isWayland;
  } cases[] = {
      {"x11", nullptr, false},    {nullptr, nullptr, false}, {"wayland", nullptr, true},
      {"x11", "wayland-0", true}, {"x11", "", false},
  };
  // A non-empty WAYLAND_DISPLAY means Wayland even when XDG_SESSION_TYPE says x11, but an empty
  // one does not count. With neither variable set, the answer is X11.
  for (const auto& c : cases) {
    SetEnv("XDG_SESSION_TYPE", c.type ? std::optional<std::string>(c.type) : std::nullopt);
    SetEnv("WAYLAND_DISPLAY", c.wayland ? std::optional<std::string>(c.wayland) : std::nullopt);
    EXPECT_EQ(platform_->IsWaylandSession(), c.isWayland)
        << (c.type ? c.type : "-") << " " << (c.wayland ? c.wayland : "-");
  }
  SetEnv("XDG_SESSION_TYPE", savedType);
  SetEnv("WAYLAND_DISPLAY", savedWayland);
}

}  // namespace
}  // namespace corvane
