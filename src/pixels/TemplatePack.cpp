// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "pixels/TemplatePack.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "image/BmpFile.h"
#include "resources/Resources.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Pure white in the low 24 bits; masking with it ignores the high byte, so a pixel counts as
// background only when its colour bits are all set.
constexpr Pixel kWhite = 0x00FFFFFFu;

// The installed pack. The pictures live in node-based maps, so their
// addresses stay put while the pack is installed.
struct InstalledPack {
  TemplatePackReport report;
  std::map<int, Bitmap> pictures;
  // Filled only by Install, from the nodes of `pictures`; lets PackTemplateId tell a pack picture
  // from an embedded one by its address alone.
  std::map<const Bitmap*, int> ids;
  std::vector<PackDigitSample> digits;
};

InstalledPack& Pack() {
  // Created on first use and shared by every function below; Install replaces its contents as a
  // whole.
  static InstalledPack pack;
  return pack;
}

// The innermost live TemplateMatchLog of this thread; its constructor and destructor push and pop
// it, and only it records matches.
thread_local TemplateMatchLog* activeLog = nullptr;

bool IsBmpName(const std::string& name) {
  // At least one character before the extension, which is compared case-insensitively: "A.BMP"
  // passes, ".bmp" alone does not.
  if (name.size() < 5) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".bmp";
}

