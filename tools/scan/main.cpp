// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-scan: shows why a game is or is not recognised. Reads a screenshot
// of a browser window (BMP or PNG), or with --live the game window on the
// current X display, scans it as the program scans the game window, and
// prints what it found as JSON.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <vector>

#include "image/ImageFiles.h"
#include "pixels/TemplatePack.h"
#include "scan/CutTemplates.h"
#include "scan/ScanReport.h"
#include "settings/CConfig.h"

namespace {

// Prints to stderr. Callers return 0 after it for --help and 2 for a usage error.
void Usage() {
  std::fputs(
      "usage: corvane-scan [--templates DIR] [--annotate OUT.png] [--seed N] SCREENSHOT\n"
      "       corvane-scan --live [--display :N] [--templates DIR] [--annotate OUT.png] [--seed "
      "N]\n"
      "       corvane-scan --cut-templates OUTDIR [--origin X,Y] [--screen NAME]\n"
      "                    [--shows ID,...] [--place ID@X,Y]... [--score N] [--tokens N]\n"
      "                    [--templates DIR] SHOT...\n"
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
      "              what it replaces, its problems and which of its pictures matched\n"
      "\n"
      "Making a template pack from your own screenshots (--cut-templates):\n"
      "  Take screenshots (PNG or BMP) of the game's screens - title, lobby, the\n"
      "  table before and in play, each game-over form, and each prompt window on\n"
      "  its own - and give them all. For each, the game is found by the current\n"
      "  pack's anchors with a generous tolerance; every picture whose place on\n"
      "  that screen is known is cut, and walls, bumpers and pucks where they are\n"
      "  found. OUTDIR gets <id>.bmp and digit-<D>-<N>.bmp files (the pack),\n"
      "  <shot>.cuts.png showing what was cut where, and missing.txt: the pictures\n"
      "  the pack still lacks and the screens to take them from. Files already in\n"
      "  OUTDIR stay unless a new cut replaces them, so several runs add up.\n"
      "  --origin X,Y  the game origin in the screenshots, when it is not found\n"
      "                (a prompt window: the top-left corner of its first button)\n"
      "  --screen NAME what the screenshots show, when the pack's anchors do not\n"
      "                tell it: title, lobby, ready-button, table, practice,\n"
      "                game-over, game-over-button, results, play-again,\n"
      "                joining-player, waiting-for-player, extend-turn-time or\n"
      "                missing-player. With --origin every picture of that screen\n"
      "                is cut at its place without matching anything, and walls,\n"
      "                bumpers and pucks are also looked for by their outlines.\n"
      "                --origin and --screen hold for every SHOT of the run: when\n"
      "                the screenshots differ, run once per screenshot (the pack\n"
      "                adds up over the runs).\n"
      "  --shows ID,...  pictures that show only in some states (missing.txt says\n"
      "                \"when it shows\") that the screenshots show: cut at their\n"
      "                places whether or not they match\n"
      "  --place ID@X,Y  a wall, bumper or puck that is not found (missing.txt)\n"
      "                cut with its centre at X,Y of the screenshot; repeatable\n"
      "  --templates DIR  the pack whose anchors find the game (default: the\n"
      "                embedded pictures)\n"
      "  --score N     the score the results panel shows (cuts its digits)\n"
      "  --tokens N    the tokens won it shows; without these the digits are cut\n"
      "                only when the current digit samples read them all\n"
      "  Then start Corvane with --templates OUTDIR, or copy the files into\n"
      "  ~/.local/share/corvane/templates/.\n",
      stderr);
}

// "X,Y" as a point.
bool ParsePoint(const std::string& text, corvane::Point& out) {
  // The x value must be followed directly by a comma, and nothing may follow y. For example,
  // "320,240" parses, while "320,240px" and "-1,5" are refused. strtol skips leading spaces, so
  // "320, 240" is also accepted.
  char* end = nullptr;
  const long x = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != ',') return false;
  const char* rest = end + 1;
  const long y = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0' || x < 0 || y < 0 || x > 100000 || y > 100000) return false;
  out = {static_cast<int>(x), static_cast<int>(y)};
  return true;
}

// The limit of 999999999 keeps the value within int. An empty string is refused because strtol
// then consumes nothing.
bool ParseCount(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || v < 0 || v > 999999999) return false;
  out = static_cast<int>(v);
  return true;
}

