// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-scan: shows why a game is or is not recognised. Reads a screenshot
// of a browser window (BMP or PNG), or with --live the game window on the
// current X display, scans it as the program scans the game window, and
// prints what it found as JSON.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "image/ImageFiles.h"
#include "pixels/TemplatePack.h"
#include "scan/ScanReport.h"
#include "settings/CConfig.h"

namespace {

void Usage() {
  std::fputs(
      "usage: corvane-scan [--templates DIR] [--annotate OUT.png] [--seed N] SCREENSHOT\n"
      "       corvane-scan --live [--display :N] [--templates DIR] [--annotate OUT.png] [--seed "
      "N]\n"
      "  SCREENSHOT  a BMP or PNG picture of the browser window showing the game\n"
      "  --live      scan the game's window on the X display as Corvane finds and\n"
      "              reads it (sends no input); adds how it was captured and, when\n"
      "              the game cannot be read or played, why\n"
      "  --display   the X display for --live (default: DISPLAY)\n"
      "  --annotate  also write the screenshot with what was found drawn over it\n"
      "  --seed      seed of the engine's pick among equally good shots (default 1)\n"
      "  --templates the template pack to use (default: the first of\n"
      "              $XDG_DATA_HOME/corvane/templates and templates/ beside the program\n"
      "              that holds one); the JSON's \"templates\" says which pack was used,\n"
      "              what it replaces, its problems and which of its pictures matched\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::string input;
  std::string annotate;
  std::string display;
  std::string templates;
  bool live = false;
  std::optional<std::uint64_t> seed;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--annotate" && i + 1 < argc) {
      annotate = argv[++i];
    } else if (arg == "--templates" && i + 1 < argc) {
      templates = argv[++i];
    } else if (arg == "--live") {
      live = true;
    } else if (arg == "--display" && i + 1 < argc) {
      display = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      char* end = nullptr;
      seed = std::strtoull(argv[++i], &end, 10);
      if (end == nullptr || *end != '\0') {
        Usage();
        return 2;
      }
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else if (input.empty() && !arg.starts_with("--")) {
      input = arg;
    } else {
      Usage();
      return 2;
    }
  }
  if (input.empty() == !live || (!display.empty() && !live)) {
    Usage();
    return 2;
  }

  // The pack is loaded once, before any scan, as the program loads it.
  const corvane::TemplatePackReport pack =
      corvane::LoadStartupTemplatePack(templates, corvane::GetProgramFolder());
  for (const std::string& problem : pack.problems)
    std::fprintf(stderr, "corvane-scan: templates: %s\n", problem.c_str());

  corvane::Bitmap screenshot;
  std::string error;
  corvane::tools::ScanReport report;
  if (live) {
    report = corvane::tools::RunLiveScan(display, seed, screenshot);
    if (!report.live) {
      std::fprintf(stderr, "corvane-scan: %s\n",
                   report.problem ? report.problem->text.c_str() : "");
      return 1;
    }
  } else {
    if (!corvane::ReadImageFile(input, screenshot, error)) {
      std::fprintf(stderr, "corvane-scan: %s\n", error.c_str());
      return 1;
    }
    report = corvane::tools::RunScan(screenshot, seed);
  }
  std::fputs(corvane::tools::ToJson(report).c_str(), stdout);
  if (!annotate.empty() && !screenshot.IsNull() &&
      !corvane::WritePngFile(annotate, corvane::tools::Annotate(screenshot, report), error)) {
    std::fprintf(stderr, "corvane-scan: %s: %s\n", annotate.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
