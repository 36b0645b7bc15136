// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The real clock, shared by the desktop backends: their TickCount, Sleep and
// LocalTime answer from here.

#include <cstdint>

#include "platform/Platform.h"

namespace corvane {

// Milliseconds of the monotonic clock (wraps like a 32-bit tick count).
std::uint32_t SystemTickCount();
void SystemSleep(std::uint32_t ms);
// The local wall-clock time; a leap second reads as :59.
LocalDateTime SystemLocalTime();

}  // namespace corvane
