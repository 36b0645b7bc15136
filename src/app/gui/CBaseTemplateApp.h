// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CBaseTemplateApp: the application object. It connects to the desktop,
// creates the main window, shows it and runs until the window is closed.

namespace corvane {

class CBaseTemplateApp {
 public:
  // Returns the process's exit code: 0 after a normal end, 1 when no
  // desktop backend can be used (the user is told why).
  int Run(int argc, char** argv);
};

}  // namespace corvane
