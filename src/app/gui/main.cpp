// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/gui/CBaseTemplateApp.h"
#include "app/gui/CommandLine.h"

int main(int argc, char** argv) {
  // --help and --version answer before the program looks for a display.
  std::string templatesFolder;
  if (const std::optional<int> exitCode = corvane::HandleCommandLine(argc, argv, templatesFolder)) {
    return *exitCode;
  }
  return corvane::CBaseTemplateApp().Run(argc, argv, templatesFolder);
}
