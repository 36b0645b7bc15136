// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The virtual clock read from another thread while the test thread advances it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/virtual/VirtualDesktop.h"

namespace corvane {
namespace {

TEST(VirtualClockThreadTest, ReadersSeeTimeOnlyMoveForward) {
  VirtualDesktop desk;
  desk.SetTickCount(0xFFFFFFFFu - 5000);
  const std::uint32_t start = desk.TickCount();
  std::atomic<bool> done{false};
  std::atomic<bool> backwards{false};
  std::thread reader([&] {
    std::uint32_t last = 0;
    while (!done.load()) {
      const std::uint32_t passed = desk.TickCount() - start;
      if (passed < last) backwards = true;
      last = passed;
      (void)desk.LocalTime();
    }
  });
  for (int i = 0; i < 10000; ++i)
    desk.Sleep(1);
  done = true;
  reader.join();
  EXPECT_FALSE(backwards.load());
  EXPECT_EQ(desk.TickCount() - start, 10000u);
}

}  // namespace
}  // namespace corvane
