// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Window capture of the X11 backend on a real X server: a window's own
// pixels where another window covers it and beyond the screen's edge, the
// way each capture was made, the order of the fallbacks, windows that cannot
// be read, 32-bit windows, and a compositing manager that leaves the root
// window without a picture.
#include <gtest/gtest.h>
#include <xcb/composite.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/x11/X11Platform.h"
#include "platform/x11/X11TestSupport.h"

namespace corvane {
namespace {

using namespace xsession;
using Method = X11Platform::CaptureMethod;

Bitmap Pattern(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      b.Set(x, y, random() & 0xFFFFFF);
  }
  return b;
}

class X11CaptureTest : public X11Test {
 protected:
  // Where the client's own pixels lie in the capture of window w: the
  // client's corner in window coordinates.
  ScreenPoint ClientOffset(xcb_window_t w) {
    const ScreenRect own = ToRect(client_->OwnRect(w));
    const ScreenRect outer = platform_->WindowRect(w).value_or(ScreenRect{});
    return {own.left - outer.left, own.top - outer.top};
  }
  // The part of `shot` that shows the client area of w (its size).
  Bitmap ClientPart(const Bitmap& shot, xcb_window_t w, int width, int height) {
    const ScreenPoint at = ClientOffset(w);
    return shot.Copy(at.x, at.y, width, height, kNoPixel);
  }
  // Asks to move a top-level window to (x, y) and waits until it has moved;
  // its own rectangle then. (A window manager places its frame there.)
  ScreenRect Move(xcb_window_t w, int x, int y) {
    xcb_connection_t* c = client_->Connection();
    const ScreenRect before = ToRect(client_->OwnRect(w));
    const std::uint32_t position[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    client_->Sync();
    EXPECT_TRUE(WaitFor([&] { return !(ToRect(client_->OwnRect(w)) == before); }));
    return ToRect(client_->OwnRect(w));
  }
};
INSTANTIATE_TEST_SUITE_P(Desktop, X11CaptureTest, testing::Values(false, true), DesktopName);

TEST_P(X11CaptureTest, CapturesTheWindowsOwnPixelsInWindowCoordinates) {
  ASSERT_TRUE(platform_->HasComposite());  // Xvfb offers Composite
  const xcb_window_t w = client_->Show(Spec("own").At(200, 150).Size(257, 131));
  const Bitmap picture = Pattern(257, 131, 11);
  client_->Paint(w, picture);
  for (bool shm : {true, false}) {
    platform_->SetUseSharedMemory(shm);
    const ScreenRect outer = *platform_->WindowRect(w);
    // The frame is part of the picture, as the screen shows it, once the
    // window manager has drawn it for the window's new state; the pictures
    // below are compared after that, so a late redraw cannot tell them apart.
    EXPECT_TRUE(WaitFor([&] {
      return platform_->CaptureWindow(w) ==
             platform_->CaptureScreen(outer.left, outer.top, outer.Width(), outer.Height());
    }));
    const Bitmap shot = platform_->CaptureWindow(w);
    ASSERT_FALSE(shot.IsNull());
    EXPECT_EQ(shot.Width(), outer.Width());
    EXPECT_EQ(shot.Height(), outer.Height());
    EXPECT_TRUE(ClientPart(shot, w, 257, 131) == picture) << "shared memory " << shm;
    EXPECT_EQ(platform_->LastCaptureMethod(), "composite");
    // With a margin: one more column and row, holding nothing.
    const Bitmap wider = platform_->CaptureWindow(w, 1);
    ASSERT_EQ(wider.Width(), outer.Width() + 1);
    ASSERT_EQ(wider.Height(), outer.Height() + 1);
    EXPECT_TRUE(wider.Copy(0, 0, outer.Width(), outer.Height()) == shot);
    EXPECT_TRUE(wider.Copy(outer.Width(), 0, 1, outer.Height() + 1) ==
                Bitmap(1, outer.Height() + 1, kNoPixel));
    EXPECT_TRUE(wider.Copy(0, outer.Height(), outer.Width() + 1, 1) ==
                Bitmap(outer.Width() + 1, 1, kNoPixel));
  }
}

// A window covered by another one: its own pixels where the window's
// contents are kept (Composite), what covers it where they are not.
TEST_P(X11CaptureTest, ACoveredWindowIsReadAsItselfThroughComposite) {
  struct Case {
    const char* name;
    std::vector<Method> methods;
    bool redirect;
    bool ownPixels;        // the covered part shows the window itself
    std::string expected;  // LastCaptureMethod
  };
  const Case cases[] = {
      {"composite",
       {Method::kComposite, Method::kWindow, Method::kScreen},
       true,
       true,
       "composite"},
      {"window", {Method::kWindow, Method::kScreen}, true, false, "window"},
      {"screen", {Method::kScreen}, true, false, "screen"},
      {"unredirected", {Method::kComposite, Method::kWindow}, false, false, "window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    platform_ = X11Platform::Connect(server_->Display(), &error);  // a fresh redirection state
    ASSERT_TRUE(platform_) << error;
    platform_->SetCaptureMethods(c.methods);
    platform_->SetRedirectWindows(c.redirect);
    const xcb_window_t game = client_->Show(Spec("game").At(100, 100).Size(300, 200));
    const Bitmap picture = Pattern(300, 200, 5);
    client_->Paint(game, picture);
    ASSERT_FALSE(platform_->CaptureWindow(game).IsNull());  // redirects it (first case)
    const xcb_window_t cover =
        client_->Show(Spec("cover").At(250, 200).Size(300, 200).Colour(kGreen));
    client_->Paint(cover, Bitmap(300, 200, kGreen));

    const Bitmap shot = platform_->CaptureWindow(game);
    ASSERT_FALSE(shot.IsNull());
    EXPECT_EQ(platform_->LastCaptureMethod(), c.expected);
    const Bitmap client = ClientPart(shot, game, 300, 200);
    EXPECT_EQ(client.At(10, 10), picture.At(10, 10));  // uncovered
    EXPECT_EQ(client.At(280, 180) == picture.At(280, 180), c.ownPixels);
    // Without the window's own contents, the covered part is undefined:
    // the screen shows the cover, GetImage on the window what the server
    // has (black on Xvfb).
    if (c.ownPixels) {
      EXPECT_TRUE(client == picture);
    }
    if (c.expected == "screen") {
      EXPECT_EQ(client.At(280, 180), kGreen);
    }
    client_->Destroy(cover);
    client_->Destroy(game);
  }
}

// A window reaching beyond the screen's right and bottom edges: through
// Composite the part beyond is read too; GetImage on the window and the root
// read only the part on the screen, and the rest stays kNoPixel.
TEST_P(X11CaptureTest, AWindowPartlyOffTheScreen) {
  struct Case {
    const char* name;
    std::vector<Method> methods;
    std::string expected;
  };
  const Case cases[] = {
      {"composite", {Method::kComposite}, "composite"},
      {"window", {Method::kWindow}, "window"},
      {"screen", {Method::kScreen}, "screen"},
  };
  const xcb_window_t w = client_->Show(Spec("edge").At(100, 100).Size(400, 300));
  ASSERT_FALSE(platform_->CaptureWindow(w).IsNull());  // redirected from now on
  const ScreenRect own = Move(w, XServer::kWidth - 150, XServer::kHeight - 100);
  const int onScreenW = XServer::kWidth - own.left;
  const int onScreenH = XServer::kHeight - own.top;
  ASSERT_GT(onScreenW, 0);
  ASSERT_LT(onScreenW, 300);
  ASSERT_GT(onScreenH, 0);
  ASSERT_LT(onScreenH, 250);
  const Bitmap picture = Pattern(400, 300, 9);
  client_->Paint(w, picture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_->SetCaptureMethods(c.methods);
    const Bitmap shot = platform_->CaptureWindow(w);
    ASSERT_FALSE(shot.IsNull());
    EXPECT_EQ(platform_->LastCaptureMethod(), c.expected);
    const Bitmap client = ClientPart(shot, w, 400, 300);
    EXPECT_TRUE(client.Copy(0, 0, onScreenW, onScreenH) ==
                picture.Copy(0, 0, onScreenW, onScreenH));
    if (c.expected == "composite") {
      EXPECT_TRUE(client == picture);
    } else {
      EXPECT_EQ(client.At(onScreenW, 0), kNoPixel);
      EXPECT_EQ(client.At(0, onScreenH), kNoPixel);
      EXPECT_EQ(client.At(399, 299), kNoPixel);
    }
  }
  // Beyond the left and top edges.
  platform_->SetCaptureMethods({Method::kComposite, Method::kWindow, Method::kScreen});
  const ScreenRect moved = Move(w, -100, -50);
  ASSERT_LT(moved.left, 0);
  ASSERT_LT(moved.top, 0);
  client_->Paint(w, picture);
  const Bitmap shot = platform_->CaptureWindow(w);
  EXPECT_EQ(platform_->LastCaptureMethod(), "composite");
  EXPECT_TRUE(ClientPart(shot, w, 400, 300) == picture);
}

// Windows that cannot be read give a null bitmap and "failed", never a
// black picture: closed, hidden, minimised, or unreadable in every allowed
// way.
TEST_P(X11CaptureTest, WindowsThatCannotBeReadFail) {
  const xcb_window_t gone = client_->Show(Spec("gone").At(10, 10).Size(200, 100));
  client_->Destroy(gone);
  EXPECT_TRUE(platform_->CaptureWindow(gone).IsNull());
  EXPECT_EQ(platform_->LastCaptureMethod(), "failed");
  EXPECT_TRUE(platform_->CaptureWindow(kNoWindow).IsNull());
  EXPECT_TRUE(platform_->CaptureWindow(WindowId{0x1234567890}).IsNull());

  const xcb_window_t hidden = client_->Show(Spec("hidden").At(10, 10).Size(200, 100));
  ASSERT_FALSE(platform_->CaptureWindow(hidden).IsNull());
  client_->Unmap(hidden);
  EXPECT_TRUE(platform_->CaptureWindow(hidden).IsNull());
  EXPECT_EQ(platform_->LastCaptureMethod(), "failed");

  if (WindowManager()) {
    const xcb_window_t minimised = client_->Show(Spec("min").At(10, 10).Size(200, 100));
    client_->Iconify(minimised);
    ASSERT_TRUE(WaitFor([&] { return platform_->IsMinimized(minimised); }));
    EXPECT_TRUE(platform_->CaptureWindow(minimised).IsNull());
  }

  // Composite only, without redirecting: nothing redirects the window.
  platform_->SetCaptureMethods({Method::kComposite});
  platform_->SetRedirectWindows(false);
  const xcb_window_t plain = client_->Show(Spec("plain").At(10, 10).Size(200, 100));
  EXPECT_TRUE(platform_->CaptureWindow(plain).IsNull());
  EXPECT_EQ(platform_->LastCaptureMethod(), "failed");

  // A child window is read out of its top-level window.
  platform_->SetCaptureMethods({Method::kComposite, Method::kWindow, Method::kScreen});
  const xcb_window_t child = client_->CreateChild(plain, "child", 20, 10, 40, 30, kBlue);
  const Bitmap shot = platform_->CaptureWindow(child);
  ASSERT_FALSE(shot.IsNull());
  EXPECT_TRUE(shot == Bitmap(40, 30, kBlue));
  // The desktop window is the screen.
  EXPECT_EQ(platform_->CaptureWindow(platform_->DesktopWindow()).Width(), XServer::kWidth);
  EXPECT_EQ(platform_->LastCaptureMethod(), "screen");
}

// A window that is destroyed while captures run: each capture is either the
// window's picture or a failure.
TEST_P(X11CaptureTest, AWindowVanishingDuringCapturesFailsWithoutHarm) {
  for (int round = 0; round < 20; ++round) {
    const xcb_window_t w = client_->Show(Spec("brief").At(30, 30).Size(300, 200).Colour(kRed));
    client_->Paint(w, Bitmap(300, 200, kRed));
    xcb_destroy_window(client_->Connection(), w);
    xcb_flush(client_->Connection());
    for (int i = 0; i < 3; ++i) {
      const bool read = !platform_->CaptureWindow(w).IsNull();
      EXPECT_EQ(platform_->LastCaptureMethod() != "failed", read);
    }
    client_->Sync();
    EXPECT_TRUE(platform_->CaptureWindow(w).IsNull());
  }
}

// A 32-bit window (the ARGB visual that translucent windows use under a
// compositing manager) is read as its colours, the alpha byte dropped.
TEST_P(X11CaptureTest, AThirtyTwoBitWindowIsReadAsItsColours) {
  xcb_connection_t* c = client_->Connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_visualid_t argb = 0;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && argb == 0;
       xcb_depth_next(&d)) {
    if (d.data->depth != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) argb = v.data->visual_id;
    }
  }
  ASSERT_NE(argb, 0u) << "no 32-bit visual";
  const xcb_colormap_t colormap = xcb_generate_id(c);
  xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, client_->Root(), argb);
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t values[] = {0xFF000000u, 0, colormap};
  xcb_create_window(c, 32, w, client_->Root(), 300, 200, 120, 90, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    argb, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
  ASSERT_TRUE(client_->MapAndWait(w));
  Bitmap picture = Pattern(120, 90, 4);
  Bitmap withAlpha = picture;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 120; ++x)
      withAlpha.Set(x, y, picture.At(x, y) | 0xFF000000u);
  }
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, w, 0, nullptr);
  for (int y = 0; y < 90; ++y) {
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, gc, 120, 1, 0, static_cast<std::int16_t>(y), 0,
                  32, 120 * 4, reinterpret_cast<const std::uint8_t*>(withAlpha.Row(y)));
  }
  xcb_free_gc(c, gc);
  client_->Sync();
  for (const auto& methods :
       {std::vector<Method>{Method::kComposite}, std::vector<Method>{Method::kWindow}}) {
    platform_->SetCaptureMethods(methods);
    const Bitmap shot = platform_->CaptureWindow(w);
    ASSERT_FALSE(shot.IsNull());
    EXPECT_TRUE(ClientPart(shot, w, 120, 90) == picture) << platform_->LastCaptureMethod();
  }
  xcb_destroy_window(c, w);
  xcb_free_colormap(c, colormap);
  client_->Sync();
}

