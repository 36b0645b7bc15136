// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "recog/TextRecog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pixels/Capture.h"
#include "pixels/TemplatePack.h"
#include "platform/virtual/VirtualDesktop.h"
#include "recog/GlyphDump.h"
#include "recog/GlyphTable.h"
#include "recog/RecogBitmaps.h"
#include "settings/TestFolder.h"

namespace corvane {
namespace {

// The ColorRef forms are passed to the recogniser as ink and background; the Pixel forms below are
// the same colours for drawing into bitmaps.
constexpr ColorRef kInk = MakeColorRef(39, 33, 33);
constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);
const Pixel kInkPixel = FromColorRef(kInk);
const Pixel kWhitePixel = FromColorRef(kWhite);

// A picture given as rows of '#' (ink) and '.' (background).
using Picture = std::vector<std::string>;

// Copies the sample's first rowCount rows at their full stored width, blank columns included.
Picture PictureOf(const GlyphSample& s) {
  Picture p;
  for (int r = 0; r < s.rowCount; ++r)
    p.emplace_back(s.rows[r]);
  return p;
}

// The picture cut to its inked columns.
Picture InkColumns(const Picture& p) {
  // first starts past every column and last at 0, so each inked row pulls them inwards. Rows
  // without ink are kept but cut like the others. For rows "..#.." and ".##.." first is 1 and last
  // is 2, giving ".#" and "##". p needs at least one row.
  std::size_t first = p[0].size(), last = 0;
  for (const std::string& row : p) {
    const auto f = row.find('#');
    if (f == std::string::npos) continue;
    first = std::min(first, f);
    last = std::max(last, row.rfind('#'));
  }
  Picture out;
  for (const std::string& row : p)
    out.push_back(row.substr(first, last - first + 1));
  return out;
}

// The width comes from the first row, so every row must be at least that long; '#' cells take ink
// and all others stay white.
Bitmap Render(const Picture& p, Pixel ink = kInkPixel) {
  Bitmap b(static_cast<int>(p[0].size()), static_cast<int>(p.size()), kWhitePixel);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (p[y][x] == '#') b.Set(x, y, ink);
  return b;
}

// Only '#' cells are written, so a '.' leaves whatever the target already holds.
void Draw(Bitmap& target, const Picture& p, int x0, int y0, Pixel ink = kInkPixel) {
  for (int y = 0; y < static_cast<int>(p.size()); ++y)
    for (int x = 0; x < static_cast<int>(p[y].size()); ++x)
      if (p[y][x] == '#') target.Set(x0 + x, y0 + y, ink);
}

// The first sample of each digit among samples first..last (one text size).
std::map<char, Picture> FontOf(int first, int last) {
  // std::map::emplace leaves an existing key untouched, so the first sample of each character in
  // the range wins.
  std::map<char, Picture> font;
  for (int i = first; i <= last; ++i) {
    const GlyphSample& s = kGlyphSamples[i];
    font.emplace(s.character, InkColumns(PictureOf(s)));
  }
  return font;
}

// Corners in the order ReadText takes them. Place puts right and bottom on the last empty column
// and row, so those count as inside.
struct Rect4 {
  int left, top, right, bottom;
};

class TextRecogTest : public ::testing::Test {
 protected:
  // Tests draw into the global WindowSnapshot, a 400 × 100 white picture the size of the game
  // window, and read from it. The destructor empties it so it does not reach other tests.
  TextRecogTest() : scope_(desktop_) {
    game_ = desktop_.AddWindow("Game", "Chromium", {0, 0, 400, 100});
    WindowSnapshot = Bitmap(400, 100, kWhitePixel);
    recog_.Init(game_, kGlyphFontId);
  }
  ~TextRecogTest() override { WindowSnapshot = Bitmap(); }

