// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The program's version and its rights notice. The full version serves
// --version and bug reports; the title text with major.minor ("Corvane 1.0 -
// Pogo version") is what the main window and the about dialog show. Both
// come from the build's one version (CMake's project()).

#include "ProjectVersion.h"

namespace corvane {

// "1.0.0"
inline constexpr const char* kProgramVersion = kVersion;

// Who holds the copyright, and the licence (the about dialog, --version).
inline constexpr const char* kCopyrightYears = "2026";
inline constexpr const char* kCopyrightHolder = "The Corvane developers";
inline constexpr const char* kLicenceName = "GNU GPL, version 3 or later";
inline constexpr const char* kLicenceSpdx = "GPL-3.0-or-later";

}  // namespace corvane
