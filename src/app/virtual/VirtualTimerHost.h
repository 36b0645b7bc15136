// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A timer host on the virtual clock: window timers as the GUI's event loop
// would run them, so that hours of the controller's work run in moments.
//
// A timer is due `period` ms after it was (re)started or last fired. Due
// timers fire only where a GUI would dispatch them: in the event loop (Run*)
// and in PumpMessages (the desktop's pump hook), never inside a Sleep. The
// event loop moves the virtual clock straight to the next due timer. Before
// each firing an optional hook runs (e.g. waiting for the engine's search,
// so that a search always ends within one timer period of virtual time).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

#include "app/TimerHost.h"
#include "platform/virtual/VirtualDesktop.h"

namespace corvane {

class VirtualTimerHost : public TimerHost {
 public:
  using Handler = std::function<void(int id)>;

  explicit VirtualTimerHost(VirtualDesktop& desktop) : desktop_(desktop) {
    desktop_.SetPumpHook([this] { DispatchDue(); });
  }
  ~VirtualTimerHost() override { desktop_.SetPumpHook(nullptr); }
  VirtualTimerHost(const VirtualTimerHost&) = delete;
  VirtualTimerHost& operator=(const VirtualTimerHost&) = delete;

  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  void SetBeforeFire(std::function<void()> hook) { beforeFire_ = std::move(hook); }

  // A period of 0 is taken as 1 ms, so that a timer cannot fire endlessly
  // at one instant.
  void StartTimer(int id, std::uint32_t periodMs) override {
    periodMs = std::max<std::uint32_t>(periodMs, 1);
    timers_[id] = {periodMs, desktop_.ElapsedMs() + periodMs, ++sequence_};
  }
  void StopTimer(int id) override { timers_.erase(id); }

  bool IsRunning(int id) const { return timers_.count(id) != 0; }
  std::uint32_t Period(int id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second.period;
  }
  // How often timer `id` has fired.
  int Fired(int id) const {
    auto it = fired_.find(id);
    return it == fired_.end() ? 0 : it->second;
  }

  // The event loop for `ms` of virtual time.
  void RunFor(std::uint64_t ms) {
    RunUntil([] { return false; }, ms);
  }
  // The event loop until `done` holds (checked after each firing) or `ms`
  // have passed; returns whether `done` held.
  bool RunUntil(const std::function<bool()>& done, std::uint64_t ms) {
    const std::uint64_t end = desktop_.ElapsedMs() + ms;
    for (;;) {
      if (done()) return true;
      const std::uint64_t now = desktop_.ElapsedMs();
      const auto next = NextDue();
      if (next == timers_.end() || next->second.due > end) {
        if (end > now) desktop_.Advance(static_cast<std::uint32_t>(end - now));
        return done();
      }
      if (next->second.due > now) {
        desktop_.Advance(static_cast<std::uint32_t>(next->second.due - now));
      }
      DispatchDue();
    }
  }

  // Fires every timer that is due now, earliest first.
  void DispatchDue() {
    for (;;) {
      const auto next = NextDue();
      if (next == timers_.end() || next->second.due > desktop_.ElapsedMs()) return;
      const int id = next->first;
      next->second.due = desktop_.ElapsedMs() + next->second.period;
      ++fired_[id];
      if (beforeFire_) beforeFire_();
      if (handler_) handler_(id);
    }
  }

 private:
  struct Timer {
    std::uint32_t period;
    std::uint64_t due;
    std::uint64_t sequence;
  };
  std::map<int, Timer>::iterator NextDue() {
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (best == timers_.end() || it->second.due < best->second.due ||
          (it->second.due == best->second.due && it->second.sequence < best->second.sequence)) {
        best = it;
      }
    }
    return best;
  }

  VirtualDesktop& desktop_;
  Handler handler_;
  std::function<void()> beforeFire_;
  std::map<int, Timer> timers_;
  std::map<int, int> fired_;
  std::uint64_t sequence_ = 0;
};

}  // namespace corvane
