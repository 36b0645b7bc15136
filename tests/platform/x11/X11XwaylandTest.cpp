// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The X11 backend under rootless Xwayland (weston's headless backend with
// its pixman renderer, as the default GNOME and KDE sessions run X11
// programs): the root window holds no picture (reading it fails or gives
// black), while a window of an X11 client is read pixel-exact from its own
// contents.
// Needs the weston and xwayland packages; label xwayland.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "platform/x11/X11Platform.h"
#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using namespace xsession;

// weston with Xwayland in a runtime directory of its own; stopped (with
// Xwayland) when the object goes.
class Weston {
 public:
  Weston() {
    char name[] = "/tmp/corvane-weston-XXXXXX";
    if (mkdtemp(name) == nullptr) return;
    dir_ = name;
    const std::string log = dir_ + "/weston.log";
    pid_ =
        SpawnProcess({"env", "XDG_RUNTIME_DIR=" + dir_, "weston", "--backend=headless-backend.so",
                      "--use-pixman", "--xwayland", "--socket=corvane-test", "--width=1280",
                      "--height=1024", "--idle-time=0", "--log=" + log},
                     "", -1, true);
    // Xwayland's display number, once weston listens on it.
    const std::regex listening("xserver listening on display (:[0-9]+)");
    WaitFor(
        [&] {
          std::ifstream in(log);
          std::stringstream text;
          text << in.rdbuf();
          const std::string all = text.str();
          std::smatch m;
          if (std::regex_search(all, m, listening)) display_ = m[1];
          return !display_.empty();
        },
        10s);
  }
  ~Weston() {
    StopProcess(pid_, true);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string dir_;
  std::string display_;
};

TEST(X11XwaylandTest, AWindowIsReadFromItsOwnContentsWhereTheRootHasNone) {
  Weston weston;
  ASSERT_FALSE(weston.Display().empty()) << "weston did not start Xwayland";
  TestClient client(weston.Display());  // Xwayland starts for the first client
  ASSERT_TRUE(client.Ok());
  std::string error;
  auto platform = X11Platform::Connect(weston.Display(), &error);
  ASSERT_TRUE(platform) << error;

  const xcb_window_t w = client.Show(Spec("Shuffle Bump - Chromium").At(40, 30).Size(320, 240));
  Bitmap picture(320, 240);
  std::mt19937 random(6);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x)
      picture.Set(x, y, random() & 0xFFFFFF);
  }
  client.Paint(w, picture);

  // The client's pixels in the capture: weston draws a frame around them.
  const ScreenRect r = platform->WindowRect(w).value_or(ScreenRect{});
  const TestClient::Rect own = client.OwnRect(w);
  const auto clientPart = [&](const Bitmap& shot) {
    return shot.Copy(own.left - r.left, own.top - r.top, 320, 240, kNoPixel);
  };
  // The root window has no picture of the window: an error or black.
  const Bitmap root = platform->CaptureScreen(r.left, r.top, r.Width(), r.Height());
  EXPECT_TRUE(root.IsNull() || root == Bitmap(r.Width(), r.Height(), 0));

  const Bitmap shot = platform->CaptureWindow(w);
  ASSERT_FALSE(shot.IsNull());
  EXPECT_EQ(shot.Width(), r.Width());
  EXPECT_TRUE(clientPart(shot) == picture);
  EXPECT_EQ(platform->LastCaptureMethod(), "composite");

  // Without Composite, GetImage on the window works too.
  platform->SetCaptureMethods({X11Platform::CaptureMethod::kWindow});
  EXPECT_TRUE(clientPart(platform->CaptureWindow(w)) == picture);
  EXPECT_EQ(platform->LastCaptureMethod(), "window");
  // The root read, forced, never shows the window: an Xwayland that names
  // itself (the XWAYLAND extension, from Xwayland 23.1) is never read so;
  // an older one gives black.
  platform->SetCaptureMethods({X11Platform::CaptureMethod::kScreen});
  const Bitmap forced = platform->CaptureWindow(w);
  EXPECT_TRUE(forced.IsNull() || clientPart(forced) == Bitmap(320, 240, 0));
}

}  // namespace
}  // namespace corvane
