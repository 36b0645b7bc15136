// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// standin-server: serves the stand-in game to a web browser on 127.0.0.1.
// Prints the address it serves on (one line on standard output) and runs
// until SIGINT or SIGTERM, or for --exit-after seconds.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "standin/server/StandinServer.h"

namespace {

void Usage() {
  std::fputs(
      "usage: standin-server [--port N] [--seed S] [--exit-after SECONDS]\n"
      "                      [--start title|lobby|ready|table|practice|gameover]\n"
      "                      [--quiet] [--level N] [--shots N]\n"
      "                      [--game-over panel|button|screen] [--look standard|second]\n"
      "  --port        TCP port on 127.0.0.1; 0 picks a free one (default 8480)\n"
      "  --seed        seed of the game (default 1)\n"
      "  --exit-after  stop by itself after this many seconds\n"
      "  --start       the screen the game starts on (default title)\n"
      "  --quiet       no prompt windows or opponent turns of the game's own\n"
      "  --level       the table's layout (default: from the seed)\n"
      "  --shots       the player's shots in a game (default 8)\n"
      "  --game-over   the form every game's end settles on after the results panel\n"
      "                (default: from the seed)\n"
      "  --look        the style the game is drawn in (default standard)\n",
      stderr);
}

bool ParseNumber(const char* text, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && errno == 0;
}

bool ParseScreen(const std::string& name, corvane::standin::ScreenKind& out) {
  using corvane::standin::ScreenKind;
  const std::pair<const char*, ScreenKind> names[] = {
      {"title", ScreenKind::kTitle},       {"lobby", ScreenKind::kLobby},
      {"ready", ScreenKind::kReady},       {"table", ScreenKind::kTable},
      {"practice", ScreenKind::kPractice}, {"gameover", ScreenKind::kGameOver}};
  for (const auto& [n, kind] : names) {
    if (name == n) {
      out = kind;
      return true;
    }
  }
  return false;
}

bool ParseGameOver(const std::string& name, int& out) {
  using corvane::standin::GameOverForm;
  const std::pair<const char*, GameOverForm> names[] = {{"panel", GameOverForm::kPanel},
                                                        {"button", GameOverForm::kButton},
                                                        {"screen", GameOverForm::kScreen}};
  for (const auto& [n, form] : names) {
    if (name == n) {
      out = static_cast<int>(form);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  long long port = 8480;
  long long seed = 1;
  long long exitAfter = -1;
  corvane::standin::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quiet") {
      options.randomPrompts = false;
      options.opponent = false;
      continue;
    }
    // Every other option takes a value.
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    const char* value = argv[++i];
    long long number = 0;
    bool ok = false;
    if (arg == "--port") {
      ok = ParseNumber(value, port) && port >= 0 && port <= 65535;
    } else if (arg == "--seed") {
      ok = ParseNumber(value, seed) && seed >= 0;
    } else if (arg == "--exit-after") {
      ok = ParseNumber(value, exitAfter) && exitAfter > 0;
    } else if (arg == "--start") {
      ok = ParseScreen(value, options.start);
    } else if (arg == "--level") {
      ok = ParseNumber(value, number) && number >= 0 && number <= 1000;
      options.level = static_cast<int>(number);
    } else if (arg == "--shots") {
      ok = ParseNumber(value, number) && number > 0 && number <= 99;
      options.shotsPerGame = static_cast<int>(number);
    } else if (arg == "--game-over") {
      ok = ParseGameOver(value, options.gameOverForm);
    } else if (arg == "--look") {
      const auto look = corvane::standin::ParseLook(value);
      ok = look.has_value();
      if (ok) options.look = *look;
    }
    if (!ok) {
      Usage();
      return 2;
    }
  }
  options.seed = static_cast<std::uint32_t>(seed);

  // The signals are taken below by sigtimedwait; every thread started from
  // here on inherits the blocked mask.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  corvane::standin::StandinServer server(options);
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
