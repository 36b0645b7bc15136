// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// standin-server without a browser: what it answers over HTTP on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "standin/server/StandinServer.h"

namespace corvane::standin {
namespace {

TEST(StandinServerTest, OnlyLoopbackPeersAreServed) {
  const std::pair<const char*, bool> cases[] = {
      {"127.0.0.1", true},        {"127.1.2.3", true}, {"::1", true},
      {"::ffff:127.0.0.1", true}, {"10.0.0.1", false}, {"192.168.1.127", false},
      {"::ffff:10.0.0.1", false}, {"fe80::1", false},  {"", false},
      {"1127.0.0.1", false}};
  for (const auto& [address, loopback] : cases)
    EXPECT_EQ(IsLoopbackAddress(address), loopback) << address;
}

// Each test gets its own server on port 0, so the system picks a free port and Start returns it.
// Random prompts and the opponent are off, so the picture changes only through the test's own
// controls.
class ServedGame : public ::testing::Test {
 protected:
  ServedGame() {
    Options options;
    options.start = ScreenKind::kTable;
    options.randomPrompts = false;
    options.opponent = false;
    server_ = std::make_unique<StandinServer>(options);
    port_ = server_->Start(0);
  }
  // A new client for every call, each aimed at the fixture's port.
  httplib::Client Client() const { return httplib::Client("127.0.0.1", port_); }

  std::unique_ptr<StandinServer> server_;
  int port_ = -1;
};

// The served frame is the game's own picture in the look the server was
// given, pixel for pixel.
TEST(StandinServerTest, FramesShowTheGameInItsLook) {
  std::vector<std::string> frames;
  // Every look gets its own server and its own expected picture from a Game built with the same
  // options.
  for (Look look : kAllLooks) {
    SCOPED_TRACE(LookName(look));
    Options options;
    options.start = ScreenKind::kTable;
    options.randomPrompts = false;
    options.opponent = false;
    options.look = look;
    StandinServer server(options);
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    // An empty have= asks for the full frame, whatever version the server holds.
    auto frame = httplib::Client("127.0.0.1", port).Get("/frame?have=");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->status, 200);
    const Bitmap expected = Game(options).Render();
    // Four bytes per pixel, in row-major order; only the first three bytes of each pixel are
    // compared here, and alpha is checked in another test.
    ASSERT_EQ(frame->body.size(), static_cast<std::size_t>(kGameWidth) * kGameHeight * 4);
    std::size_t differing = 0;
    for (int y = 0; y < kGameHeight; ++y)
      for (int x = 0; x < kGameWidth; ++x) {
        // The offset of pixel (x, y) is (y * kGameWidth + x) * 4, so for x = 2, y = 1 the pixel
        // starts at byte (kGameWidth + 2) * 4.
        const std::size_t i = (static_cast<std::size_t>(y) * kGameWidth + x) * 4;
        const Pixel p = MakePixel(static_cast<unsigned char>(frame->body[i]),
                                  static_cast<unsigned char>(frame->body[i + 1]),
                                  static_cast<unsigned char>(frame->body[i + 2]));
        differing += p != expected.At(x, y) ? 1 : 0;
      }
    EXPECT_EQ(differing, 0u);
    frames.push_back(frame->body);
  }
  // The first two looks must give different bodies, so a server that ignored its look would fail
  // here even if every single comparison above passed.
  EXPECT_NE(frames[0], frames[1]);
}

TEST_F(ServedGame, ThePageAndThePromptPagesCarryTheirTitles) {
  ASSERT_GT(port_, 0);
  auto page = Client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("<title>Shuffle Bump - Pogo.com Games</title>"), std::string::npos);
  // Prompt pages are chosen by the numeric kind in the query.
  auto prompt = Client().Get("/prompt?kind=3");
  ASSERT_TRUE(prompt);
  EXPECT_NE(prompt->body.find("<title>Extend Turn Time</title>"), std::string::npos);
  // A kind with no page, or one that is not a number, gets 404 rather than 400.
  EXPECT_EQ(Client().Get("/prompt?kind=5")->status, 404);
  EXPECT_EQ(Client().Get("/prompt?kind=x")->status, 404);
}

