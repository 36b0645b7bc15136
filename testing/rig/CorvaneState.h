// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The process-wide state of Corvane's core, put back to its start values: the
// screen reading (game location, scan results, snapshot), the table model and
// the engine's outputs, the play controller's run flags and statistics, the
// confirmed game window, and the eleven settings (their defaults).
//
// Every rig, test fixture and tool that runs the core in a process of its own
// starts from this state and leaves it behind.

namespace corvane::rig {

void ResetCorvaneState();

// Resets the state when made and again when it ends.
class CorvaneStateScope {
 public:
  CorvaneStateScope() { ResetCorvaneState(); }
  ~CorvaneStateScope() { ResetCorvaneState(); }
  CorvaneStateScope(const CorvaneStateScope&) = delete;
  CorvaneStateScope& operator=(const CorvaneStateScope&) = delete;
};

}  // namespace corvane::rig