// A compositing manager redirects every top-level window and paints the
// screen itself; one that paints nothing (as rootless Xwayland's root shows
// nothing) leaves the root without the windows' pictures. The windows' own
// pictures are still read, pixel-exact, through the compositor's pixmaps.
TEST(X11CaptureCompositorTest, UnderACompositingManagerTheWindowsOwnPixmapIsRead) {
  std::string error;
  auto server = XServer::Start({.windowManager = false, .extra = {}}, &error);
  ASSERT_TRUE(server) << error;
  TestClient compositor(server->Display());
  xcb_connection_t* c = compositor.Connection();
  xcb_composite_query_version_reply_t* version =
      xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr);
  ASSERT_NE(version, nullptr);
  std::free(version);
  xcb_generic_error_t* failed =
      xcb_request_check(c, xcb_composite_redirect_subwindows_checked(
                               c, compositor.Root(), XCB_COMPOSITE_REDIRECT_MANUAL));
  ASSERT_EQ(failed, nullptr);

  TestClient client(server->Display());
  const xcb_window_t w = client.Show(Spec("game").At(50, 40).Size(320, 240));
  const Bitmap picture = Pattern(320, 240, 8);
  client.Paint(w, picture);
  auto platform = X11Platform::Connect(server->Display(), &error);
  ASSERT_TRUE(platform) << error;
  platform->SetRedirectWindows(false);  // the compositor has done it
  const Bitmap shot = platform->CaptureWindow(w);
  EXPECT_TRUE(shot == picture);
  EXPECT_EQ(platform->LastCaptureMethod(), "composite");
  // The screen does not show the window: nothing paints it there.
  EXPECT_FALSE(platform->CaptureScreen(50, 40, 320, 240) == picture);
}

// Without Composite, the window itself is read with GetImage.
TEST(X11CaptureCompositorTest, WithoutCompositeTheWindowItselfIsRead) {
  std::string error;
  auto server =
      XServer::Start({.windowManager = false, .extra = {"-extension", "Composite"}}, &error);
  ASSERT_TRUE(server) << error;
  auto platform = X11Platform::Connect(server->Display(), &error);
  ASSERT_TRUE(platform) << error;
  EXPECT_FALSE(platform->HasComposite());
  TestClient client(server->Display());
  const xcb_window_t w = client.Show(Spec("game").At(50, 40).Size(320, 240));
  const Bitmap picture = Pattern(320, 240, 2);
  client.Paint(w, picture);
  EXPECT_TRUE(platform->CaptureWindow(w) == picture);
  EXPECT_EQ(platform->LastCaptureMethod(), "window");
}

}  // namespace
}  // namespace corvane