  // Draws the glyphs left to right from (x0, y0), `gap` empty columns apart,
  // bottoms aligned; returns the strip around them with two empty columns and
  // rows on every side.
  Rect4 Place(const std::vector<Picture>& glyphs, int gap, int x0 = 20, int y0 = 10,
              Pixel ink = kInkPixel) {
    // Glyphs are aligned on their bottoms to the tallest one.
    int height = 0;
    for (const Picture& g : glyphs)
      height = std::max(height, static_cast<int>(g.size()));
    int x = x0;
    for (const Picture& g : glyphs) {
      Draw(WindowSnapshot, g, x, y0 + height - static_cast<int>(g.size()), ink);
      x += static_cast<int>(g[0].size()) + gap;
    }
    // Take one 5-wide glyph at x0 20 with gap 1: x ends at 26, so left is 18 and right is 26.
    // Columns 18–19 and 25–26 are empty and 20–24 are inked.
    return {x0 - 2, y0 - 2, x - gap + 1, y0 + height + 1};
  }

  std::string Read(const Rect4& r, int step = 1, bool trimRows = true, ColorRef ink = kInk,
                   bool dump = false) {
    // Tolerance 25 and a white background are fixed, while step and trimRows are passed through
    // unchanged.
    return recog_.ReadText(r.left, r.top, r.right, r.bottom, ink, kWhite, dump, 25, step, trimRows);
  }

