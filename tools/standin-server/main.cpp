// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// standin-server: serves the stand-in game to a web browser on 127.0.0.1.
// Prints the address it serves on (one line on standard output) and runs
// until SIGINT or SIGTERM, or for --exit-after seconds.
#include <signal.h>

#include <cstdio>
#include <ctime>

#include "standin/server/CommandLine.h"
#include "standin/server/StandinServer.h"

int main(int argc, char** argv) {
  corvane::standin::ServerCommandLine line;
  if (!corvane::standin::ParseServerCommandLine(argc, argv, "standin-server", line)) return 2;
  const long long port = line.port;
  const long long exitAfter = line.exitAfter;

  // The signals are taken below by sigtimedwait; every thread started from
  // here on inherits the blocked mask.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  corvane::standin::StandinServer server(line.options);
  const int bound = server.Start(static_cast<int>(port));
  if (bound < 0) {
    std::fprintf(stderr, "standin-server: cannot listen on 127.0.0.1:%lld\n", port);
    return 1;
  }
  std::printf("standin-server: http://127.0.0.1:%d/\n", bound);
  std::fflush(stdout);

  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += exitAfter > 0 ? static_cast<time_t>(exitAfter) : 0;
  for (;;) {
    timespec wait{1, 0};
    const int signal = sigtimedwait(&stop, nullptr, &wait);
    if (signal == SIGINT || signal == SIGTERM) break;
    if (exitAfter > 0) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec > deadline.tv_sec ||
          (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec)) {
        break;
      }
    }
  }
  server.Stop();
  return 0;
}