// A number of 1 to 9 decimal digits, or nothing.
std::optional<int> ParseNumber(const std::string& text) {
  // Nine digits at most keep the value below 10^9, so it cannot overflow an int; a sign, a space
  // or any other character gives nothing, and "0012" gives 12.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

bool ColumnHasInk(const Bitmap& b, int x) {
  for (int y = 0; y < b.Height(); ++y)
    if ((b.At(x, y) & kWhite) != kWhite) return true;
  return false;
}

bool RowHasInk(const Bitmap& b, int y) {
  for (int x = 0; x < b.Width(); ++x)
    if ((b.At(x, y) & kWhite) != kWhite) return true;
  return false;
}

// A row starts as background, so the first run pushed is background; DigitSampleFault guarantees
// an empty first column, so every sample row does begin with background. Example: a row white,
// ink, ink, white gives 1, 2, 1, 0.
std::vector<std::int32_t> SampleRuns(const Bitmap& b) {
  std::vector<std::int32_t> runs;
  for (int y = 0; y < b.Height(); ++y) {
    bool previous = true;
    std::int32_t run = 0;
    for (int x = 0; x < b.Width(); ++x) {
      const bool background = (b.At(x, y) & kWhite) == kWhite;
      if (x > 0 && background != previous) {
        runs.push_back(run);
        run = 0;
      }
      previous = background;
      ++run;
    }
    runs.push_back(run);
    runs.push_back(0);
  }
  runs.push_back(-1);
  return runs;
}

// What is wrong with a digit sample's picture, or "" when nothing is.
std::string DigitSampleFault(const Bitmap& b) {
  const int w = b.Width();
  const int h = b.Height();
  // Three columns are the least that leaves an inner column between the two empty edge columns.
  if (w < 3 || h < 1) return "is " + SizeText(w, h) + ", too small for a glyph";
  if (ColumnHasInk(b, 0) || ColumnHasInk(b, w - 1)) {
    return "has ink in its first or last column; a sample has one empty column at each side";
  }
  // Every inner column must hold ink, so the glyph is one piece from left to right.
  for (int x = 1; x < w - 1; ++x) {
    if (!ColumnHasInk(b, x)) {
      return "has an empty column at x=" + std::to_string(x) +
             " inside or at its edge; a sample has exactly one empty column at each side and "
             "none between";
    }
  }
  if (!RowHasInk(b, 0) || !RowHasInk(b, h - 1)) {
    return "has an empty first or last row; a sample holds the glyph's inked rows only";
  }
  return {};
}

// Checks one file and installs it into `pack` when it is good; a problem
// line otherwise.
void LoadFile(const fs::path& path, InstalledPack& pack) {
  const std::string name = path.filename().string();
  // Strips the four characters of ".bmp"; BmpFiles only passes names that IsBmpName accepted, so
  // the name is long enough.
  const std::string stem = name.substr(0, name.size() - 4);
  TemplatePackReport& report = pack.report;

  if (stem.starts_with("digit-")) {
    // digit-<D>-<N>
    const std::string rest = stem.substr(6);
    const auto dash = rest.find('-');
    const std::optional<int> number =
        dash == std::string::npos ? std::nullopt : ParseNumber(rest.substr(dash + 1));
    // The dash must sit at index 1, so D is a single character: "digit-12-1" is rejected, and so
    // is "digit-3-0" because N starts at 1.
    if (dash != 1 || rest[0] < '0' || rest[0] > '9' || !number || *number < 1) {
      report.problems.push_back(name +
                                ": not a digit sample name (digit-D-N.bmp, D 0 to 9, N from 1); "
                                "ignored");
      return;
    }
    Bitmap picture;
    std::string error;
    if (!ReadBmpFile(path.string(), picture, error)) {
      report.problems.push_back(name + ": " + error +
                                " (a digit sample is a 24-bit or 32-bit BMP); ignored");
      return;
    }
    if (const std::string fault = DigitSampleFault(picture); !fault.empty()) {
      report.problems.push_back(name + ": " + fault + "; ignored");
      return;
    }
    PackDigitSample sample;
    // Stored as the character '0' to '9', not as its numeric value.
    sample.digit = rest[0];
    sample.number = *number;
    sample.runs = SampleRuns(picture);
    sample.picture = std::move(picture);
    // Samples keep the order in which files arrive, which BmpFiles makes the sorted path order.
    pack.digits.push_back(std::move(sample));
    return;
  }

  const std::optional<int> id = ParseNumber(stem);
  if (!id) {
    report.problems.push_back(name +
                              ": neither a template (<id>.bmp) nor a digit sample "
                              "(digit-D-N.bmp); ignored");
    return;
  }
  const Bitmap* embedded = ResourceBitmap(*id);
  // Id 0 is refused because PackTemplateId uses 0 to mean "not a pack picture".
  if (embedded == nullptr || *id == 0) {
    report.problems.push_back(name + ": no embedded picture has id " + std::to_string(*id) +
                              "; ignored");
    return;
  }
  const std::string expected = "id " + std::to_string(*id) + " expects a 24-bit BMP of " +
                               SizeText(embedded->Width(), embedded->Height());
  Bitmap picture;
  std::string error;
  if (!ReadBmpFile(path.string(), picture, error)) {
    report.problems.push_back(name + ": " + error + "; " + expected +
                              "; the embedded picture is kept");
    return;
  }
  // The size must equal the embedded picture's exactly; a picture of another size is never
  // installed.
  if (picture.Width() != embedded->Width() || picture.Height() != embedded->Height()) {
    report.problems.push_back(name + ": " + SizeText(picture.Width(), picture.Height()) + "; " +
                              expected + "; the embedded picture is kept");
    return;
  }
  // "07.bmp" and "7.bmp" both parse to 7; sorted, "7.bmp" comes later and overwrites the other.
  pack.pictures[*id] = std::move(picture);
}

void Install(InstalledPack loaded) {
  InstalledPack& pack = Pack();
  // Move-assigning destroys the previously installed pictures, so pointers that PackTemplate gave
  // for the old pack stop being valid.
  pack = std::move(loaded);
  pack.ids.clear();
  pack.report.replaced.clear();
  // The map iterates in ascending id order, which makes `replaced` ascending.
  for (const auto& [id, picture] : pack.pictures) {
    pack.ids[&picture] = id;
    pack.report.replaced.push_back(id);
  }
  pack.report.digitSamples = static_cast<int>(pack.digits.size());
}

std::vector<fs::path> BmpFiles(const std::string& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // A missing or unreadable folder gives no files rather than an error.
  if (ec) return files;
  for (const fs::directory_entry& entry : it) {
    std::error_code fileError;
    if (entry.is_regular_file(fileError) && IsBmpName(entry.path().filename().string())) {
      files.push_back(entry.path());
    }
  }
  // Sorting makes the load order, and so which duplicate id wins, independent of the directory's
  // listing order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<std::string> TemplatePackCandidates(const std::string& option, const char* xdgDataHome,
                                                const char* home,
                                                const std::string& programFolder) {
  std::vector<std::string> candidates;
  if (!option.empty()) candidates.push_back(option);
  // XDG_DATA_HOME counts only as an absolute path; otherwise a non-empty HOME is used. Example: no
  // XDG_DATA_HOME, HOME "/h" gives "/h/.local/share/corvane/templates".
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    candidates.push_back(std::string(xdgDataHome) + "/corvane/" + kTemplatePackFolderName);
  } else if (home != nullptr && home[0] != '\0') {
    candidates.push_back(std::string(home) + "/.local/share/corvane/" + kTemplatePackFolderName);
  }
  if (!programFolder.empty()) {
    candidates.push_back(programFolder + "/" + kTemplatePackFolderName);
  }
  return candidates;
}

