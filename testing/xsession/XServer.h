// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// XServer: a private Xvfb (optionally with openbox) for the X11 tests, the
// browser tests and corvane-showcase.
//
// The server picks a free display number itself (-displayfd) and is stopped
// by the destructor; it is also killed when the test process dies, so no
// server outlives a crashed test.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::xsession {

class XServer {
 public:
  struct Options {
    bool windowManager = false;      // run openbox
    std::vector<std::string> extra;  // more Xvfb arguments (e.g. -extension XTEST)
  };
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 1024;

  // Starts the server; nullptr (and a reason in *error) when it fails.
  static std::unique_ptr<XServer> Start(const Options& options, std::string* error);
  ~XServer();

  const std::string& Display() const { return display_; }
  // Stops the server at once (its clients lose their connection).
  void Kill();

 private:
  XServer() = default;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  std::string display_;
};

}  // namespace corvane::xsession
