// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-scan: shows why a game is or is not recognised. Reads a screenshot
// of a browser window (BMP or PNG), scans it as the program scans the game
// window, and prints what it found as JSON.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "image/ImageFiles.h"
#include "scan/ScanReport.h"

namespace {

void Usage() {
  std::fputs(
      "usage: corvane-scan [--annotate OUT.png] [--seed N] SCREENSHOT\n"
      "  SCREENSHOT  a BMP or PNG picture of the browser window showing the game\n"
      "  --annotate  also write the screenshot with what was found drawn over it\n"
      "  --seed      seed of the engine's pick among equally good shots (default 1)\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::string input;
  std::string annotate;
  std::optional<std::uint64_t> seed;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--annotate" && i + 1 < argc) {
      annotate = argv[++i];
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
  if (input.empty()) {
    Usage();
    return 2;
  }

  corvane::Bitmap screenshot;
  std::string error;
  if (!corvane::ReadImageFile(input, screenshot, error)) {
    std::fprintf(stderr, "corvane-scan: %s\n", error.c_str());
    return 1;
  }
  const corvane::tools::ScanReport report = corvane::tools::RunScan(screenshot, seed);
  std::fputs(corvane::tools::ToJson(report).c_str(), stdout);
  if (!annotate.empty() &&
      !corvane::WritePngFile(annotate, corvane::tools::Annotate(screenshot, report), error)) {
    std::fprintf(stderr, "corvane-scan: %s: %s\n", annotate.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
