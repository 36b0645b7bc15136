// The virtual clock: tick count, local time, sleeping, hooks and timers.
#include <algorithm>
#include <chrono>

#include "platform/virtual/VirtualDesktop.h"

namespace corvane {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

std::int64_t ToUnixMs(const LocalDateTime& t) {
  using namespace std::chrono;
  const sys_days day = year{t.year} / month{static_cast<unsigned>(t.month)} /
                       std::chrono::day{static_cast<unsigned>(t.day)};
  const std::int64_t time_of_day =
      ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
  return day.time_since_epoch().count() * kMsPerDay + time_of_day;
}

LocalDateTime FromUnixMs(std::int64_t ms) {
  using namespace std::chrono;
  std::int64_t days_since = ms / kMsPerDay;
  std::int64_t rest = ms % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --days_since;
  }
  const year_month_day ymd{sys_days{days{days_since}}};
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
  std::lock_guard lock(clock_mutex_);
  return tick_base_ + static_cast<std::uint32_t>(elapsed_ms_);
}

std::uint64_t VirtualDesktop::ElapsedMs() const {
  std::lock_guard lock(clock_mutex_);
  return elapsed_ms_;
}

void VirtualDesktop::SetTickCount(std::uint32_t tick) {
  std::lock_guard lock(clock_mutex_);
  tick_base_ = tick - static_cast<std::uint32_t>(elapsed_ms_);
}

LocalDateTime VirtualDesktop::LocalTime() const {
  std::lock_guard lock(clock_mutex_);
  return FromUnixMs(local_base_ms_ + static_cast<std::int64_t>(elapsed_ms_));
}

void VirtualDesktop::SetLocalTime(const LocalDateTime& t) {
  std::lock_guard lock(clock_mutex_);
  local_base_ms_ = ToUnixMs(t) - static_cast<std::int64_t>(elapsed_ms_);
}

void VirtualDesktop::Sleep(std::uint32_t ms) {
  Advance(ms);
}

void VirtualDesktop::Advance(std::uint32_t ms) {
  std::unique_lock lock(clock_mutex_);
  const std::uint64_t target = elapsed_ms_ + ms;
  // Due timers run one at a time, in order of due time (then of creation),
  // with the clock standing at their due time. A timer may add timers.
  for (;;) {
    auto next =
        std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
          return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
    if (next == timers_.end() || next->due > target) break;
    elapsed_ms_ = std::max(elapsed_ms_, next->due);
    std::function<void()> fn = std::move(next->fn);
    timers_.erase(next);
    lock.unlock();
    fn();
    lock.lock();
  }
  elapsed_ms_ = std::max(elapsed_ms_, target);
  const std::uint32_t tick = tick_base_ + static_cast<std::uint32_t>(elapsed_ms_);
  std::vector<int> ids;
  for (const auto& [id, hook] : hooks_)
    ids.push_back(id);
  // Each hook is looked up again, so one removed by an earlier hook is skipped.
  for (int id : ids) {
    auto it = hooks_.find(id);
    if (it == hooks_.end()) continue;
    ClockHook hook = it->second;
    lock.unlock();
    hook(tick);
    lock.lock();
  }
}

int VirtualDesktop::AddClockHook(ClockHook hook) {
  std::lock_guard lock(clock_mutex_);
  const int id = next_clock_id_++;
  hooks_[id] = std::move(hook);
  return id;
}

void VirtualDesktop::RemoveClockHook(int id) {
  std::lock_guard lock(clock_mutex_);
  hooks_.erase(id);
}

int VirtualDesktop::CallAfter(std::uint32_t ms, std::function<void()> fn) {
  std::lock_guard lock(clock_mutex_);
  const int id = next_clock_id_++;
  timers_.push_back({elapsed_ms_ + ms, id, std::move(fn)});
  return id;
}

void VirtualDesktop::CancelCall(int id) {
  std::lock_guard lock(clock_mutex_);
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

}  // namespace corvane