  // desktop_ is declared before scope_, so it already exists when scope_ is built from it.
  VirtualDesktop desktop_{800, 600};
  PlatformScope scope_;
  WindowId game_ = kNoWindow;
  TextRecog recog_;
};

// Each built-in sample, drawn at its stored width with its blank columns, must come back as its
// own character.
TEST_F(TextRecogTest, RecognisesEverySamplePicture) {
  for (const GlyphSample& s : kGlyphSamples) {
    EXPECT_EQ(recog_.RecognizeGlyph(Render(PictureOf(s)), kInk, kWhite, 25), s.character)
        << "sample " << s.index;
  }
}

TEST_F(TextRecogTest, ReadsNumbersInAllThreeSizes) {
  const struct {
    const char* name;
    int first, last;
  } sizes[] = {{"13 rows", 0, 22}, {"9 rows", 23, 34}, {"10 rows", 35, 46}};
  const char* numbers[] = {"0123456789", "1", "2048", "55", "10000", "987"};
  for (const auto& size : sizes) {
    const auto font = FontOf(size.first, size.last);
    for (const char* number : numbers) {
      WindowSnapshot.Fill(kWhitePixel);
      std::vector<Picture> glyphs;
      for (const char* c = number; *c; ++c)
        glyphs.push_back(font.at(*c));
      for (const int gap : {1, 3}) {
        // Cleared before each placement so the glyphs of the previous gap or number do not remain
        // in the snapshot.
        WindowSnapshot.Fill(kWhitePixel);
        const Rect4 strip = Place(glyphs, gap);
        EXPECT_EQ(Read(strip), number) << size.name << ", gap " << gap;
      }
    }
  }
}

TEST_F(TextRecogTest, InkWithinToleranceAndBlackInk) {
  const auto font = FontOf(35, 46);
  // Red and green are each 25 off kInk and blue 20 off, all within the tolerance of 25.
  const Rect4 strip =
      Place({font.at('4'), font.at('2')}, 2, 20, 10, MakePixel(39 + 25, 33 - 25, 33 + 20));
  EXPECT_EQ(Read(strip), "42");

  WindowSnapshot.Fill(kWhitePixel);
  const Rect4 black = Place({font.at('7'), font.at('0')}, 1, 20, 10, MakePixel(0, 0, 0));
  // Black glyphs are read when black is passed as the ink.
  EXPECT_EQ(Read(black, 1, true, MakeColorRef(0, 0, 0)), "70");
}

TEST_F(TextRecogTest, WithoutTrimmingTheStripMustFitTheGlyphs) {
  const auto font = FontOf(23, 34);
  const Rect4 strip = Place({font.at('3'), font.at('1')}, 1);
  EXPECT_EQ(Read(strip, 1, true), "31");
  // Untrimmed glyphs keep the strip's empty rows and match no sample.
  EXPECT_EQ(Read(strip, 1, false), "..");
  // Cutting two rows off the top and the bottom leaves exactly the glyphs' rows, so the untrimmed
  // read matches again.
  EXPECT_EQ(Read({strip.left, strip.top + 2, strip.right, strip.bottom - 2}, 1, false), "31");
}

TEST_F(TextRecogTest, GlyphTouchingTheLeftEdgeIsSkipped) {
  const auto font = FontOf(0, 22);
  const Rect4 strip = Place({font.at('1'), font.at('2'), font.at('3')}, 2);
  // left + 2 is the first inked column of '1', so that glyph touches the edge and is dropped; one
  // empty column before it is enough for it to be read.
  EXPECT_EQ(Read({strip.left + 2, strip.top, strip.right, strip.bottom}), "23");
  EXPECT_EQ(Read({strip.left + 1, strip.top, strip.right, strip.bottom}), "123");
}

TEST_F(TextRecogTest, GlyphReachingTheRightEdgeEndsTheReading) {
  const auto font = FontOf(0, 22);
  const Rect4 strip = Place({font.at('1'), font.at('2'), font.at('3')}, 2);
  // right - 2 is the last inked column of '3', which then reaches the edge and ends the reading
  // after "12".
  EXPECT_EQ(Read({strip.left, strip.top, strip.right - 2, strip.bottom}), "12");
  EXPECT_EQ(Read({strip.left, strip.top, strip.right - 1, strip.bottom}), "123");
}

TEST_F(TextRecogTest, DigitsWithoutAGapAreOneGlyph) {
  const auto font = FontOf(23, 34);
  const Rect4 strip = Place({font.at('4'), font.at('5')}, 0);
  const std::string text = Read(strip);
  // With no empty column between 4 and 5 the two form one shape, which is read as a single
  // character.
  EXPECT_EQ(text.size(), 1u) << text;
}

TEST_F(TextRecogTest, StepDecidesWhereTheNextGlyphIsLookedFor) {
  const auto font = FontOf(35, 46);
  const Rect4 close = Place({font.at('8'), font.at('6'), font.at('5')}, 1);
  EXPECT_EQ(Read(close, 1), "865");
  // With step 2 the search starts on the next glyph's first column and passes
  // over it.
  EXPECT_EQ(Read(close, 2), "85");
  WindowSnapshot.Fill(kWhitePixel);
  const Rect4 wide = Place({font.at('8'), font.at('6'), font.at('5')}, 2);
  // With two empty columns between the glyphs, a step of 2 no longer skips a glyph.
  EXPECT_EQ(Read(wide, 2), "865");
  // A negative step does not send the scan back over a glyph already read.
  EXPECT_EQ(Read(wide, -5), "865");
}

TEST_F(TextRecogTest, UnknownShapesReadAsDots) {
  // Sample 0's picture with one row more: no sample has 14 rows.
  Picture tall = InkColumns(PictureOf(kGlyphSamples[0]));
  tall.push_back(tall.back());
  const auto font = FontOf(0, 22);
  const Rect4 strip = Place({font.at('9'), tall, font.at('9')}, 2);
  // The 14-row shape between the two nines reads as a dot, while both nines are still read.
  EXPECT_EQ(Read(strip), "9.9");

  // A null bitmap and a bitmap with no ink both give '.'.
  EXPECT_EQ(recog_.RecognizeGlyph(Bitmap(), kInk, kWhite, 25), '.');
  EXPECT_EQ(recog_.RecognizeGlyph(Bitmap(5, 5, kWhitePixel), kInk, kWhite, 25), '.');
  TextRecog other;
  other.Init(game_, 1234);  // no such sample block
  EXPECT_EQ(other.RecognizeGlyph(Render(PictureOf(kGlyphSamples[0])), kInk, kWhite, 25), '.');
}

// A game whose digits are drawn in a shape of its own (11 rows, which no
// built-in sample has): unread without a pack, read with the pack's samples.
TEST_F(TextRecogTest, TemplatePackSamplesOfANewDigitShapeAreRead) {
  // Both shapes are 11 rows high, so no built-in sample matches them and all three glyphs read as
  // dots.
  const Picture four = {"#...#", "#...#", "#...#", "#...#", "#####", "#####",
                        "....#", "....#", "....#", "....#", "....#"};
  const Picture seven = {"######", "######", ".....#", "....#.", "....#.", "...#..",
                         "...#..", "..#...", "..#...", ".#....", ".#...."};
  const Rect4 strip = Place({four, seven, four}, 2);
  EXPECT_EQ(Read(strip), "...");

  testing::TestFolder pack;
  // Unloading in a destructor keeps the pack away from other tests even when an ASSERT below
  // returns early.
  struct Unload {
    ~Unload() { UnloadTemplatePack(); }
  } unload;
  // A sample is the glyph's inked rows with one empty column at each side.
  const auto sample = [](const Picture& p) {
    Picture padded;
    for (const std::string& row : p)
      padded.push_back("." + row + ".");
    return Render(padded, MakePixel(90, 10, 10));
  };
  ASSERT_TRUE(SaveBitmapFile(sample(four), pack.File("digit-4-1.bmp")));
  ASSERT_TRUE(SaveBitmapFile(sample(seven), pack.File("digit-7-1.bmp")));
  // The pack's samples come before the built-in ones: sample 0 (a 7) read as 1.
  ASSERT_TRUE(SaveBitmapFile(Render(PictureOf(kGlyphSamples[0])), pack.File("digit-1-1.bmp")));
  const TemplatePackReport report = LoadTemplatePack(pack.Path().string());
  // All three files must load as digit samples; if they do not, the report's problems are printed.
  EXPECT_EQ(report.digitSamples, 3) << ::testing::PrintToString(report.problems);
  EXPECT_EQ(Read(strip), "474");
  // Sample 0 is a '7' in the built-in table, yet the pack's sample with the same picture wins and
  // gives '1'.
  EXPECT_EQ(recog_.RecognizeGlyph(Render(PictureOf(kGlyphSamples[0])), kInk, kWhite, 25), '1');
  // The built-in samples still read what the pack does not cover.
  EXPECT_EQ(recog_.RecognizeGlyph(Render(PictureOf(kGlyphSamples[1])), kInk, kWhite, 25), '1');
  EXPECT_EQ(recog_.RecognizeGlyph(Render(PictureOf(kGlyphSamples[2])), kInk, kWhite, 25), '0');

  UnloadTemplatePack();
  EXPECT_EQ(Read(strip), "...");
  // Once the pack is unloaded, the new shapes go unread again and sample 0 is once more a '7'.
  EXPECT_EQ(recog_.RecognizeGlyph(Render(PictureOf(kGlyphSamples[0])), kInk, kWhite, 25), '7');
}

TEST_F(TextRecogTest, InkOnlyInTheStripsLastRowReadsAsADot) {
  WindowSnapshot.Set(30, 20, kInkPixel);
  WindowSnapshot.Set(31, 20, kInkPixel);
  // The rectangle's bottom row is 20, so the two ink pixels lie only in its last row; they still
  // form one unknown glyph.
  EXPECT_EQ(Read({25, 10, 40, 20}), ".");
}

TEST_F(TextRecogTest, EmptyStripsAndRectanglesGiveNothing) {
  EXPECT_EQ(Read({10, 10, 60, 30}), "");
  // A left edge beyond the right edge also gives empty text.
  EXPECT_EQ(Read({60, 10, 10, 30}), "");
  // A strip partly outside the snapshot.
  const auto font = FontOf(23, 34);
  Place({font.at('6')}, 1, 2, 2);
  // The glyph is drawn at (2, 2) and the rectangle starts at (-5, -5), outside the snapshot; the
  // part inside is still read.
  EXPECT_EQ(Read({-5, -5, 20, 20}), "6");
}

TEST_F(TextRecogTest, ColumnScans) {
  // Columns: 0 ink, 1 empty, 2 empty, 3-4 ink, 5 empty, 6 ink (right edge).
  Bitmap mask(7, 3, kWhitePixel);
  for (const int x : {0, 3, 4, 6})
    mask.Set(x, 1, kInkPixel);
  // From column 0 or 1 the result is 2, the empty column just left of the ink at 3. From 3 or 5 it
  // is 5, just left of the ink at 6. From 6 the ink sits on the right edge, and -1 comes back.
  EXPECT_EQ(recog_.FindGlyphStart(mask, 0, 0, 6, 2, 0, kInk), 2);
  EXPECT_EQ(recog_.FindGlyphStart(mask, 0, 0, 6, 2, 1, kInk), 2);
  EXPECT_EQ(recog_.FindGlyphStart(mask, 0, 0, 6, 2, 3, kInk), 5);
  EXPECT_EQ(recog_.FindGlyphStart(mask, 0, 0, 6, 2, 5, kInk), 5);
  EXPECT_EQ(recog_.FindGlyphStart(mask, 0, 0, 6, 2, 6, kInk), -1);
  // From column 3, FindGlyphEnd passes ink columns 3 and 4 and returns 5, the first empty column;
  // from 6 no empty column follows the ink, so it returns -1. With the rectangle 10..14 only 5
  // columns are scanned, so the ink at 3–4 runs to the end and again gives -1.
  EXPECT_EQ(recog_.FindGlyphEnd(mask, 0, 0, 6, 2, 3, kInk), 5);
  EXPECT_EQ(recog_.FindGlyphEnd(mask, 0, 0, 6, 2, 6, kInk), -1);
  // The rectangle gives the size that is scanned.
  EXPECT_EQ(recog_.FindGlyphEnd(mask, 10, 0, 14, 2, 3, kInk), -1);
}

// Only digits count, plus a minus at the front. "1.5" gives 15, "1-2" gives 12, "-12" gives -12,
// and text without digits gives 0.
TEST(ToNumberTest, DigitsOnly) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"1.5", 15},
               {"-12", -12},
               {"", 0},
               {"...", 0},
               {"007", 7},
               {"1-2", 12},
               {"2147483647", 2147483647}};
  for (const auto& c : cases)
    EXPECT_EQ(TextRecog::ToNumber(c.text), c.value) << c.text;
}

