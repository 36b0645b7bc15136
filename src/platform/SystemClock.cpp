// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/SystemClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace corvane {

// Truncating the steady clock's milliseconds to 32 bits wraps about every 49.7 days, which is why
// readings are compared by unsigned difference.
std::uint32_t SystemTickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SystemSleep(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

LocalDateTime SystemLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  // tm_sec can be 60 during a leap second; the clamp keeps it within 0..59.
  t.second = std::min(local.tm_sec, 59);
  // The milliseconds come from the same reading as the seconds, so the two fields never disagree
  // across a second boundary.
  t.millisecond = static_cast<int>(now.tv_nsec / 1'000'000);
  return t;
}

}  // namespace corvane
