// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// What the X11 tests share: one private X server of each kind per test
// process (without a window manager, with openbox), stopped at the end, and a
// fixture parameterised on the kind that gives each test a window-making
// client and a connected backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/X11Platform.h"
#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"
#include "xsession/XServer.h"

namespace corvane::xsession {

constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kGreen = 0x00FF00;
constexpr Pixel kBlue = 0x0000FF;

// One server of each kind per test process, stopped at the end.
class Servers : public testing::Environment {
 public:
  static XServer& Get(bool windowManager) {
    auto& server = servers_[windowManager];
    if (!server) {
      std::string error;
      server = XServer::Start({.windowManager = windowManager, .extra = {}}, &error);
      if (!server) {
        std::fprintf(stderr, "cannot start the test X server: %s\n", error.c_str());
        std::abort();
      }
    }
    return *server;
  }
  void TearDown() override { servers_.clear(); }

 private:
  static inline std::map<bool, std::unique_ptr<XServer>> servers_;
};
inline testing::Environment* const servers = testing::AddGlobalTestEnvironment(new Servers);

inline std::vector<WindowId> Only(const std::vector<WindowId>& list,
                                  const std::vector<WindowId>& ours) {
  std::vector<WindowId> out;
  for (WindowId w : list) {
    if (std::find(ours.begin(), ours.end(), w) != ours.end()) out.push_back(w);
  }
  return out;
}

inline ScreenRect ToRect(const TestClient::Rect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

class X11Test : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    server_ = &Servers::Get(GetParam());
    client_ = std::make_unique<TestClient>(server_->Display());
    ASSERT_TRUE(client_->Ok());
    std::string error;
    platform_ = X11Platform::Connect(server_->Display(), &error);
    ASSERT_TRUE(platform_) << error;
  }

  bool WindowManager() const { return GetParam(); }

  // The rectangle the platform must report for a top-level window: the
  // frame's with a window manager, the window's own without.
  ScreenRect Outer(xcb_window_t w) {
    return ToRect(WindowManager() ? client_->FrameRect(w) : client_->OwnRect(w));
  }

  XServer* server_ = nullptr;
  std::unique_ptr<TestClient> client_;
  std::unique_ptr<X11Platform> platform_;
};

inline std::string DesktopName(const testing::TestParamInfo<bool>& info) {
  return info.param ? "Openbox" : "NoWm";
}

}  // namespace corvane::xsession
