// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The recogniser fuzz target is built from a handful of sources without the
// embedded resources; it reads with the built-in samples only, as without a
// template pack.

#include <vector>

#include "pixels/TemplatePack.h"

namespace corvane {

const std::vector<PackDigitSample>& PackDigitSamples() {
  static const std::vector<PackDigitSample> none;
  return none;
}

}  // namespace corvane
