// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "image/TestBmp.h"
#include "pixels/TemplatePack.h"
#include "pixels/TemplateSearch.h"
#include "pixels/Templates.h"
#include "resources/Resources.h"
#include "settings/TestFolder.h"

namespace corvane {
namespace {

using testing::BmpSpec;
using testing::MakeBmp;
using testing::TestFolder;
using testing::WriteFileBytes;

// The two specs differ only in the pixel depth they write; the loader cases use both to show that
// 24-bit and 32-bit files are each accepted.
constexpr BmpSpec kBmp24{"24-bit", 40, 0, 24};
constexpr BmpSpec kBmp32{"32-bit", 40, 0, 32};

// A picture of that size that no embedded template shows.
Bitmap Pattern(int width, int height, int seed) {
  // Every pixel depends on the seed and its position, so calling this twice with the same
  // arguments gives the same picture, which the loader test needs when it compares an installed
  // picture with a freshly built PatternFor(id).
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.Set(x, y, MakePixel(seed * 31 + x * 17, seed * 7 + y * 23, x * y * 5 + seed));
  return b;
}

// The embedded picture's size, for a file of the right or a wrong size.
Bitmap PatternFor(int id, int extraWidth = 0) {
  // With extraWidth 0 the picture has exactly the embedded size; the WrongSize case passes 3, so
  // the file is three columns wider and its problem line names both sizes.
  const Bitmap* embedded = ResourceBitmap(id);
  EXPECT_NE(embedded, nullptr) << id;
  return Pattern(embedded->Width() + extraWidth, embedded->Height(), id);
}

// A digit sample: rows of '#' (ink) and '.' (white).
Bitmap Glyph(const std::vector<std::string>& rows) {
  // The width comes from the first row, so every row is expected to be as long as the first; ink
  // is a dark pixel and everything else is white.
  Bitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      b.Set(x, y,
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#'
                ? MakePixel(20, 20, 30)
                : MakePixel(255, 255, 255));
  return b;
}

// A 7 by 6 seven whose outer columns are blank and whose top and bottom rows hold ink, the shape
// the loader accepts as a digit sample.
const std::vector<std::string> kSeven = {".#####.", ".....#.", "....#..",
                                         "...#...", "..#....", "..#...."};

// Only the header's depth field is changed while the pixel data stays 24-bit, so the loader must
// reject the file on the declared depth alone; the WrongDepth case expects "8" in its problem
// line.
std::string EightBitFile(int id) {
  std::string bytes = MakeBmp(PatternFor(id), kBmp24);
  testing::Put(bytes, 28, 8, 2);  // the header now claims 8 bits per pixel
  return bytes;
}

// The bytes are produced by a function, so each file's content is built only when the test writes
// the folder.
struct PackFile {
  std::string name;
  std::function<std::string()> bytes;
};

// One loader scenario: the files written to the folder and what LoadTemplatePack must report for
// them; replaced lists ids in the order the report gives them.
struct LoaderCase {
  const char* name;
  std::vector<PackFile> files;
  bool inUse;
  std::vector<int> replaced;
  int digitSamples;
  // Each problem line must hold all of its parts, in the order of the files.
  std::vector<std::vector<std::string>> problems;
};
// Lets gtest print just the case name in failure messages rather than the whole structure.
void PrintTo(const LoaderCase& c, std::ostream* os) {
  *os << c.name;
}

// Gives the "WxH" text a problem line should contain, e.g. a 20 by 12 picture with extraWidth 3
// gives "23x12".
std::string SizeOf(int id, int extraWidth = 0) {
  const Bitmap* b = ResourceBitmap(id);
  return std::to_string(b->Width() + extraWidth) + "x" + std::to_string(b->Height());
}

// A folder counts as a pack only when it holds a BMP: the empty folder and the one with only a
// text file and a PNG are not in use, while a stray missing.txt beside good BMP files causes no
// problem. Bad files are reported but never stop the good ones from being installed.
std::vector<LoaderCase> LoaderCases() {
  return {
      {"EmptyFolder", {}, false, {}, 0, {}},
      {"OnlyOtherFiles",
       {{"notes.txt", [] { return std::string("hello"); }},
        {"shot.cuts.png", [] { return std::string("\x89PNG"); }}},
       false,
       {},
       0,
       {}},
      {"GoodFiles",
       {{"157.bmp", [] { return MakeBmp(PatternFor(157), kBmp24); }},
        {"171.bmp", [] { return MakeBmp(PatternFor(171), kBmp32); }},
        {"missing.txt", [] { return std::string("212 (table)"); }}},
       true,
       {157, 171},
       0,
       {}},
      {"WrongSize",
       {{"157.bmp", [] { return MakeBmp(PatternFor(157, 3), kBmp24); }},
        {"171.bmp", [] { return MakeBmp(PatternFor(171), kBmp24); }}},
       true,
       {171},
       0,
       {{"157.bmp", SizeOf(157, 3), "id 157", SizeOf(157), "embedded picture is kept"}}},
      {"WrongDepth",
       {{"157.bmp", [] { return EightBitFile(157); }}},
       true,
       {},
       0,
       {{"157.bmp", "8", "id 157", SizeOf(157), "embedded picture is kept"}}},
      {"GarbledFile",
       {{"157.bmp", [] { return std::string("not a picture at all"); }}},
       true,
       {},
       0,
       {{"157.bmp", "not a BMP", "id 157", SizeOf(157)}}},
      {"TruncatedFile",
       {{"157.bmp", [] { return MakeBmp(PatternFor(157), kBmp24).substr(0, 80); }}},
       true,
       {},
       0,
       {{"157.bmp", "truncated", SizeOf(157)}}},
      {"UnknownId",
       {{"12345.bmp", [] { return MakeBmp(Pattern(5, 5, 1), kBmp24); }}},
       true,
       {},
       0,
       {{"12345.bmp", "no embedded picture has id 12345", "ignored"}}},
      {"OtherBmpName",
       {{"anchor.bmp", [] { return MakeBmp(Pattern(5, 5, 1), kBmp24); }},
        {"digit-12-1.bmp", [] { return MakeBmp(Glyph(kSeven), kBmp24); }},
        {"digit-7-0.bmp", [] { return MakeBmp(Glyph(kSeven), kBmp24); }}},
       true,
       {},
       0,
       {{"anchor.bmp", "neither"}, {"digit-12-1.bmp", "digit-D-N"}, {"digit-7-0.bmp", "N from 1"}}},
      {"DigitSamples",
       {{"digit-7-1.bmp", [] { return MakeBmp(Glyph(kSeven), kBmp24); }},
        {"digit-7-2.bmp", [] { return MakeBmp(Glyph(kSeven), kBmp32); }},
        {"157.bmp", [] { return MakeBmp(PatternFor(157), kBmp24); }}},
       true,
       {157},
       2,
       {}},
      {"BadDigitSamples",
       {{"digit-1-1.bmp",
         [] {
           // Ink touches the first column, which the sample needs to keep blank.
           return MakeBmp(Glyph({"#..", "#.."}), kBmp24);
         }},
        {"digit-1-2.bmp",
         [] {
           // The top row is empty, while a sample's first and last rows have to hold ink.
           return MakeBmp(Glyph({"...", ".#.", ".#."}), kBmp24);
         }},
        {"digit-1-3.bmp",
         [] {
           // Columns 0 and 4 are the blank margins; column 2 lies between the strokes and is
           // blank, so it is reported.
           return MakeBmp(Glyph({".#.#.", ".#.#."}), kBmp24);
         }},
        {"digit-1-4.bmp",
         [] {
           // Two by two is below the size the loader takes as a sample.
           return MakeBmp(Glyph({"..", ".."}), kBmp24);
         }},
        {"digit-1-5.bmp", [] { return std::string("BM garbage"); }},
        {"digit-1-6.bmp",
         [] {
           // Both inner columns 1 and 3 are blank; the expected line names x=1, the first of them.
           return MakeBmp(Glyph({"..#..", "..#.."}), kBmp24);
         }}},
       true,
       {},
       0,
       {{"digit-1-1.bmp", "first or last column"},
        {"digit-1-2.bmp", "empty first or last row"},
        {"digit-1-3.bmp", "empty column at x=2"},
        {"digit-1-4.bmp", "too small"},
        {"digit-1-5.bmp", "BMP"},
        {"digit-1-6.bmp", "empty column at x=1"}}},
  };
}

// The installed pack and the overrides outlive a single test, so each case removes both
// afterwards.
class TemplatePackLoaderTest : public ::testing::TestWithParam<LoaderCase> {
 protected:
  void TearDown() override {
    UnloadTemplatePack();
    ClearTemplateOverrides();
  }
};

TEST_P(TemplatePackLoaderTest, ChecksEachFileAndInstallsTheGoodOnes) {
  const LoaderCase& c = GetParam();
  TestFolder folder;
  for (const PackFile& f : c.files)
    WriteFileBytes(folder.File(f.name), f.bytes());

  // HoldsTemplatePack must predict, before anything is loaded, whether the folder will be used.
  EXPECT_EQ(HoldsTemplatePack(folder.Path().string()), c.inUse);
  const TemplatePackReport report = LoadTemplatePack(folder.Path().string());
  EXPECT_EQ(report.InUse(), c.inUse);
  // The report names the folder only when it is in use; otherwise it stays empty.
  EXPECT_EQ(report.folder, c.inUse ? folder.Path().string() : std::string());
  EXPECT_EQ(report.replaced, c.replaced);
  EXPECT_EQ(report.digitSamples, c.digitSamples);
  // The global list of digit samples must agree with the count in the report.
  EXPECT_EQ(static_cast<int>(PackDigitSamples().size()), c.digitSamples);
  // Asserting the count first means the loop below reads only problem lines that exist.
  ASSERT_EQ(report.problems.size(), c.problems.size()) << ::testing::PrintToString(report.problems);
  // Problem lines are matched in the same order as the files were listed, each by containing all
  // of its expected parts.
  for (std::size_t i = 0; i < c.problems.size(); ++i) {
    for (const std::string& part : c.problems[i])
      EXPECT_NE(report.problems[i].find(part), std::string::npos)
          << "'" << part << "' not in: " << report.problems[i];
  }
  // The installed report is kept and must show the same replaced ids as the one returned.
  EXPECT_EQ(InstalledTemplatePack().replaced, c.replaced);

  // Every id: the pack's picture where it replaces one, the embedded one
  // elsewhere.
  for (const int id : ResourceIds()) {
    const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), id) != c.replaced.end();
    const Bitmap* picture = LoadTemplate(id);
    ASSERT_NE(picture, nullptr);
    // A replaced id must give a different picture object of the embedded width whose pack id is
    // known, with the pixels read from the file.
    if (replaced) {
      EXPECT_NE(picture, ResourceBitmap(id)) << id;
      EXPECT_EQ(picture->Width(), ResourceBitmap(id)->Width());
      EXPECT_EQ(PackTemplateId(picture), id);
      // Only the low 24 bits are compared, so a 32-bit file's extra byte does not matter.
      for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
          ASSERT_EQ(picture->At(x, y) & 0xFFFFFFu, PatternFor(id).At(x, y)) << id;
    } else {
      // An id the pack did not replace gives the embedded picture itself, and PackTemplateId
      // reports 0 for it.
      EXPECT_EQ(picture, ResourceBitmap(id)) << id;
      EXPECT_EQ(PackTemplateId(picture), 0);
    }
  }
}

