// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-cut-templates [--look standard|second] [--scenes | --shots] <output folder>
//
// Writes every template bitmap of the stand-in game as "<id>.bmp" (24-bit)
// into the output folder, normally the repository's resources/. With
// --scenes it writes the full scene pictures the templates are cut from
// instead ("scene-<name>.bmp"), for looking at the art. With --shots it
// writes the screenshots a user would take of the game ("<name>.png" and a
// "shots.txt" with their origins and numbers), the input of a template pack
// cutter. --look draws the game in another look (default standard).

#include <cstdio>
#include <filesystem>
#include <string>

#include "image/CxImage.h"
#include "standin/Screenshots.h"
#include "standin/Templates.h"

namespace {

bool SaveBmp(const corvane::Bitmap& bmp, const std::string& path) {
  corvane::CxImage image;
  return image.CreateFromBitmap(&bmp) && image.Save(path.c_str(), corvane::CXIMAGE_TYPE_BMP);
}

int Usage() {
  std::fprintf(stderr,
               "usage: corvane-cut-templates [--look standard|second] [--scenes | --shots] "
               "<output folder>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using corvane::standin::Look;
  bool scenes = false;
  bool shots = false;
  Look look = Look::kStandard;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scenes") {
      scenes = true;
    } else if (arg == "--shots") {
      shots = true;
    } else if (arg == "--look") {
      const auto parsed = i + 1 < argc ? corvane::standin::ParseLook(argv[i + 1]) : std::nullopt;
      if (!parsed) {
        std::fprintf(stderr, "--look takes standard or second\n");
        return Usage();
      }
      look = *parsed;
      ++i;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return Usage();
    } else {
      folder = arg;
    }
  }
  if (folder.empty() || (scenes && shots)) return Usage();
  // The output folder is made when it does not exist yet.
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) {
    std::fprintf(stderr, "cannot make the folder %s: %s\n", folder.c_str(), made.message().c_str());
    return 1;
  }
  int failures = 0, written = 0;
  if (shots) {
    const std::vector<corvane::standin::Screenshot> set = corvane::standin::UserScreenshots(look);
    std::string error;
    if (!corvane::standin::WriteScreenshots(set, folder, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("%zu screenshots (%s look) written to %s\n", set.size(),
                corvane::standin::LookName(look), folder.c_str());
    return 0;
  }
  if (scenes) {
    for (const corvane::standin::CutScene& s : corvane::standin::TemplateScenes(look)) {
      std::string name = s.name;
      for (char& c : name)
        if (c == ' ' || c == '?') c = '-';
      const std::string path = folder + "/scene-" + name + ".bmp";
      if (SaveBmp(s.picture, path))
        ++written;
      else
        ++failures;
    }
  } else {
    for (const corvane::standin::CutTemplate& t : corvane::standin::CutAllTemplates(look)) {
      const std::string path = folder + "/" + std::to_string(t.id) + ".bmp";
      if (SaveBmp(t.picture, path))
        ++written;
      else
        ++failures, std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
  }
  std::printf("%d bitmaps written to %s\n", written, folder.c_str());
  return failures == 0 ? 0 : 1;
}
