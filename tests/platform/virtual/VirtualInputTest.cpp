// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Cursor, button and key routing of the virtual desktop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/virtual/VirtualDesktop.h"

namespace corvane {
namespace {

// Records what its window receives.
class RecordingClient : public VirtualWindowClient {
 public:
  void Paint(Bitmap&) override {}
  // Events are kept in delivery order, so the tests below check them by index.
  void OnMouse(WindowId, const VirtualMouseEvent& e) override { mouse.push_back(e); }
  void OnKey(WindowId, const VirtualKeyEvent& e) override { keys.push_back(e); }
  std::vector<VirtualMouseEvent> mouse;
  std::vector<VirtualKeyEvent> keys;
};

using MouseKind = VirtualMouseEvent::Kind;

// The desktop is 800x600 with two overlapping windows. "other" is added later, so it stacks above
// "game" where both cover x 350 to 400.
class VirtualInputTest : public ::testing::Test {
 protected:
  VirtualInputTest() : desk(800, 600) {
    game = desk.AddWindow("game", "Test", {100, 100, 400, 400}, &gameClient);
    other = desk.AddWindow("other", "Test", {350, 100, 700, 400}, &otherClient);
  }

  VirtualDesktop desk;
  RecordingClient gameClient, otherClient;
  WindowId game, other;
};

// game receives five events: the move to (150,200), the press, two moves and the release. While
// the left button is held, moves over other or over the bare desktop still go to game in its
// coordinates: 500 - 100 = 400 and 20 - 100 = -80. Only the move after the release goes to the
// window under the cursor. Activation events are filtered out of the target list.
TEST_F(VirtualInputTest, DragStaysWithTheWindowThatGotThePress) {
  desk.MoveCursor({150, 200});
  desk.ButtonDown(MouseButton::kLeft);
  EXPECT_EQ(desk.ForegroundWindow(), game);  // the press activated it
  EXPECT_TRUE(desk.IsButtonHeld(MouseButton::kLeft));
  desk.MoveCursor({500, 250});  // over the other window
  desk.MoveCursor({20, 30});    // over the bare desktop
  desk.ButtonUp(MouseButton::kLeft);
  EXPECT_FALSE(desk.IsButtonHeld(MouseButton::kLeft));
  desk.MoveCursor({500, 250});  // after the release: the window under the cursor

  ASSERT_EQ(gameClient.mouse.size(), 5u);
  EXPECT_EQ(gameClient.mouse[1].kind, MouseKind::kDown);
  EXPECT_TRUE(gameClient.mouse[1].primary);
  EXPECT_EQ(gameClient.mouse[1].x, 50);  // window coordinates
  EXPECT_EQ(gameClient.mouse[1].y, 100);
  EXPECT_EQ(gameClient.mouse[2].x, 400);
  EXPECT_EQ(gameClient.mouse[3].x, -80);
  EXPECT_EQ(gameClient.mouse[3].screen, (ScreenPoint{20, 30}));
  EXPECT_EQ(gameClient.mouse[4].kind, MouseKind::kUp);
  ASSERT_EQ(otherClient.mouse.size(), 1u);
  EXPECT_EQ(otherClient.mouse[0].kind, MouseKind::kMove);

  std::vector<WindowId> targets;
  for (const DesktopEvent& e : desk.Events()) {
    if (e.kind != DesktopEvent::Kind::kActivate) targets.push_back(e.window);
  }
  EXPECT_EQ(targets, (std::vector<WindowId>{game, game, game, game, game, other}));
}

// game receives the move, right down, right up, left down and left up, in that order. With the
// buttons swapped, the right-button events carry primary true and the left-button events false.
TEST_F(VirtualInputTest, SwappedButtonsReachWindowsAsPrimary) {
  desk.SetButtonsSwapped(true);
  EXPECT_TRUE(desk.ButtonsSwapped());
  desk.MoveCursor({200, 200});
  desk.ButtonDown(MouseButton::kRight);
  desk.ButtonUp(MouseButton::kRight);
  desk.ButtonDown(MouseButton::kLeft);
  desk.ButtonUp(MouseButton::kLeft);
  ASSERT_EQ(gameClient.mouse.size(), 5u);
  EXPECT_TRUE(gameClient.mouse[1].primary);
  EXPECT_TRUE(gameClient.mouse[2].primary);
  EXPECT_FALSE(gameClient.mouse[3].primary);
}

// (-10, 5000) clamps to (0, 599), since the last row is height - 1. No window covers that point,
// so the move event names kNoWindow.
TEST_F(VirtualInputTest, CursorIsClampedToTheScreen) {
  desk.MoveCursor({-10, 5000});
  EXPECT_EQ(desk.CursorPos(), (ScreenPoint{0, 599}));
  EXPECT_EQ(desk.Events().back().window, kNoWindow);
}

// Keys go to the foreground window whatever the cursor is over. other gets all four events in
// press order, and game gets none.
TEST_F(VirtualInputTest, KeysGoToTheForegroundWindow) {
  desk.SetForegroundWindow(other);
  desk.KeyDown(Key::kControl);
  desk.KeyDown(Key::kDigit0);
  EXPECT_TRUE(desk.IsKeyHeld(Key::kControl));
  desk.KeyUp(Key::kDigit0);
  desk.KeyUp(Key::kControl);
  EXPECT_FALSE(desk.IsKeyHeld(Key::kControl));
  EXPECT_TRUE(gameClient.keys.empty());
  ASSERT_EQ(otherClient.keys.size(), 4u);
  EXPECT_EQ(otherClient.keys[1].key, Key::kDigit0);
  EXPECT_TRUE(otherClient.keys[1].down);
  EXPECT_FALSE(otherClient.keys[3].down);
  EXPECT_EQ(desk.Events().back().kind, DesktopEvent::Kind::kKeyUp);
  EXPECT_EQ(desk.Events().back().window, other);
}

// A client that closes its own window when clicked, as a prompt does.
class ClosingClient : public VirtualWindowClient {
 public:
  // The client keeps a reference, so the desktop must outlive any event it delivers here.
  explicit ClosingClient(VirtualDesktop& desk) : desk_(desk) {}
  void Paint(Bitmap&) override {}
  void OnMouse(WindowId self, const VirtualMouseEvent& e) override {
    // The window is destroyed from inside its own mouse handler, while the desktop is still
    // delivering the event.
    if (e.kind == MouseKind::kUp) desk_.DestroyWindow(self);
  }

 private:
  VirtualDesktop& desk_;
};

// The prompt, added last, lies on top at (200,200), and its release closes it. It must then not be
// the foreground. The next move must reach game, so no press or hover target stays bound to the
// destroyed window.
TEST_F(VirtualInputTest, WindowMayCloseItselfFromAClick) {
  ClosingClient closing(desk);
  const WindowId prompt = desk.AddWindow("Play Again?", "Prompt", {150, 150, 250, 250}, &closing);
  desk.MoveCursor({200, 200});
  desk.ButtonDown(MouseButton::kLeft);
  desk.ButtonUp(MouseButton::kLeft);
  EXPECT_FALSE(desk.IsWindow(prompt));
  EXPECT_NE(desk.ForegroundWindow(), prompt);
  desk.MoveCursor({201, 201});  // now over the game again
  EXPECT_EQ(gameClient.mouse.back().kind, MouseKind::kMove);
}

}  // namespace
}  // namespace corvane