// Each instance is named after its case, e.g.
// Files/TemplatePackLoaderTest.ChecksEachFileAndInstallsTheGoodOnes/WrongSize.
INSTANTIATE_TEST_SUITE_P(Files, TemplatePackLoaderTest, ::testing::ValuesIn(LoaderCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Every test leaves no pack and no override behind, whatever happens in it.
class TemplatePackTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UnloadTemplatePack();
    ClearTemplateOverrides();
  }
};

// An override outranks the pack; clearing overrides shows the pack's picture again and unloading
// the pack shows the embedded one. LoadTemplate returns the address of mine, so the override is
// cleared before mine leaves scope.
TEST_F(TemplatePackTest, TestOverridesStillWinAndUnloadingRestoresTheEmbeddedPictures) {
  TestFolder folder;
  WriteFileBytes(folder.File("157.bmp"), MakeBmp(PatternFor(157), kBmp24));
  ASSERT_EQ(LoadTemplatePack(folder.Path().string()).replaced, std::vector<int>{157});
  const Bitmap mine = Pattern(3, 3, 9);
  SetTemplateOverride(157, &mine);
  EXPECT_EQ(LoadTemplate(157), &mine);
  ClearTemplateOverrides();
  EXPECT_EQ(PackTemplateId(LoadTemplate(157)), 157);
  UnloadTemplatePack();
  EXPECT_EQ(LoadTemplate(157), ResourceBitmap(157));
  EXPECT_FALSE(InstalledTemplatePack().InUse());
}

