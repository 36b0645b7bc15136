// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The stand-in game on the virtual desktop: a browser-like top-level window
// that shows the game picture at an offset inside its page, and one
// top-level window per open prompt. Mouse input on these windows plays the
// game; the desktop's virtual clock animates it (60 frames a second).

#include <array>
#include <memory>
#include <thread>

#include "platform/virtual/VirtualDesktop.h"
#include "standin/Game.h"
#include "standin/Prompts.h"

namespace corvane::standin {

class StandinBrowser : public VirtualWindowClient {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 640;
  // Top-left corner of the game picture in the window's coordinates.
  static constexpr int kGameLeft = 160;
  static constexpr int kGameTop = 110;
  static constexpr const char* kTitle = "Shuffle Bump - Pogo.com Games - Mozilla Firefox";
  static constexpr const char* kClassName = "MozillaWindowClass";
  static constexpr const char* kPromptClassName = "ShuffleBumpPrompt";

  StandinBrowser(VirtualDesktop& desktop, const Options& options = {},
                 ScreenPoint topLeft = {40, 30});
  ~StandinBrowser() override;
  StandinBrowser(const StandinBrowser&) = delete;
  StandinBrowser& operator=(const StandinBrowser&) = delete;

  WindowId Window() const { return window_; }
  // The window of an open prompt, kNoWindow when it is closed.
  WindowId PromptWindow(PromptKind kind) const;
  Game& TheGame() { return game_; }
  const Game& TheGame() const { return game_; }

  // The game's ground truth in the browser window's coordinates (prompt
  // buttons stay in their own windows' coordinates, see LayoutOf).
  GroundTruth Truth() const;
  // Screen point of a point of the game picture / of a prompt window.
  ScreenPoint GameToScreen(Point p) const;
  ScreenPoint PromptToScreen(PromptKind kind, Point p) const;

  // Opens and closes prompt windows to match the game (done after every
  // input event and clock step; call it after scripting the game directly).
  void Sync();

  void Paint(Bitmap& surface) override;
  void OnMouse(WindowId self, const VirtualMouseEvent& e) override;

 private:
  class PromptClient;
  void Advance();

  VirtualDesktop& desktop_;
  Game game_;
  WindowId window_ = kNoWindow;
  int clockHook_ = 0;
  std::uint64_t startMs_ = 0;
  std::uint64_t frames_ = 0;
  std::thread::id thread_;  // the desktop's thread; the game runs only there
  std::array<std::unique_ptr<PromptClient>, 5> promptClients_;
  std::array<WindowId, 5> promptWindows_{};
  Bitmap picture_;
};

}  // namespace corvane::standin
