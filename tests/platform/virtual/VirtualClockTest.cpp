// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The virtual clock: tick arithmetic across the wrap, hooks, timers, time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/virtual/VirtualDesktop.h"

namespace corvane {
namespace {

// SetTickCount puts the counter 1000 ms below the 32-bit wrap. After 600 ms it is still below the
// wrap. The next 1000 ms carries it past zero to 600, so unsigned subtraction from start still
// gives 1600. ElapsedMs counts only the 1600 ms advanced, not the jump made by SetTickCount.
TEST(VirtualClockTest, TickDifferencesSurviveTheWrap) {
  VirtualDesktop desk;
  desk.SetTickCount(0xFFFFFFFFu - 999);
  const std::uint32_t start = desk.TickCount();
  desk.Sleep(600);
  EXPECT_EQ(desk.TickCount() - start, 600u);
  desk.Sleep(1000);  // crosses the wrap
  EXPECT_LT(desk.TickCount(), start);
  EXPECT_EQ(desk.TickCount(), 600u);
  EXPECT_EQ(desk.TickCount() - start, 1600u);
  EXPECT_EQ(desk.ElapsedMs(), 1600u);
}

// Each timer fires at its own due time even inside one Advance. The 100 ms timer schedules another
// 50 ms later, and it runs at 150 within the same Advance(250). The cancelled 200 ms timer never
// runs. The 300 ms timer waits for the Sleep(50). ElapsedMs read inside a callback gives the
// timer's due time, not the end of the Advance.
TEST(VirtualClockTest, TimersRunAtTheirOwnTimeInOrder) {
  VirtualDesktop desk;
  std::vector<std::pair<int, std::uint64_t>> runs;
  desk.CallAfter(300, [&] { runs.push_back({3, desk.ElapsedMs()}); });
  desk.CallAfter(100, [&] {
    runs.push_back({1, desk.ElapsedMs()});
    desk.CallAfter(50, [&] { runs.push_back({2, desk.ElapsedMs()}); });
  });
  const int cancelled = desk.CallAfter(200, [&] { runs.push_back({9, 0}); });
  desk.CancelCall(cancelled);
  desk.Advance(250);
  EXPECT_EQ(runs, (std::vector<std::pair<int, std::uint64_t>>{{1, 100}, {2, 150}}));
  desk.Sleep(50);
  EXPECT_EQ(runs.back(), (std::pair<int, std::uint64_t>{3, 300}));
}

// A hook is called once per Sleep or Advance with the new tick, not once per millisecond. It sees
// 1001, then 1001 + 3600000. After removal the last Sleep reaches it no more.
TEST(VirtualClockTest, HooksSeeEveryAdvanceUntilRemoved) {
  VirtualDesktop desk;
  desk.SetTickCount(1000);
  std::vector<std::uint32_t> seen;
  const int id = desk.AddClockHook([&seen](std::uint32_t tick) { seen.push_back(tick); });
  desk.Sleep(1);
  desk.Advance(3600000);  // an hour passes at once
  desk.RemoveClockHook(id);
  desk.Sleep(1);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1001, 3601001}));
}

// 23:59:59.500 plus 700 ms carries through seconds, minutes, hours, day, month and year to
// 2027-01-01 00:00:00.200. A further 86400000 ms moves only the date.
TEST(VirtualClockTest, LocalTimeAdvancesWithTheClock) {
  VirtualDesktop desk;
  desk.SetLocalTime({2026, 12, 31, 23, 59, 59, 500});
  desk.Sleep(700);
  EXPECT_EQ(desk.LocalTime(), (LocalDateTime{2027, 1, 1, 0, 0, 0, 200}));
  desk.Advance(86400000);
  EXPECT_EQ(desk.LocalTime(), (LocalDateTime{2027, 1, 2, 0, 0, 0, 200}));
}

}  // namespace
}  // namespace corvane
