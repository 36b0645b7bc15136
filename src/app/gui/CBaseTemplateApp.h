// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CBaseTemplateApp: the application object. It connects to the desktop,
// creates the main window, shows it and runs until the window is closed.

#include <string>

namespace corvane {

class CBaseTemplateApp {
 public:
  // Returns the process's exit code: 0 after a normal end, 1 when no
  // desktop backend can be used (the user is told why). The template pack
  // (`templatesFolder` from --templates, else the usual places) is loaded
  // before the window is made.
  int Run(int argc, char** argv, const std::string& templatesFolder = {});
};

}  // namespace corvane
