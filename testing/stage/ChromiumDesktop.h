// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The browser desktop by its earlier name, for code that only ever runs
// Chromium (BrowserDesktop::Instance() starts Chromium by default).

#include "stage/BrowserDesktop.h"

namespace corvane::browsertest {

using ChromiumDesktop = BrowserDesktop;

}  // namespace corvane::browsertest
