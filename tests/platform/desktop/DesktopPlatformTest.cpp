// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The start-up choice of the desktop backend: what it says without an X
// display, and what it makes of real X servers with and without XTEST.
#include "platform/desktop/DesktopPlatform.h"

#include <gtest/gtest.h>

#include "xsession/XServer.h"

namespace corvane {
namespace {

using xsession::XServer;

TEST(DesktopPlatformTest, SaysWhatIsNeededWithoutAnXDisplay) {
  DesktopPlatformChoice wayland = ChooseDesktopPlatform(std::nullopt, true);
  EXPECT_FALSE(wayland.platform);
  EXPECT_NE(wayland.error.find("XWayland"), std::string::npos) << wayland.error;
  DesktopPlatformChoice none = ChooseDesktopPlatform(std::nullopt, false);
  EXPECT_FALSE(none.platform);
  EXPECT_NE(none.error.find("X11 session"), std::string::npos) << none.error;
  DesktopPlatformChoice unreachable = ChooseDesktopPlatform(":987654", false);
  EXPECT_FALSE(unreachable.platform);
  EXPECT_NE(unreachable.error.find("Cannot connect"), std::string::npos) << unreachable.error;
}

TEST(DesktopPlatformTest, ChoosesX11WhenTheServerHasXTest) {
  std::string error;
  auto server = XServer::Start({}, &error);
  ASSERT_TRUE(server) << error;
  DesktopPlatformChoice choice = ChooseDesktopPlatform(server->Display(), false);
  EXPECT_TRUE(choice.platform) << choice.error;
}

TEST(DesktopPlatformTest, RefusesAServerWithoutXTest) {
  std::string error;
  auto server = XServer::Start({.extra = {"-extension", "XTEST"}}, &error);
  ASSERT_TRUE(server) << error;
  DesktopPlatformChoice choice = ChooseDesktopPlatform(server->Display(), false);
  EXPECT_FALSE(choice.platform);
  EXPECT_NE(choice.error.find("XTEST"), std::string::npos) << choice.error;
  EXPECT_NE(choice.error.find("XWayland"), std::string::npos) << choice.error;
}

}  // namespace
}  // namespace corvane
