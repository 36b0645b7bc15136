// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The window timers the play controller runs on. The GUI implements them on
// its event loop; tests and the demo on the virtual clock.

#include <cstdint>

namespace corvane {

// Window timers by id. A timer fires every `periodMs` until stopped; setting
// a running timer again restarts it with the new period. When a timer fires,
// the host calls the controller's OnTimer with its id, on the window thread.
// Timer events are dispatched by the GUI's event loop and by PumpMessages,
// never in the middle of other work.
class TimerHost {
 public:
  virtual ~TimerHost() = default;
  virtual void StartTimer(int id, std::uint32_t periodMs) = 0;
  // Stopping a timer that does not run does nothing.
  virtual void StopTimer(int id) = 0;
};

}  // namespace corvane