// "ID,ID,..." as picture ids.
bool ParseIds(const std::string& text, std::vector<int>& out) {
  // Ids are appended to `out`, so several --shows add up. Example "176,997": the first pass takes
  // "176" and start becomes 4; find returns npos, so the end becomes 7 and "997" is taken; start
  // becomes 8 and the loop ends. An empty item, as in "176,,997" or "176,", is refused, and so is
  // id 0.
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    int id = 0;
    if (!ParseCount(text.substr(start, end - start), id) || id == 0) return false;
    out.push_back(id);
    start = end + 1;
  }
  return !out.empty();
}

// corvane-scan --cut-templates OUTDIR [options] SHOT...
int CutTemplatesMain(int argc, char** argv) {
  // Goes over every argument again, --cut-templates included, so options may come in any order.
  // Only the first --cut-templates sets OUTDIR. A second one reaches the last branch and prints
  // the usage.
  corvane::tools::CutOptions options;
  std::string templates;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cut-templates" && i + 1 < argc && options.outDir.empty()) {
      options.outDir = argv[++i];
    } else if (arg == "--origin" && i + 1 < argc) {
      corvane::Point p;
      if (!ParsePoint(argv[++i], p)) {
        std::fprintf(stderr, "corvane-scan: --origin wants X,Y (two numbers, e.g. 320,240)\n");
        return 2;
      }
      options.origin = p;
    } else if (arg == "--screen" && i + 1 < argc) {
      options.screen = corvane::ParseTemplateScreen(argv[++i]);
      if (!options.screen) {
        std::fprintf(stderr, "corvane-scan: --screen: unknown screen \"%s\" (see --help)\n",
                     argv[i]);
        return 2;
      }
    } else if (arg == "--shows" && i + 1 < argc) {
      if (!ParseIds(argv[++i], options.shows)) {
        std::fprintf(stderr, "corvane-scan: --shows wants picture ids, e.g. 176,997\n");
        return 2;
      }
    } else if (arg == "--place" && i + 1 < argc) {
      const std::string text = argv[++i];
      const std::size_t at = text.find('@');
      int id = 0;
      corvane::Point centre;
      if (at == std::string::npos || !ParseCount(text.substr(0, at), id) || id == 0 ||
          !ParsePoint(text.substr(at + 1), centre)) {
        std::fprintf(stderr, "corvane-scan: --place wants ID@X,Y (e.g. 191@505,395)\n");
        return 2;
      }
      // --place can be repeated, and each one adds another picture at its centre.
      options.places.emplace_back(id, centre);
    } else if (arg == "--templates" && i + 1 < argc) {
      templates = argv[++i];
    } else if ((arg == "--score" || arg == "--tokens") && i + 1 < argc) {
      int n = 0;
      if (!ParseCount(argv[++i], n)) {
        std::fprintf(stderr, "corvane-scan: %s wants a number of 0 or more\n", arg.c_str());
        return 2;
      }
      (arg == "--score" ? options.score : options.tokens) = n;
    } else if (!arg.starts_with("--")) {
      // Each argument that does not start with "--" is a screenshot to cut.
      options.shots.push_back(arg);
    } else {
      Usage();
      return 2;
    }
  }
  if (options.outDir.empty() || options.shots.empty()) {
    Usage();
    return 2;
  }
  // A pack is loaded only with --templates. Its problems are printed but do not stop the run.
  if (!templates.empty()) {
    if (!corvane::HoldsTemplatePack(templates)) {
      std::fprintf(stderr, "corvane-scan: --templates %s: no template pack there\n",
                   templates.c_str());
      return 2;
    }
    const corvane::TemplatePackReport pack = corvane::LoadTemplatePack(templates);
    for (const std::string& problem : pack.problems)
      std::fprintf(stderr, "corvane-scan: templates: %s\n", problem.c_str());
  }
  return corvane::tools::RunCutTemplates(options, stdout, stderr);
}

}  // namespace

// The first pass decides the mode. A -h or --help before --cut-templates wins, and the second loop
// then prints the usage and returns 0.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") break;
    if (arg == "--cut-templates") return CutTemplatesMain(argc, argv);
  }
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
      // Any characters after the digits make the seed invalid.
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
  // Exactly one of a screenshot or --live must be given, and --display is accepted only together
  // with --live.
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
  // A live scan returns without `live` only when the display could not be opened, so that case
  // exits with 1 and prints the problem text.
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
  // The JSON is printed before annotating, so a failed annotation still leaves the JSON on stdout
  // but exits with 1.
  std::fputs(corvane::tools::ToJson(report).c_str(), stdout);
  // A null snapshot, as in a live scan that captured nothing, skips --annotate without any error.
  if (!annotate.empty() && !screenshot.IsNull() &&
      !corvane::WritePngFile(annotate, corvane::tools::Annotate(screenshot, report), error)) {
    std::fprintf(stderr, "corvane-scan: %s: %s\n", annotate.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
