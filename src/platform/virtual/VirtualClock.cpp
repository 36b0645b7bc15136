// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The virtual clock: tick count, local time, sleeping, hooks and timers.
#include <algorithm>
#include <chrono>

#include "platform/virtual/VirtualDesktop.h"

namespace corvane {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// The fields are counted as if they were UTC, so "local time" here is a plain millisecond count
// with no time zone. Field ranges are not checked.
std::int64_t ToUnixMs(const LocalDateTime& t) {
  using namespace std::chrono;
  const sys_days day = year{t.year} / month{static_cast<unsigned>(t.month)} /
                       std::chrono::day{static_cast<unsigned>(t.day)};
  const std::int64_t time_of_day =
      ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
  // For example, one day and one second after the epoch gives 86,400,000 + 1,000 = 86,401,000.
  return day.time_since_epoch().count() * kMsPerDay + time_of_day;
}

LocalDateTime FromUnixMs(std::int64_t ms) {
  using namespace std::chrono;
  // Integer division truncates toward zero, so a negative count leaves a negative remainder and
  // one day is borrowed. For example, -1 ms gives day -1 and rest 86,399,999, the last millisecond
  // of the day before the epoch.
  std::int64_t daysSince = ms / kMsPerDay;
  std::int64_t rest = ms % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --daysSince;
  }
  const year_month_day ymd{sys_days{days{daysSince}}};
  LocalDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(rest / 3'600'000);
  t.minute = static_cast<int>(rest / 60'000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

}  // namespace

std::uint32_t VirtualDesktop::TickCount() const {
  std::lock_guard lock(clockMutex_);
  // The sum wraps modulo 2^32, as a 32-bit tick count does.
  return tickBase_ + static_cast<std::uint32_t>(elapsedMs_);
}

std::uint64_t VirtualDesktop::ElapsedMs() const {
  std::lock_guard lock(clockMutex_);
  return elapsedMs_;
}

void VirtualDesktop::SetTickCount(std::uint32_t tick) {
  std::lock_guard lock(clockMutex_);
  // This stores a base so that TickCount returns `tick` now and counts on from it. Unsigned
  // subtraction wraps: tick 100 at elapsed 250 gives base 2^32 - 150, and the sum is 100 again.
  tickBase_ = tick - static_cast<std::uint32_t>(elapsedMs_);
}

LocalDateTime VirtualDesktop::LocalTime() const {
  std::lock_guard lock(clockMutex_);
  return FromUnixMs(localBaseMs_ + static_cast<std::int64_t>(elapsedMs_));
}

void VirtualDesktop::SetLocalTime(const LocalDateTime& t) {
  std::lock_guard lock(clockMutex_);
  // Local time is set the same way: elapsed time is kept and only the base moves.
  localBaseMs_ = ToUnixMs(t) - static_cast<std::int64_t>(elapsedMs_);
}

void VirtualDesktop::Sleep(std::uint32_t ms) {
  // No real time passes. The virtual clock moves forward, and due timers and hooks run.
  Advance(ms);
}

void VirtualDesktop::Advance(std::uint32_t ms) {
  std::unique_lock lock(clockMutex_);
  // The target is fixed before any timer runs. A timer added by a callback runs in this same call
  // when it falls due by the target; otherwise it waits.
  const std::uint64_t target = elapsedMs_ + ms;
  // Due timers run one at a time, in order of due time (then of creation),
  // with the clock standing at their due time. A timer may add timers.
  for (;;) {
    auto next =
        std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
          return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
    if (next == timers_.end() || next->due > target) break;
    // max keeps the clock from stepping back when a due time already lies behind it, for example
    // after a callback advanced the clock itself.
    elapsedMs_ = std::max(elapsedMs_, next->due);
    // The timer is taken out before the lock is released. The callback can then use the clock's
    // locked methods, adding or cancelling timers, without the entry changing under it.
    std::function<void()> fn = std::move(next->fn);
    timers_.erase(next);
    lock.unlock();
    fn();
    lock.lock();
  }
  // The clock ends at the target even when no timer was due.
  elapsedMs_ = std::max(elapsedMs_, target);
  // Every hook gets the same tick, computed once after the timers.
  const std::uint32_t tick = tickBase_ + static_cast<std::uint32_t>(elapsedMs_);
  std::vector<int> ids;
  // The ids are collected first, so hooks added during this loop are not called until the next
  // Advance.
  for (const auto& [id, hook] : hooks_)
    ids.push_back(id);
  // Each hook is looked up again, so one removed by an earlier hook is skipped.
  for (int id : ids) {
    auto it = hooks_.find(id);
    if (it == hooks_.end()) continue;
    // The hook is copied so it stays callable even if it removes itself during the call.
    ClockHook hook = it->second;
    lock.unlock();
    hook(tick);
    lock.lock();
  }
}

int VirtualDesktop::AddClockHook(ClockHook hook) {
  std::lock_guard lock(clockMutex_);
  // Hooks and timers share one id counter, so their ids never collide.
  const int id = nextClockId_++;
  hooks_[id] = std::move(hook);
  return id;
}

void VirtualDesktop::RemoveClockHook(int id) {
  std::lock_guard lock(clockMutex_);
  hooks_.erase(id);
}

int VirtualDesktop::CallAfter(std::uint32_t ms, std::function<void()> fn) {
  std::lock_guard lock(clockMutex_);
  const int id = nextClockId_++;
  // ms = 0 makes the timer due at once; it runs on the next Advance, including Advance(0).
  timers_.push_back({elapsedMs_ + ms, id, std::move(fn)});
  return id;
}

void VirtualDesktop::CancelCall(int id) {
  std::lock_guard lock(clockMutex_);
  // An unknown id does nothing. A timer already taken out to run is no longer in the list, so
  // cancelling it has no effect.
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

}  // namespace corvane
