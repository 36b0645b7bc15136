// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// corvane-scan --cut-templates: takes a game's own pictures from screenshots
// of it and writes them as a template pack (see TemplatePlaces.h for where
// each picture lies).

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Geometry.h"
#include "screen/TemplatePlaces.h"

namespace corvane::tools {

struct CutOptions {
  std::string outDir;
  std::vector<std::string> shots;
  // The game origin in every screenshot, as the user gives it (--origin).
  std::optional<Point> origin;
  // What every screenshot shows, as the user says (--screen): the game is
  // then looked for only as that screen, and with an origin given it is
  // taken as that screen at that origin without any anchor matching.
  std::optional<TemplateScreen> screen;
  // Pictures that show only in some states of their screen (markers, the
  // game-over bars, the hovered button) that the user says the screenshots
  // show (--shows): cut at their places whether or not they match.
  std::vector<int> shows;
  // Walls, bumpers and pucks the user points at (--place ID@X,Y, X,Y the
  // picture's centre): cut there, in place of anything found there.
  std::vector<std::pair<int, Point>> places;
  // The numbers the results panel shows (--score, --tokens).
  std::optional<int> score;
  std::optional<int> tokens;
};

// Cuts every screenshot, writes the pack, the annotated pictures and
// missing.txt into outDir, and prints a summary on `out` and problems on
// `err`. The exit code: 0 when every screenshot was read and placed, 1
// otherwise (the others are still cut), 2 when outDir cannot be written.
int RunCutTemplates(const CutOptions& options, std::FILE* out, std::FILE* err);

}  // namespace corvane::tools
