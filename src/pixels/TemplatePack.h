// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Template packs: a folder of pictures that replace the embedded templates,
// for a game that draws its pictures differently from the one they were cut
// from.
//
// A pack folder holds `<id>.bmp` files, each replacing the embedded template
// of that resource id (24- or 32-bit BMP of exactly the embedded picture's
// size), and `digit-<D>-<N>.bmp` files, extra samples of the digit D for the
// digit recogniser (the glyph's inked rows with one empty column at the left
// and at the right; pure white is background, every other colour ink). Any
// other file is ignored; a BMP file with another name, or a picture that
// fails its check, is reported and left out (the embedded picture stays).
//
// One pack at a time is installed, at start and before any scan; LoadTemplate
// (Templates.h) then answers the pack's pictures. Installing is not safe
// while another thread searches templates; reading the installed pack is.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "image/Bitmap.h"

namespace corvane {

// The name of the pack folder beside the program and under the user's data
// folder.
inline constexpr const char* kTemplatePackFolderName = "templates";

// What loading a pack did.
struct TemplatePackReport {
  // The pack folder in use; empty when no pack is in use (the embedded
  // pictures).
  std::string folder;
  // The ids whose embedded picture the pack replaces, ascending.
  std::vector<int> replaced;
  // The number of digit samples the pack adds.
  int digitSamples = 0;
  // One line per file left out or folder that could not be used: the file,
  // what was expected and what was found.
  std::vector<std::string> problems;

  bool InUse() const { return !folder.empty(); }
};

// A digit sample of the installed pack.
struct PackDigitSample {
  char digit = '0';
  int number = 0;  // the N of digit-D-N.bmp
  Bitmap picture;
  // The sample's run signature as the recogniser computes it for a glyph:
  // per row from the top, the lengths of the runs of background (pure white)
  // and ink left to right, starting with background, then 0; -1 at the end.
  std::vector<std::int32_t> runs;
};

// Where a pack is looked for, in order (the first that holds a pack wins):
// the folder given on the command line (`option`, when not empty);
// $XDG_DATA_HOME/corvane/templates (when xdgDataHome is an absolute path),
// else <home>/.local/share/corvane/templates; the folder "templates" in
// `programFolder`. xdgDataHome and home may be null; candidates that cannot
// be formed are left out.
std::vector<std::string> TemplatePackCandidates(const std::string& option, const char* xdgDataHome,
                                                const char* home, const std::string& programFolder);

// Whether `folder` holds a pack: it is a folder with at least one BMP file.
bool HoldsTemplatePack(const std::string& folder);

// Loads the pack in `folder` and installs it in place of any pack installed
// before: every file is checked, the good ones installed. An empty `folder`,
// or one without a pack, installs no pack (the embedded pictures).
TemplatePackReport LoadTemplatePack(const std::string& folder);

// At start: the first candidate (TemplatePackCandidates with this process's
// environment) that holds a pack is loaded. A folder given on the command
// line that is missing, or holds no BMP file, is reported among the
// problems and the search goes on with the next candidate.
TemplatePackReport LoadStartupTemplatePack(const std::string& option,
                                           const std::string& programFolder);

// Removes the installed pack (tests).
void UnloadTemplatePack();

// The report of the installed pack (no pack: an empty folder).
const TemplatePackReport& InstalledTemplatePack();

// The picture the installed pack gives for `id`, or null.
const Bitmap* PackTemplate(int id);
// The id whose pack picture `picture` is, or 0 when it is none.
int PackTemplateId(const Bitmap* picture);
// The installed pack's digit samples, in file-name order.
const std::vector<PackDigitSample>& PackDigitSamples();

// The one line shown where the program says which pack it uses, e.g.
// "Pack: 23 pictures, 10 digits" (with ", 2 problems" when files
// were left out); empty when no pack is in use and nothing went wrong.
std::string TemplatePackSummary(const TemplatePackReport& report);

// The pack in several lines, for a tool tip or a log: the folder, what it
// replaces and adds, and every problem; empty as TemplatePackSummary is.
std::string TemplatePackDetails(const TemplatePackReport& report);

// Records the pack pictures that template searches find on this thread
// while it lives (corvane-scan shows which pictures of a pack matched).
class TemplateMatchLog {
 public:
  TemplateMatchLog();
  ~TemplateMatchLog();
  TemplateMatchLog(const TemplateMatchLog&) = delete;
  TemplateMatchLog& operator=(const TemplateMatchLog&) = delete;

  // The ids of the pack pictures found, ascending.
  const std::set<int>& Matched() const { return matched_; }

 private:
  friend void NoteTemplateMatch(const Bitmap& pattern);
  std::set<int> matched_;
  TemplateMatchLog* outer_ = nullptr;
};

// Called by the template searches when `pattern` was found: recorded in the
// thread's TemplateMatchLog when there is one and the pattern is a picture of
// the installed pack.
void NoteTemplateMatch(const Bitmap& pattern);

}  // namespace corvane