bool HoldsTemplatePack(const std::string& folder) {
  return !folder.empty() && !BmpFiles(folder).empty();
}

TemplatePackReport LoadTemplatePack(const std::string& folder) {
  InstalledPack loaded;
  // With no BMP files, `report.folder` stays empty, so the installed report says no pack is in use
  // and the embedded pictures are answered again.
  const std::vector<fs::path> files = folder.empty() ? std::vector<fs::path>{} : BmpFiles(folder);
  if (!files.empty()) {
    loaded.report.folder = folder;
    for (const fs::path& file : files)
      LoadFile(file, loaded);
  }
  Install(std::move(loaded));
  return Pack().report;
}

TemplatePackReport LoadStartupTemplatePack(const std::string& option,
                                           const std::string& programFolder) {
  // The program never changes its environment, so reading it is safe.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  const char* home = std::getenv("HOME");
  std::vector<std::string> problems;
  std::string chosen;
  // The first candidate that holds a pack wins; when none does, `chosen` stays empty and no pack
  // is installed.
  for (const std::string& candidate : TemplatePackCandidates(option, xdg, home, programFolder)) {
    if (HoldsTemplatePack(candidate)) {
      chosen = candidate;
      break;
    }
    // Only the command-line folder's failure is reported; the other candidates are skipped
    // silently.
    if (!option.empty() && candidate == option) {
      std::error_code ec;
      problems.push_back(
          "--templates " + option +
          (fs::is_directory(option, ec) ? ": the folder holds no BMP file" : ": no such folder") +
          "; looking further");
    }
  }
  // LoadTemplatePack replaces the whole report, so the problems gathered here are added
  // afterwards, at the front, ahead of the file problems.
  LoadTemplatePack(chosen);
  Pack().report.problems.insert(Pack().report.problems.begin(), problems.begin(), problems.end());
  return Pack().report;
}

void UnloadTemplatePack() {
  Install(InstalledPack{});
}

const TemplatePackReport& InstalledTemplatePack() {
  return Pack().report;
}

const Bitmap* PackTemplate(int id) {
  const auto& pictures = Pack().pictures;
  const auto it = pictures.find(id);
  return it == pictures.end() ? nullptr : &it->second;
}

int PackTemplateId(const Bitmap* picture) {
  const auto& ids = Pack().ids;
  const auto it = ids.find(picture);
  return it == ids.end() ? 0 : it->second;
}

const std::vector<PackDigitSample>& PackDigitSamples() {
  return Pack().digits;
}

std::string TemplatePackSummary(const TemplatePackReport& report) {
  const auto count = [](std::size_t n, const char* one, const char* many) {
    // Singular only for exactly 1: 0 gives "0 problems".
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  if (!report.InUse()) {
    if (report.problems.empty()) return {};
    // Example: no pack and one rejected command-line folder gives "Pack: none, 1 problem".
    return "Pack: none, " + count(report.problems.size(), "problem", "problems");
  }
  // Example: three replaced pictures and one sample give "Pack: 3 pictures, 1 digit".
  std::string text = "Pack: " + count(report.replaced.size(), "picture", "pictures");
  if (report.digitSamples > 0) {
    text += ", " + count(static_cast<std::size_t>(report.digitSamples), "digit", "digits");
  }
  if (!report.problems.empty()) {
    text += ", " + count(report.problems.size(), "problem", "problems");
  }
  return text;
}

std::string TemplatePackDetails(const TemplatePackReport& report) {
  if (!report.InUse() && report.problems.empty()) return {};
  std::string text;
  if (report.InUse()) {
    text = "Template pack: " + report.folder + "\n" + std::to_string(report.replaced.size()) +
           " pictures replaced, " + std::to_string(report.digitSamples) + " digit samples added";
  } else {
    text = "Template pack: none (the embedded pictures)";
  }
  for (const std::string& problem : report.problems)
    text += "\n" + problem;
  return text;
}

// Remembers the enclosing log so the destructor can restore it; logs on one thread must therefore
// end in the reverse order of their creation.
TemplateMatchLog::TemplateMatchLog() : outer_(activeLog) {
  activeLog = this;
}

TemplateMatchLog::~TemplateMatchLog() {
  activeLog = outer_;
}

void NoteTemplateMatch(const Bitmap& pattern) {
  if (activeLog == nullptr) return;
  // Embedded pictures and test overrides give id 0 and are not recorded.
  if (const int id = PackTemplateId(&pattern); id != 0) activeLog->matched_.insert(id);
}

}  // namespace corvane
