// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Child processes for tests and the showcase: started so that they die with
// this process (no helper outlives a crashed test), stopped politely and
// then for sure.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace corvane::xsession {

// Runs `args` (the program looked up in PATH) in a child that dies with this
// process, with DISPLAY set to `display` when not empty. Its output goes
// nowhere, except standard output into `stdoutFd` when that is not -1. With
// `ownGroup` the child leads a process group of its own, so that
// StopProcess ends the helpers it starts as well. `keepFd` (when not -1)
// stays open in the child.
pid_t SpawnProcess(const std::vector<std::string>& args, const std::string& display,
                   int stdoutFd = -1, bool ownGroup = false, int keepFd = -1);
// SIGTERM, up to 2 s to end, then SIGKILL; with `group` to the child's whole
// process group. Sets pid to -1.
void StopProcess(pid_t& pid, bool group = false);

// Polls `done` every few milliseconds for up to `limit`; true when it held.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

}  // namespace corvane::xsession
