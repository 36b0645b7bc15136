// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// StandinServer: the stand-in game served to a real browser over HTTP on the
// loopback interface.
//
// The page ("/") shows the game picture in a canvas, pixel for pixel, and
// forwards the pointer's press, moves and release; each open prompt of the
// game gets a pop-up window of its own ("/prompt?kind=N") titled like the
// prompt. The game runs on the server and advances with a steady clock at 60
// frames a second.
//
// Endpoints (all answered only to loopback peers):
//   GET  /                     the game page
//   GET  /prompt?kind=N        a prompt's pop-up page
//   GET  /frame?have=V         the game picture as raw RGBA rows (headers
//                              X-Width, X-Height, X-Version, X-Prompts);
//                              204 when the picture's version is still V
//   GET  /prompt-frame?kind=N&have=V   the same for a prompt window; 404
//                              when the prompt is closed
//   POST /input                pointer events, one per line:
//                              "d x y", "m x y", "u x y" (game picture) or
//                              "pd kind x y", "pu kind x y" (prompt window)
//   GET  /truth                the game's ground truth as JSON, game-picture
//                              coordinates, plus where the page puts the
//                              picture
//   POST /control?do=...       scripting for tests: goto&screen=N, newgame,
//                              ready, prompt&kind=N, close&kind=N, end&form=N
//                              (GameOverForm, at once), endas&form=N (EndForm,
//                              at once), endform&form=N (EndForm of the later
//                              ends; -1 for the game's own)

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "standin/Game.h"

namespace httplib {
class Server;
}

namespace corvane::standin {

class StandinServer {
 public:
  // Where the page puts the game picture, CSS pixels from the top-left
  // corner of the page (1 CSS pixel = 1 screen pixel at 100 % zoom).
  static constexpr int kPictureLeft = 40;
  static constexpr int kPictureTop = 60;
  static constexpr const char* kPageTitle = "Shuffle Bump - Pogo.com Games";

  explicit StandinServer(const Options& options);
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // Binds 127.0.0.1:port (0: a free port) and starts serving and the game
  // clock on threads of their own. The bound port, or -1 on failure.
  int Start(int port);
  // Stops serving and the clock; waits for their threads.
  void Stop();

  // The ground truth as JSON (also served at /truth).
  std::string TruthJson();

  // For a native front end in the same process (standin-window): the game
  // picture and the open prompts, oldest first; a prompt window's picture
  // (empty when that prompt is closed); pointer events in the /input format.
  void Picture(Bitmap& out, std::vector<PromptKind>& prompts);
  Bitmap PromptPicture(PromptKind kind);
  void Input(const std::string& body);

 private:
  void Register();
  void RunClock();
  std::string Control(const std::string& what, int a);

  std::mutex mutex_;  // guards game_
  Game game_;
  std::unique_ptr<httplib::Server> http_;
  std::thread serving_;
  std::thread clock_;
  std::atomic<bool> running_{false};
};

// True for a peer address on the loopback interface (127.0.0.0/8, ::1, and
// IPv4-mapped 127.x).
bool IsLoopbackAddress(const std::string& address);

}  // namespace corvane::standin