// Loading the second folder removes the first pack entirely: 157 is embedded again and only 171
// comes from the pack.
TEST_F(TemplatePackTest, ANewPackReplacesTheOldOne) {
  TestFolder first;
  TestFolder second;
  WriteFileBytes(first.File("157.bmp"), MakeBmp(PatternFor(157), kBmp24));
  WriteFileBytes(second.File("171.bmp"), MakeBmp(PatternFor(171), kBmp24));
  LoadTemplatePack(first.Path().string());
  LoadTemplatePack(second.Path().string());
  EXPECT_EQ(LoadTemplate(157), ResourceBitmap(157));
  EXPECT_EQ(PackTemplateId(LoadTemplate(171)), 171);
  EXPECT_EQ(InstalledTemplatePack().folder, second.Path().string());
  UnloadTemplatePack();
}

// The runs are traced from kSeven row by row: alternating white and ink lengths ending with 0,
// e.g. ".#####." gives 1, 5, 1, 0 and ".....#." gives 5, 1, 1, 0; the list ends with -1.
TEST_F(TemplatePackTest, DigitSampleRunsAreTheRecognisersSignature) {
  TestFolder folder;
  WriteFileBytes(folder.File("digit-7-1.bmp"), MakeBmp(Glyph(kSeven), kBmp24));
  LoadTemplatePack(folder.Path().string());
  ASSERT_EQ(PackDigitSamples().size(), 1u);
  const PackDigitSample& s = PackDigitSamples()[0];
  EXPECT_EQ(s.digit, '7');
  EXPECT_EQ(s.number, 1);
  const std::vector<std::int32_t> expected = {1, 5, 1, 0, 5, 1, 1, 0, 4, 1, 2, 0, 3,
                                              1, 3, 0, 2, 1, 4, 0, 2, 1, 4, 0, -1};
  EXPECT_EQ(s.runs, expected);
  UnloadTemplatePack();
}

