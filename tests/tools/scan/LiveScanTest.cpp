// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-scan --live against the stand-in in a real Chromium on a private X
// server: the game window it finds and reads, how it captured it, and why it
// cannot read the game when a window lies on it or it hangs off the screen.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/CxImage.h"
#include "resources/Resources.h"
#include "stage/ChromiumDesktop.h"
#include "tools/scan/ScanProgram.h"
#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"
#include "xsession/XServer.h"

namespace corvane {
namespace {

// A fresh folder, removed with what it holds.
class PackFolder {
 public:
  // mkdtemp replaces the XXXXXX in the buffer in place with a unique name and creates the folder;
  // if it fails, path_ stays empty.
  PackFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "corvane-pack-XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~PackFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Copies are deleted so that two objects never remove the same folder.
  PackFolder(const PackFolder&) = delete;
  PackFolder& operator=(const PackFolder&) = delete;
  std::string Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

using browsertest::ChromiumDesktop;
using nlohmann::json;
using namespace std::chrono_literals;

// Every test shares the one ChromiumDesktop instance, so SetUp puts the game back to a known state
// before each test.
class LiveScanTest : public ::testing::Test {
 protected:
  // desktop_ is declared before scope_, so it is bound first and scope_ can be built from its
  // Platform(); swapping the two declarations would build scope_ from an unbound reference.
  LiveScanTest() : desktop_(ChromiumDesktop::Instance()), scope_(desktop_.Platform()) {}

  // The game is started and made ready, and its window is brought to the front. SetUp then waits
  // until the page's picture is visible, so a test never scans a half-drawn page.
  void SetUp() override {
    ASSERT_TRUE(desktop_.Control("do=newgame"));
    ASSERT_TRUE(desktop_.Control("do=ready"));
    ThePlatform().SetForegroundWindow(desktop_.GameWindow());
    ASSERT_TRUE(PictureAt().has_value()) << "the page does not show the game picture";
  }

  json Truth() const { return json::parse(desktop_.Get("/truth").body); }

