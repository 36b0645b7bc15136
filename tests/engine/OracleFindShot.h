// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The shot search written as the plain, exhaustive loops: every grab point,
// every release point, every blocker and puck. Slow; the production search
// must return the same result on every table.

#include "engine/Engine.h"

namespace corvane::test {

ShotSearchResult OracleFindShot(const ShotTable& table, ShotRandom& random,
                                const ShotPickFn& onPick = {});

}  // namespace corvane::test