// An empty report gives no summary at all; counts are written in the singular for one and the
// plural otherwise, and zero counts are left out.
TEST_F(TemplatePackTest, SummarySaysWhatIsInUse) {
  TemplatePackReport r;
  EXPECT_EQ(TemplatePackSummary(r), "");
  r.problems = {"--templates /x: no such folder; looking further"};
  EXPECT_EQ(TemplatePackSummary(r), "Pack: none, 1 problem");
  r.folder = "/p";
  r.problems.clear();
  r.replaced = {157};
  EXPECT_EQ(TemplatePackSummary(r), "Pack: 1 picture");
  r.replaced = {157, 171};
  r.digitSamples = 10;
  r.problems = {"a", "b"};
  EXPECT_EQ(TemplatePackSummary(r), "Pack: 2 pictures, 10 digits, 2 problems");
  EXPECT_EQ(TemplatePackDetails(r),
            "Template pack: /p\n2 pictures replaced, 10 digit samples added\na\nb");
  // Details, like the summary, are empty for a report with neither a folder nor problems.
  EXPECT_EQ(TemplatePackDetails(TemplatePackReport{}), "");
  TemplatePackReport none;
  none.problems = {"--templates /x: no such folder; looking further"};
  EXPECT_EQ(TemplatePackDetails(none),
            "Template pack: none (the embedded pictures)\n"
            "--templates /x: no such folder; looking further");
}