  // Polls for up to 5 s, capturing the game window's rectangle and searching it for the frame. The
  // point found is in the capture's coordinates, which start at the window's top-left. value()
  // throws if the window has no rectangle.
  std::optional<ScreenPoint> PictureAt() const {
    std::optional<ScreenPoint> found;
    xsession::WaitFor(
        [&] {
          const ScreenRect r = ThePlatform().WindowRect(desktop_.GameWindow()).value();
          found = browsertest::FindPicture(
              ThePlatform().CaptureScreen(r.left, r.top, r.Width(), r.Height()), desktop_.Frame());
          return found.has_value();
        },
        5000ms);
    return found;
  }

  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
  // void. On failure a discarded json comes back, and the callers' checks on its fields fail.
  json Live() {
    const ScanRun run = RunScanProgram({"--live", "--display", desktop_.Display()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const json r = run.Report();
    EXPECT_FALSE(r.is_discarded()) << run.output;
    return r;
  }

  // Moves the browser's window (its client window; the window manager moves
  // the frame).
  void MoveBrowser(int x, int y) {
    xsession::TestClient client(desktop_.Display());
    // The values must follow the order of the mask bits: X first, then Y.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(client.Connection(), static_cast<xcb_window_t>(desktop_.GameWindow()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    client.Sync();
    // The 40 and 60 pixel margins allow for the gap between the client window and the frame the
    // window manager moves. WaitFor's result is ignored, so a window that never arrives is only
    // noticed by the test's own checks.
    xsession::WaitFor(
        [&] {
          const auto r = ThePlatform().WindowRect(desktop_.GameWindow());
          return r && std::abs(r->left - x) < 40 && std::abs(r->top - y) < 60;
        },
        3000ms);
  }

  ChromiumDesktop& desktop_;
  PlatformScope scope_;
};

TEST_F(LiveScanTest, ReadsTheGameWindowAsTheGroundTruthAndSaysHowItCapturedIt) {
  const std::optional<ScreenPoint> picture = PictureAt();
  ASSERT_TRUE(picture.has_value());
  const json r = Live();
  const json truth = Truth();
  ASSERT_TRUE(r["located"].get<bool>()) << r.dump();
  EXPECT_EQ(r["layoutKind"], truth["layoutKind"]);
  // The truth's origin is inside the page's picture, so the picture's offset is added to it. For
  // example, origin (10, 20) with the picture at (100, 150) gives (110, 170).
  EXPECT_EQ(r["gameOrigin"], json({truth["origin"][0].get<int>() + picture->x,
                                   truth["origin"][1].get<int>() + picture->y}));
  EXPECT_EQ(r["screenState"], truth["state"]);
  EXPECT_FALSE(r["table"]["spots"].empty());

  const json& capture = r["capture"];
  char id[32];
  // The window id becomes lowercase hex with 0x; 4194307 becomes "0x400003". 32 bytes hold 0x, 16
  // digits and the terminator.
  std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(desktop_.GameWindow()));
  EXPECT_EQ(capture["window"], id);
  EXPECT_EQ(capture["class"], ThePlatform().ClassName(desktop_.GameWindow()));
  EXPECT_EQ(capture["title"], ThePlatform().WindowText(desktop_.GameWindow()));
  EXPECT_EQ(capture["display"], desktop_.Display());
  EXPECT_FALSE(capture["method"].get<std::string>().empty());
  // gtest evaluates the streamed message only on failure, so r["problem"] is read only when the
  // key exists.
  EXPECT_FALSE(r.contains("problem")) << r["problem"].dump();
}

// With a pack that holds every embedded picture (the same pixels, loaded
// from files), the game reads as before and the pack's pictures the scan
// found are listed: the anchor of the layout among them.
TEST_F(LiveScanTest, ThePicturesOfAPackThatMatchedAreListed) {
  // A baseline with the embedded pictures: no pack folder and nothing listed as matched.
  const json plain = Live();
  ASSERT_TRUE(plain["located"].get<bool>()) << plain.dump();
  EXPECT_EQ(plain["templates"]["folder"], "embedded");
  EXPECT_TRUE(plain["templates"]["matched"].empty());

  PackFolder pack;
  std::vector<int> ids;
  // Each resource is written as <id>.bmp so the pack replaces every id. ids keeps ResourceIds'
  // order, which replacedIds is compared against.
  for (const int id : ResourceIds()) {
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(ResourceBitmap(id)));
    ASSERT_TRUE(image.Save(pack.File(std::to_string(id) + ".bmp").c_str(), CXIMAGE_TYPE_BMP));
    ids.push_back(id);
  }
  const ScanRun run =
      RunScanProgram({"--live", "--display", desktop_.Display(), "--templates", pack.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const json r = run.Report();
  ASSERT_FALSE(r.is_discarded()) << run.output;
  EXPECT_EQ(r["located"], plain["located"]);
  EXPECT_EQ(r["layoutKind"], plain["layoutKind"]);
  EXPECT_EQ(r["gameOrigin"], plain["gameOrigin"]);
  EXPECT_EQ(r["screenState"], plain["screenState"]);
  const json& t = r["templates"];
  EXPECT_EQ(t["folder"], pack.Path());
  EXPECT_EQ(t["replacedIds"], json(ids));
  EXPECT_TRUE(t["problems"].empty()) << t["problems"].dump();
  ASSERT_FALSE(t["matched"].empty());
  // Every matched id must be one of the pack's ids.
  for (const json& id : t["matched"])
    EXPECT_NE(std::find(ids.begin(), ids.end(), id.get<int>()), ids.end()) << id;
  // The table's anchor (layout kind 3) or the ready puck shows the table.
  if (r["layoutKind"] == 3) {
    EXPECT_NE(std::find(t["matched"].begin(), t["matched"].end(), json(157)), t["matched"].end())
        << t["matched"].dump();
  }
}

TEST_F(LiveScanTest, AWindowInFrontOfTheBrowserIsTheReason) {
  xsession::TestClient client(desktop_.Display());
  const ScreenRect b = ThePlatform().WindowRect(desktop_.GameWindow()).value();
  // The cover is inset 20 pixels on each side and 40 at top and bottom, so it lies over the middle
  // of the game.
  const xcb_window_t cover = client.Show(xsession::Spec("Notes - Editor")
                                             .Class("gedit")
                                             .At(b.left + 20, b.top + 40)
                                             .Size(b.Width() - 40, b.Height() - 80)
                                             .Colour(0x808080));
  ASSERT_NE(cover, XCB_NONE);
  const json r = Live();
  // The cover is destroyed before the checks, so a failed expectation never leaves it over the
  // next test.
  client.Destroy(cover);
  EXPECT_FALSE(r["located"].get<bool>());
  EXPECT_EQ(r["problem"]["name"], "covered") << r.dump();
  EXPECT_EQ(r["problem"]["text"], "a window covers the game");
}

TEST_F(LiveScanTest, ABrowserHalfOffTheScreenIsTheReason) {
  const ScreenRect before = ThePlatform().WindowRect(desktop_.GameWindow()).value();
  // The left edge goes to the screen width less half the window width. With a 1280 screen and an
  // 800 window it lands at 880, so half the window hangs off the right.
  MoveBrowser(ThePlatform().ScreenWidth() - before.Width() / 2, before.top);
  const json r = Live();
  // The window is moved back before the checks, so later tests find the browser on screen even if
  // this one fails.
  MoveBrowser(before.left, before.top);
  EXPECT_EQ(r["problem"]["name"], "off-screen") << r.dump();
  EXPECT_EQ(r["problem"]["text"], "the game is partly off-screen");
}

}  // namespace
}  // namespace corvane
