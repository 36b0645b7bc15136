// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The stand-in's table, with the player's puck ready, in a plain X window
// titled like the game's browser window: a still picture (kept by the server
// as the window's background) that Corvane finds, reads and shoots at again
// and again, without a browser.

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "standin/Game.h"
#include "xsession/TestClient.h"

namespace corvane::testing {

class FakeGameWindow {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 640;

  // `puckReady` false: no puck waits in the launch zone, so AutoPlay has
  // nothing to shoot and leaves the mouse alone.
  explicit FakeGameWindow(xsession::TestClient& client, bool puckReady = true, int left = 20,
                          int top = 60)
      : client_(client) {
    standin::Options options;
    options.start = standin::ScreenKind::kTable;
    options.randomPrompts = false;
    options.opponent = false;
    options.level = 0;
    options.seed = 11;
    standin::Game game(options);
    if (puckReady) game.MakeReady();
    Bitmap page(kWidth, kHeight);
    page.FillRect(0, 0, kWidth, kHeight, MakePixel(245, 245, 245));
    page.Blit(game.Render(), 160, 110);

    window_ = client_.Create(xsession::Spec("Shuffle Bump - Pogo.com Games - Chromium")
                                 .At(left, top)
                                 .Size(kWidth, kHeight));
    xcb_connection_t* c = client_.Connection();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_create_pixmap(c, screen->root_depth, pixmap, window_, kWidth, kHeight);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const int band = std::max(1, 16384 / kWidth);
    for (int y = 0; y < kHeight; y += band) {
      const int rows = std::min(band, kHeight - y);
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, kWidth,
                    static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0,
                    screen->root_depth, static_cast<std::uint32_t>(kWidth * rows * 4),
                    reinterpret_cast<const std::uint8_t*>(page.Row(y)));
    }
    xcb_free_gc(c, gc);
    xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_pixmap(c, pixmap);
    client_.MapAndWait(window_);
    xcb_clear_area(c, 0, window_, 0, 0, 0, 0);
    client_.Sync();
  }
  ~FakeGameWindow() { client_.Destroy(window_); }
  FakeGameWindow(const FakeGameWindow&) = delete;
  FakeGameWindow& operator=(const FakeGameWindow&) = delete;

  xcb_window_t Window() const { return window_; }

 private:
  xsession::TestClient& client_;
  xcb_window_t window_ = 0;
};

// The pointer as the server has it: position and core button mask.
struct PointerState {
  int x = 0;
  int y = 0;
  std::uint16_t mask = 0;
  bool Button1() const { return (mask & XCB_BUTTON_MASK_1) != 0; }
};
inline PointerState QueryPointer(xcb_connection_t* c) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
  PointerState state;
  if (reply != nullptr) {
    state = {reply->root_x, reply->root_y, reply->mask};
    std::free(reply);
  }
  return state;
}

}  // namespace corvane::testing
