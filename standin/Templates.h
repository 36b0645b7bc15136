// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The template bitmaps and the scenes they are cut from: canonical frames of
// the stand-in game (and its prompt windows) in which every template's
// picture lies at a known place.

#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "standin/Geometry.h"
#include "standin/Look.h"

namespace corvane::standin {

struct CutScene {
  std::string name;
  Bitmap picture;
  // Templates cut from this scene and where.
  struct Cut {
    int id;
    Rect rect;
  };
  std::vector<Cut> cuts;
};

// Every scene of the game drawn in `look`, in a fixed order; each template
// id is cut from exactly one. The standard look's cut is resources/.
std::vector<CutScene> TemplateScenes(Look look = Look::kStandard);

struct CutTemplate {
  int id = 0;
  Bitmap picture;
};
// All templates of `look`, ordered by id.
std::vector<CutTemplate> CutAllTemplates(Look look = Look::kStandard);

}  // namespace corvane::standin