// 157 is drawn from the pack's picture and 994 from the embedded one, so a log should record only
// 157.
TEST_F(TemplatePackTest, MatchLogRecordsThePackPicturesFound) {
  TestFolder folder;
  WriteFileBytes(folder.File("157.bmp"), MakeBmp(PatternFor(157), kBmp24));
  WriteFileBytes(folder.File("171.bmp"), MakeBmp(PatternFor(171), kBmp24));
  LoadTemplatePack(folder.Path().string());
  Bitmap screen(120, 80, MakePixel(1, 2, 3));
  screen.Blit(*LoadTemplate(157), 30, 20);
  screen.Blit(*ResourceBitmap(994), 70, 30);
  Point at;
  {
    TemplateMatchLog log;
    EXPECT_TRUE(FindResourceTemplateInBitmap(screen, 157, at));
    // 171 is in the pack but not drawn on the screen, so it is not found and not logged.
    EXPECT_FALSE(FindResourceTemplateInBitmap(screen, 171, at));
    // An embedded picture found is not a pack's.
    EXPECT_TRUE(FindResourceTemplateInBitmap(screen, 994, at));
    // The log records only pictures that came from the pack and were found while it existed.
    EXPECT_EQ(log.Matched(), (std::set<int>{157}));
  }
  // Without a log nothing is recorded (and nothing fails).
  EXPECT_TRUE(FindResourceTemplateInBitmap(screen, 157, at));
  // A log made afterwards starts empty; matches from an earlier log are not carried into it.
  TemplateMatchLog later;
  EXPECT_TRUE(later.Matched().empty());
  UnloadTemplatePack();
}

// ---- Where the pack is looked for ------------------------------------------

TEST(TemplatePackSearchTest, CandidatesInOrder) {
  using V = std::vector<std::string>;
  // The order is the option, then the data folder, then templates beside the program; when
  // XDG_DATA_HOME is usable HOME is not used.
  EXPECT_EQ(TemplatePackCandidates("/opt/pack", "/data", "/home/u", "/usr/bin"),
            (V{"/opt/pack", "/data/corvane/templates", "/usr/bin/templates"}));
  EXPECT_EQ(TemplatePackCandidates("", nullptr, "/home/u", "/usr/bin"),
            (V{"/home/u/.local/share/corvane/templates", "/usr/bin/templates"}));
  // A relative or empty XDG_DATA_HOME is not used.
  EXPECT_EQ(TemplatePackCandidates("", "data", "/home/u", ""),
            (V{"/home/u/.local/share/corvane/templates"}));
  // An empty XDG_DATA_HOME falls back to HOME, and an empty program folder adds no candidate.
  EXPECT_EQ(TemplatePackCandidates("", "", "/home/u", ""),
            (V{"/home/u/.local/share/corvane/templates"}));
  // With no option, no usable data folder and no program folder there is nothing to search.
  EXPECT_EQ(TemplatePackCandidates("", nullptr, nullptr, ""), V{});
}

// One search scenario: which folders exist and hold a pack, and which folder must be chosen.
struct SearchCase {
  const char* name;
  bool option;         // --templates given
  bool optionPack;     // ... and its folder holds a pack
  bool optionExists;   // ... or at least exists
  bool xdgSet;         // XDG_DATA_HOME set (else HOME's .local/share)
  bool dataPack;       // the data folder holds a pack
  bool besidePack;     // the folder beside the program holds a pack
  const char* chosen;  // "option", "data", "beside" or "" (none)
  const char* problem;
};
void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.name;
}