TEST(GlyphRunsTest, RowsOfRunsClosedByZeroThenMinusOne) {
  // Each row is a list of alternating runs, starting with the background colour and closed by 0.
  // ".##." gives 1, 2, 1 and "...." gives one run of 4; -1 ends the list, and a null bitmap gives
  // no runs.
  const Bitmap mask = Render({".##.", "...."});
  EXPECT_EQ(GlyphRuns(mask, kWhite), (std::vector<std::int32_t>{1, 2, 1, 0, 4, 0, -1}));
  EXPECT_TRUE(GlyphRuns(Bitmap(), kWhite).empty());
}

TEST(DumpPathTest, ExecutablePathCutBeforeItsLastCapitalR) {
  // The path is cut before its last capital 'R', here the one in Release, and unknown/new_lett_ is
  // appended; a path with no capital R gives only the relative prefix.
  EXPECT_EQ(DumpFilePrefix("/work/Release/tool"), "/work/unknown/new_lett_");
  EXPECT_EQ(DumpFilePrefix("/games/tool"), "unknown/new_lett_");
  EXPECT_EQ(DumpFilePrefix("/R1/Release/x"), "/R1/unknown/new_lett_");

  SetExecutablePath("/work/Release/tool");
  EXPECT_EQ(ExecutablePath(), "/work/Release/tool");
  // The debug log sits at the same cut.
  EXPECT_EQ(DebugLogPath(), "/work/DebugLog.txt");
  SetExecutablePath(std::nullopt);
  // Clearing the set path leaves a non-empty fallback.
  EXPECT_FALSE(ExecutablePath().empty());
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GlyphDumpTest : public TextRecogTest {
 protected:
  // The executable path lies under root/Release, so the cut before its last 'R' puts dumps in
  // root/unknown and the log in root/DebugLog.txt, both inside the temporary tree.
  GlyphDumpTest() {
    std::string templ = (std::filesystem::temp_directory_path() / "corvane-recog-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root_ = templ;
    std::filesystem::create_directories(root_ / "Release");
    std::filesystem::create_directories(root_ / "unknown");
    SetExecutablePath((root_ / "Release" / "corvane").string());
  }
  ~GlyphDumpTest() override {
    SetExecutablePath(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::filesystem::path root_;
};

TEST_F(GlyphDumpTest, SavesEachUnknownGlyphOnceAndLogsItsTableLine) {
  const Picture unknown = {"#####", "#...#", "#####"};
  const Rect4 strip = Place({unknown}, 1);
  // DumpCounter is global and other tests may already have moved it, so file numbers are taken
  // relative to its value now.
  const std::int32_t before = DumpCounter;

  EXPECT_EQ(Read(strip, 1, true, kInk, true), ".");
  EXPECT_EQ(DumpCounter, before + 1);
  const auto file = root_ / "unknown" / ("new_lett_" + std::to_string(before + 1) + ".bmp");
  ASSERT_TRUE(std::filesystem::exists(file));
  // The file holds the glyph as cut: 7 × 3 pixels in its own colours.
  const std::string bmp = ReadAll(file);
  // The file is 54 header bytes plus three rows of 7 × 3 = 21 pixel bytes, each row padded to 24.
  ASSERT_EQ(bmp.size(), 54u + 24u * 3u);
  // Byte 54 + 3 is the second pixel of the bottom row, an ink pixel, and 0x21 is 33, kInk's blue.
  EXPECT_EQ(static_cast<unsigned char>(bmp[54 + 3]), 0x21);  // blue of an ink pixel

  Bitmap mask;
  // The expected hash is taken from the masked glyph as cut, with one empty column on each side,
  // and the line's runs are that mask's GlyphRuns.
  MaskColor(Render({".#####.", ".#...#.", ".#####."}), kInk, kWhite, mask, 25);
  std::uint32_t hash = 0;
  HashBitmapPixels(mask, hash);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "case 0x%x: return 'new lett %d' ; ,1,5,1,0,1,1,3,1,1,0,1,5,1,0,-1\n", hash,
                before + 1);
  const std::string log = ReadAll(root_ / "DebugLog.txt");
  EXPECT_NE(log.find(expected), std::string::npos) << log;

  // The same glyph again: nothing new is saved and the counter is back.
  EXPECT_EQ(Read(strip, 1, true, kInk, true), ".");
  EXPECT_EQ(DumpCounter, before + 1);
  EXPECT_FALSE(std::filesystem::exists(root_ / "unknown" /
                                       ("new_lett_" + std::to_string(before + 2) + ".bmp")));
  EXPECT_EQ(ReadAll(root_ / "DebugLog.txt"), log);
  // The glyph's hash appears only once in DumpedGlyphHashes.
  EXPECT_EQ(std::count(DumpedGlyphHashes.begin(), DumpedGlyphHashes.end(), hash), 1);
}

TEST_F(GlyphDumpTest, RecognisedGlyphsAndADumpSwitchedOffSaveNothing) {
  const auto font = FontOf(23, 34);
  const Picture unknown = {"##", "##"};
  const std::int32_t before = DumpCounter;
  // With the dump switched off, an unknown glyph saves nothing.
  EXPECT_EQ(Read(Place({font.at('1'), unknown}, 2), 1, true, kInk, false), "1.");
  EXPECT_EQ(DumpCounter, before);
  // A known '1', drawn at x 200 away from the earlier glyphs and read with the dump on, saves
  // nothing either.
  EXPECT_EQ(Read(Place({font.at('1')}, 2, 200), 1, true, kInk, true), "1");
  EXPECT_EQ(DumpCounter, before);
  EXPECT_TRUE(std::filesystem::is_empty(root_ / "unknown"));
}

TEST_F(GlyphDumpTest, AMissingFolderSkipsTheFileButKeepsHashAndLogLine) {
  std::filesystem::remove_all(root_ / "unknown");
  const Picture unknown = {"###", "#.#", "#.#", "###"};
  const std::int32_t before = DumpCounter;
  // With the unknown folder gone, the counter still rises and the log still gets its line, though
  // no file is written.
  EXPECT_EQ(Read(Place({unknown}, 1), 1, true, kInk, true), ".");
  EXPECT_EQ(DumpCounter, before + 1);
  EXPECT_NE(ReadAll(root_ / "DebugLog.txt").find("'new lett " + std::to_string(before + 1)),
            std::string::npos);
}

}  // namespace
}  // namespace corvane
