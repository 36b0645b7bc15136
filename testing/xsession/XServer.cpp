// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "xsession/XServer.h"

#include <poll.h>
#include <unistd.h>

#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"

namespace corvane::xsession {

std::unique_ptr<XServer> XServer::Start(const Options& options, std::string* error) {
  int fds[2];
  // The pipe carries Xvfb's -displayfd answer from the child back to this process.
  if (pipe(fds) != 0) {
    *error = "pipe failed";
    return nullptr;
  }
  std::unique_ptr<XServer> server(new XServer());
  std::vector<std::string> args = {
      "Xvfb",      "-displayfd", std::to_string(fds[1]),
      "-screen",   "0",          std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
      "-nolisten", "tcp",        "-br",
      "-noreset"};
  args.insert(args.end(), options.extra.begin(), options.extra.end());
  // The write end stays open in the child through keepFd. The parent closes its own copy so that
  // the read sees end of file if Xvfb exits.
  server->xvfb_ = SpawnProcess(args, "", -1, false, fds[1]);
  close(fds[1]);
  // The server writes its display number when it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Reading stops at the first newline, at end of file or an error, or after 20 s without data.
  // For example, "1\n" gives display ":1".
  while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    *error = "Xvfb did not start (is the xvfb package installed?)";
    // Returning drops `server`, whose destructor stops the Xvfb already started.
    return nullptr;
  }
  server->display_ = ":" + number.substr(0, number.find('\n'));

  if (options.windowManager) {
    server->wm_ = SpawnProcess({"openbox", "--sm-disable"}, server->display_);
    xcb_connection_t* c = xcb_connect(server->display_.c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    bool running =
        WaitFor([&] { return WindowManagerReady(c, root); }, std::chrono::milliseconds(20000));
    xcb_disconnect(c);
    // Openbox may still drop a window mapped in the last moments of its
    // start: map a probe window until it is managed.
    if (running) {
      TestClient probe(server->display_);
      const xcb_window_t w = probe.Create(Spec("probe"));
      running = false;
      // The map is tried up to 40 times at 500 ms each, about 20 s in all. Unmapping between tries
      // makes each try a fresh map request.
      for (int attempt = 0; attempt < 40 && !running; ++attempt) {
        running = probe.MapAndWait(w, std::chrono::milliseconds(500));
        if (!running) probe.Unmap(w);
      }
      // The probe's destructor then waits for the window to leave the stacking list.
      probe.Destroy(w);
    }
    if (!running) {
      *error = "openbox did not start";
      return nullptr;
    }
  }
  return server;
}

XServer::~XServer() {
  Kill();
}

void XServer::Kill() {
  // StopProcess sets each pid to -1, so a second Kill, such as the one the destructor makes after
  // an explicit call, does nothing.
  StopProcess(wm_);
  StopProcess(xvfb_);
}

}  // namespace corvane::xsession