class TemplatePackSearchOrderTest : public ::testing::TestWithParam<SearchCase> {
 protected:
  // The test changes XDG_DATA_HOME and HOME, so their values are saved here and restored in
  // TearDown.
  void SetUp() override {
    // NOLINTBEGIN(concurrency-mt-unsafe)
    if (const char* v = std::getenv("XDG_DATA_HOME")) savedXdg_ = v;
    if (const char* v = std::getenv("HOME")) savedHome_ = v;
    // NOLINTEND(concurrency-mt-unsafe)
  }
  // A variable that was unset before the test is unset again rather than left with the test's
  // value.
  void TearDown() override {
    // NOLINTBEGIN(concurrency-mt-unsafe)
    if (savedXdg_) {
      ::setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    if (savedHome_) {
      ::setenv("HOME", savedHome_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    // NOLINTEND(concurrency-mt-unsafe)
    UnloadTemplatePack();
  }

 private:
  // The optional tells an unset variable apart from one set to an empty string.
  std::optional<std::string> savedXdg_;
  std::optional<std::string> savedHome_;
};

TEST_P(TemplatePackSearchOrderTest, FirstFolderWithAPackWins) {
  const SearchCase& c = GetParam();
  namespace fs = std::filesystem;
  TestFolder root;
  const fs::path option = root.Path() / "mine";
  const fs::path xdg = root.Path() / "xdg";
  const fs::path home = root.Path() / "home";
  // The data folder lies under XDG_DATA_HOME when it is set, and under HOME's .local/share
  // otherwise.
  const fs::path data =
      c.xdgSet ? xdg / "corvane" / "templates" : home / ".local/share/corvane/templates";
  const fs::path program = root.Path() / "bin";
  const fs::path beside = program / "templates";
  // The data and beside folders always exist, so only a BMP file in them makes a pack.
  for (const fs::path& p : {data, beside})
    fs::create_directories(p);
  // The option folder is created only when the case says it exists or holds a pack, giving both a
  // missing and an empty option folder.
  if (c.optionExists || c.optionPack) fs::create_directories(option);
  // Each pack replaces another picture, to tell them apart.
  if (c.optionPack) WriteFileBytes((option / "157.bmp").string(), MakeBmp(PatternFor(157), kBmp24));
  if (c.dataPack) WriteFileBytes((data / "171.bmp").string(), MakeBmp(PatternFor(171), kBmp24));
  if (c.besidePack) WriteFileBytes((beside / "994.bmp").string(), MakeBmp(PatternFor(994), kBmp24));
  // NOLINTBEGIN(concurrency-mt-unsafe)
  if (c.xdgSet) {
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  ::setenv("HOME", home.c_str(), 1);
  // NOLINTEND(concurrency-mt-unsafe)

  const TemplatePackReport r =
      LoadStartupTemplatePack(c.option ? option.string() : std::string(), program.string());
  // The chosen folder's name is turned into its path and the one id that folder's pack replaces.
  const std::string chosen = c.chosen;
  const std::string expected = chosen == "option"   ? option.string()
                               : chosen == "data"   ? data.string()
                               : chosen == "beside" ? beside.string()
                                                    : std::string();
  EXPECT_EQ(r.folder, expected);
  const std::vector<int> replaced = chosen == "option"   ? std::vector<int>{157}
                                    : chosen == "data"   ? std::vector<int>{171}
                                    : chosen == "beside" ? std::vector<int>{994}
                                                         : std::vector<int>{};
  EXPECT_EQ(r.replaced, replaced);
  // An empty problem text means the search must report nothing.
  if (c.problem[0] == '\0') {
    EXPECT_TRUE(r.problems.empty()) << ::testing::PrintToString(r.problems);
  } else {
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find(c.problem), std::string::npos) << r.problems[0];
    // A problem line must also name the option folder it concerns.
    EXPECT_NE(r.problems[0].find(option.string()), std::string::npos) << r.problems[0];
  }
}

// A missing or empty option folder is reported but does not stop the search: the next folder
// holding a pack is still chosen, or none if there is no such folder.
INSTANTIATE_TEST_SUITE_P(
    Folders, TemplatePackSearchOrderTest,
    ::testing::Values(
        SearchCase{"OptionFirst", true, true, true, true, true, true, "option", ""},
        SearchCase{"DataBeforeBeside", false, false, false, true, true, true, "data", ""},
        SearchCase{"HomeDataWithoutXdg", false, false, false, false, true, true, "data", ""},
        SearchCase{"BesideLast", false, false, false, true, false, true, "beside", ""},
        SearchCase{"NoneAnywhere", false, false, false, true, false, false, "", ""},
        SearchCase{"MissingOptionIsReported", true, false, false, true, true, true, "data",
                   "no such folder"},
        SearchCase{"EmptyOptionIsReported", true, false, true, true, false, true, "beside",
                   "holds no BMP file"},
        SearchCase{"MissingOptionNothingElse", true, false, false, true, false, false, "",
                   "no such folder"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace corvane
