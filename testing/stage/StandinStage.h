// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// StandinStage: the stand-in game in a real browser. It starts standin-server
// on a free port of 127.0.0.1 and a browser showing its page, talks to the
// server (ground truth, scripted prompts) and stops both when destroyed, so
// that nothing it started outlives it.
//
// The browser is Chromium or Firefox ESR, each with a fresh profile in a
// temporary folder and the settings the game's pictures need (100 % zoom,
// device scale 1, sRGB, pop-ups allowed for the prompt windows, no first-run
// pages, session restore, updates or telemetry), or the user's default
// browser through xdg-open (which may hand the page to a browser that is
// already running; that one is left alone at the end).

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "platform/Platform.h"

namespace corvane::stage {

// An HTTP answer from the stand-in's server.
struct Reply {
  int status = 0;  // 0: no answer
  std::string body;
  std::string headers;  // "name: value\n" lines, names in lower case
  std::string Header(const std::string& name) const;
};

enum class Browser { kChromium, kFirefox, kDefault };

// The browser's name on command lines and in test names ("chromium",
// "firefox", "default").
const char* BrowserName(Browser browser);
// The title a browser gives the window of a page titled `pageTitle`:
// "<page> - Chromium", "<page> — Mozilla Firefox" (an em dash); the page
// title itself for the default browser, whose suffix is unknown.
std::string WindowTitle(Browser browser, const std::string& pageTitle);
// The class part of the browser windows' WM_CLASS ("Chromium",
// "firefox-esr"); empty for the default browser.
std::string WindowClass(Browser browser);

struct StageOptions {
  std::string serverPath;               // the standin-server program
  std::vector<std::string> serverArgs;  // its arguments besides --port
  Browser browser = Browser::kChromium;
  std::string display;  // DISPLAY of the browser; empty: this process's
  // The browser's window: position of its frame and size of the window
  // ("x,y" and "w,h"); empty leaves it to the browser and the window
  // manager. Firefox takes no position on its command line: WaitForGameWindow
  // moves its window there once it shows.
  std::string windowPosition;
  std::string windowSize;
};

class StandinStage {
 public:
  // Starts the server and the browser; nullptr and a reason in *error when
  // either cannot start.
  static std::unique_ptr<StandinStage> Start(const StageOptions& options, std::string* error);
  ~StandinStage();
  StandinStage(const StandinStage&) = delete;
  StandinStage& operator=(const StandinStage&) = delete;

  int Port() const { return port_; }
  // The browser's process (the leader of its process group; -1 when none)
  // and its profile folder (empty for the default browser).
  pid_t BrowserProcess() const { return browser_; }
  const std::string& ProfileFolder() const { return profile_; }
  std::string PageUrl() const;

  // The browser's window that shows the game page (its title starts with the
  // page's title), once it is shown and placed at the asked position;
  // kNoWindow after `limit`.
  WindowId WaitForGameWindow(const Platform& platform, std::chrono::milliseconds limit) const;

  Reply Get(const std::string& path) const;
  Reply Post(const std::string& path, const std::string& body = {}) const;
  // POST /control?<query>; true when the server took it.
  bool Control(const std::string& query) const;
  // The current game picture (GET /frame) and its version; `path` names
  // another picture (a prompt's: "/prompt-frame?kind=N&"). Null when none.
  Bitmap Frame(std::string* version = nullptr, const std::string& path = "/frame?") const;

 private:
  StandinStage() = default;
  StageOptions options_;
  pid_t server_ = -1;
  pid_t browser_ = -1;
  int port_ = 0;
  std::string profile_;
};

// The title the game page gives its window.
inline constexpr const char* kGamePageTitle = "Shuffle Bump - Pogo.com Games";

}  // namespace corvane::stage