TEST_F(ServedGame, FramesAreRawRgbaAndRepeatOnlyWhenChanged) {
  auto first = Client().Get("/frame?have=");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  EXPECT_EQ(first->get_header_value("X-Width"), std::to_string(kGameWidth));
  EXPECT_EQ(first->get_header_value("X-Height"), std::to_string(kGameHeight));
  ASSERT_EQ(first->body.size(), static_cast<std::size_t>(kGameWidth) * kGameHeight * 4);
  // Alpha is every fourth byte, starting at index 3.
  for (std::size_t i = 3; i < first->body.size(); i += 4)
    ASSERT_EQ(static_cast<unsigned char>(first->body[i]), 255);  // opaque
  // The scripted table stands still: the same version is not sent again.
  const std::string version = first->get_header_value("X-Version");
  // Sending back the version just received gets 204 and an empty body while the picture stays the
  // same.
  auto again = Client().Get(("/frame?have=" + version).c_str());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 204);
  EXPECT_TRUE(again->body.empty());
  // A change of the picture gives a new version.
  ASSERT_EQ(Client().Post("/control?do=ready", "", "text/plain")->status, 200);
  auto changed = Client().Get(("/frame?have=" + version).c_str());
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_NE(changed->get_header_value("X-Version"), version);
}

TEST_F(ServedGame, PromptsOpenAnswerAndCloseThroughTheEndpoints) {
  // Opening prompt kind 1 makes X-Prompts list it as kind:width:height, using the sizes from its
  // layout.
  ASSERT_EQ(Client().Post("/control?do=prompt&kind=1", "", "text/plain")->status, 200);
  auto frame = Client().Get("/frame?have=");
  ASSERT_TRUE(frame);
  const PromptLayout& layout = LayoutOf(PromptKind::kJoiningPlayer);
  EXPECT_EQ(frame->get_header_value("X-Prompts"),
            "1:" + std::to_string(layout.width) + ":" + std::to_string(layout.height));
  auto prompt = Client().Get("/prompt-frame?kind=1&have=");
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->status, 200);
  EXPECT_EQ(prompt->body.size(), static_cast<std::size_t>(layout.width) * layout.height * 4);
  // Prompt frames are served only for prompts that are open.
  EXPECT_EQ(Client().Get("/prompt-frame?kind=2&have=")->status, 404);  // not open

  // A click inside a button answers the prompt.
  const Rect face = layout.buttons.front().face;
  // A pd line and then a pu line at the centre of the first button's face, in prompt coordinates.
  const Point c = face.Center();
  const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
  ASSERT_EQ(Client().Post("/input", "pd 1 " + at + "\npu 1 " + at, "text/plain")->status, 200);
  // An empty prompts list in /truth shows the prompt was answered, and after that its frame is
  // 404.
  const auto truth = nlohmann::json::parse(Client().Get("/truth")->body);
  EXPECT_TRUE(truth["prompts"].empty());
  EXPECT_EQ(Client().Get("/prompt-frame?kind=1&have=")->status, 404);
}

TEST_F(ServedGame, ControlsOutOfRangeAreRefused) {
  // An unknown screen, a negative kind, an unknown form, an unknown do, and an empty query each
  // get 400.
  for (const char* query : {"do=goto&screen=9", "do=prompt&kind=-1", "do=end&form=3", "do=fly", ""})
    EXPECT_EQ(Client().Post((std::string("/control?") + query).c_str(), "", "text/plain")->status,
              400)
        << query;
}

TEST_F(ServedGame, TruthIsInGamePictureCoordinates) {
  ASSERT_EQ(Client().Post("/control?do=ready", "", "text/plain")->status, 200);
  const auto truth = nlohmann::json::parse(Client().Get("/truth")->body);
  // After ready these values pin the truth document: layoutKind 3, a 19-character state with 'X'
  // at index 16, 30 cell values, and a picture whose left edge is kPictureLeft and whose width is
  // the game width.
  EXPECT_EQ(truth["layoutKind"].get<int>(), 3);
  EXPECT_EQ(truth["state"].get<std::string>().size(), 19u);
  EXPECT_EQ(truth["state"].get<std::string>()[16], 'X');
  EXPECT_EQ(truth["cellValues"].size(), 30u);
  EXPECT_EQ(truth["picture"]["left"].get<int>(), StandinServer::kPictureLeft);
  EXPECT_EQ(truth["picture"]["width"].get<int>(), kGameWidth);
  EXPECT_FALSE(truth["readyPuck"].is_null());
}

}  // namespace
}  // namespace corvane::standin
