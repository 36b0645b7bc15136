// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/server/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace corvane::standin {

namespace {

void Usage(const char* program, long long defaultPort) {
  std::fprintf(stderr,
               "usage: %s [--port N] [--seed S] [--exit-after SECONDS]\n"
               "          [--start title|lobby|ready|table|practice|gameover]\n"
               "          [--quiet] [--level N] [--shots N]\n"
               "          [--game-over panel|button|screen]\n"
               "  --port        TCP port on 127.0.0.1; 0 picks a free one (default %lld)\n"
               "  --seed        seed of the game (default 1)\n"
               "  --exit-after  stop by itself after this many seconds\n"
               "  --start       the screen the game starts on (default title)\n"
               "  --quiet       no prompt windows or opponent turns of the game's own\n"
               "  --level       the table's layout (default: from the seed)\n"
               "  --shots       the player's shots in a game (default 8)\n"
               "  --game-over   the form every game's end settles on after the results panel\n"
               "                (default: from the seed)\n",
               program, defaultPort);
}

// Base 10; the whole text must be consumed and errno must stay 0, so "", "12x" and out-of-range
// numbers fail, while strtoll's leading whitespace and sign are accepted.
bool ParseNumber(const char* text, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && errno == 0;
}

// Names match exactly and case-sensitively; on no match `out` is left unchanged.
bool ParseScreen(const std::string& name, ScreenKind& out) {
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

// Stores the form as its int value, since that is what the options field takes.
bool ParseGameOver(const std::string& name, int& out) {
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

// defaultPort is captured before parsing so the usage text shows the incoming default even after
// --port has changed out.port. On failure, `out` may already hold values from options parsed
// earlier.
bool ParseServerCommandLine(int argc, char** argv, const char* program, ServerCommandLine& out) {
  const long long defaultPort = out.port;
  long long seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The only option without a value: it turns off both prompt windows and opponent turns.
    if (arg == "--quiet") {
      out.options.randomPrompts = false;
      out.options.opponent = false;
      continue;
    }
    // Every other option takes a value.
    if (i + 1 >= argc) {
      Usage(program, defaultPort);
      return false;
    }
    const char* value = argv[++i];
    long long number = 0;
    bool ok = false;
    // An unrecognised option leaves ok false and so prints the usage.
    if (arg == "--port") {
      ok = ParseNumber(value, out.port) && out.port >= 0 && out.port <= 65535;
    } else if (arg == "--seed") {
      ok = ParseNumber(value, seed) && seed >= 0;
    } else if (arg == "--exit-after") {
      ok = ParseNumber(value, out.exitAfter) && out.exitAfter > 0;
    } else if (arg == "--start") {
      ok = ParseScreen(value, out.options.start);
    } else if (arg == "--level") {
      // The level is stored before ok is checked, but a bad value returns false right after;
      // levels up to 1000 are accepted and MakeLevel wraps them modulo its level count.
      ok = ParseNumber(value, number) && number >= 0 && number <= 1000;
      out.options.level = static_cast<int>(number);
    } else if (arg == "--shots") {
      ok = ParseNumber(value, number) && number > 0 && number <= 99;
      out.options.shotsPerGame = static_cast<int>(number);
    } else if (arg == "--game-over") {
      ok = ParseGameOver(value, out.options.gameOverForm);
    }
    if (!ok) {
      Usage(program, defaultPort);
      return false;
    }
  }
  // Only the seed's lower bound is checked; the cast keeps the low 32 bits, so 4294967297 becomes
  // seed 1.
  out.options.seed = static_cast<std::uint32_t>(seed);
  return true;
}

}  // namespace corvane::standin
