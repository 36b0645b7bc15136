// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-cut-templates [--scenes] <output folder>
//
// Writes every template bitmap of the stand-in game as "<id>.bmp" (24-bit)
// into the output folder, normally the repository's resources/. With
// --scenes it writes the full scene pictures the templates are cut from
// instead ("scene-<name>.bmp"), for looking at the art.

#include <cstdio>
#include <string>

#include "image/CxImage.h"
#include "standin/Templates.h"

namespace {

bool SaveBmp(const corvane::Bitmap& bmp, const std::string& path) {
  corvane::CxImage image;
  return image.CreateFromBitmap(&bmp) && image.Save(path.c_str(), corvane::CXIMAGE_TYPE_BMP);
}

}  // namespace

int main(int argc, char** argv) {
  bool scenes = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scenes")
      scenes = true;
    else
      folder = arg;
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: corvane-cut-templates [--scenes] <output folder>\n");
    return 2;
  }
  int failures = 0, written = 0;
  if (scenes) {
    for (const corvane::standin::CutScene& s : corvane::standin::TemplateScenes()) {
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
    for (const corvane::standin::CutTemplate& t : corvane::standin::CutAllTemplates()) {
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
