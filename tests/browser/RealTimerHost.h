// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Window timers on the real clock for the core's controller in the browser
// tests, without a GUI event loop.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/TimerHost.h"
#include "platform/Platform.h"

namespace corvane::browsertest {

// Window timers on the real clock, dispatched where a GUI would dispatch
// them: in the event loop (RunUntil) and when waiting code pumps messages.
class RealTimerHost : public TimerHost {
 public:
  explicit RealTimerHost(std::function<void(int)> handler) : handler_(std::move(handler)) {
    ThePlatform().SetPumpHook([this] { DispatchDue(); });
  }
  ~RealTimerHost() override { ThePlatform().SetPumpHook(nullptr); }
  RealTimerHost(const RealTimerHost&) = delete;
  RealTimerHost& operator=(const RealTimerHost&) = delete;

  void StartTimer(int id, std::uint32_t periodMs) override {
    periodMs = std::max<std::uint32_t>(periodMs, 1);
    timers_[id] = {periodMs, ThePlatform().TickCount()};
  }
  void StopTimer(int id) override { timers_.erase(id); }

  // Fires every due timer once.
  void DispatchDue() {
    const std::uint32_t now = ThePlatform().TickCount();
    std::vector<int> due;
    for (const auto& [id, t] : timers_)
      if (now - t.since >= t.period) due.push_back(id);
    for (int id : due) {
      const auto it = timers_.find(id);
      if (it == timers_.end()) continue;  // stopped by an earlier handler
      it->second.since = now;
      handler_(id);
    }
  }
  // The event loop until `done` holds or `limit` has passed.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      DispatchDue();
      if (done()) return true;
      ThePlatform().Sleep(5);
    }
    return done();
  }

 private:
  struct Timer {
    std::uint32_t period;
    std::uint32_t since;
  };
  std::function<void(int)> handler_;
  std::map<int, Timer> timers_;
};

}  // namespace corvane::browsertest
