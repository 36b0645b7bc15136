// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Makes a template pack as a user makes one: the stand-in's screenshots in a
// look, written to a folder with their shots.txt, and corvane-scan
// --cut-templates (CORVANE_SCAN) run once per screenshot with what shots.txt
// says it shows (--screen, --shows), where (--origin), where the pictures
// the cutter cannot find are (--place) and which numbers (--score,
// --tokens). The pack adds up over the runs.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standin/Screenshots.h"
#include "tools/scan/ScanProgram.h"

namespace corvane {

struct CutPackResult {
  bool ok = false;     // every screenshot written and every run exited with 0
  int shots = 0;       // the runs of the cutter
  std::string output;  // what the runs printed, and the first failure
};

// Writes the screenshots of `look` into `folder`/shots and cuts them into
// the pack `folder`/pack.
inline CutPackResult CutStandinPack(standin::Look look, const std::filesystem::path& folder) {
  CutPackResult result;
  const std::filesystem::path shots = folder / "shots";
  std::filesystem::create_directories(shots);
  std::string error;
  if (!standin::WriteScreenshots(standin::UserScreenshots(look), shots.string(), error)) {
    result.output = error;
    return result;
  }
  std::ifstream list(shots / "shots.txt");
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, screen, shows, places;
    int x = 0, y = 0, score = 0, tokens = 0;
    fields >> name >> x >> y >> score >> tokens >> screen >> shows >> places;
    std::vector<std::string> args = {"--cut-templates", (folder / "pack").string(),
                                     "--origin",        std::to_string(x) + "," + std::to_string(y),
                                     "--screen",        screen};
    if (shows != "-") args.insert(args.end(), {"--shows", shows});
    std::istringstream placeList(places == "-" ? "" : places);
    for (std::string place; std::getline(placeList, place, ';');)
      args.insert(args.end(), {"--place", place});
    if (score >= 0) {
      args.insert(args.end(),
                  {"--score", std::to_string(score), "--tokens", std::to_string(tokens)});
    }
    args.push_back((shots / (name + ".png")).string());
    const ScanRun run = RunScanProgram(args);
    result.output += run.output;
    ++result.shots;
    if (run.exitCode != 0) {
      result.output += name + ": corvane-scan exited with " + std::to_string(run.exitCode) + "\n";
      return result;
    }
  }
  result.ok = result.shots > 0;
  return result;
}

}  // namespace corvane
