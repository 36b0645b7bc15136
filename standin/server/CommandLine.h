// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The command line shared by the stand-in's front ends (standin-server in a
// browser, standin-window as a native window): port, seed, start screen and
// the game's scripting options.

#include "standin/Game.h"

namespace corvane::standin {

struct ServerCommandLine {
  long long port = 8480;     // 0 picks a free port
  long long exitAfter = -1;  // seconds; -1 runs until a signal
  Options options;
};

// Parses argv[1..]; on bad input prints the usage (naming `program`) to
// standard error and returns false. `out` holds the defaults on entry.
bool ParseServerCommandLine(int argc, char** argv, const char* program, ServerCommandLine& out);

}  // namespace corvane::standin
