// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-scan run as a user runs it, on screenshots of the stand-in saved as
// files: the JSON it prints must say what the stand-in knows it shows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "image/CxImage.h"
#include "image/ImageFiles.h"
#include "image/TestBmp.h"
#include "model/ActionList.h"
#include "resources/Resources.h"
#include "settings/TestFolder.h"
#include "standin/StandinBrowser.h"
#include "tools/scan/ScanProgram.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A file in the temporary folder, removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : path_(fs::temp_directory_path() /
              ("corvane-scan-" + std::to_string(getpid()) + "-" + name)) {}
  ~TempFile() { fs::remove(path_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

Bitmap BrowserScreenshot(standin::StandinBrowser& browser, VirtualDesktop& desktop) {
  const ScreenRect r = *desktop.WindowRect(browser.Window());
  return desktop.CaptureScreen(r.left, r.top, r.Width(), r.Height());
}

// Saves the stand-in's browser window as a BMP file, as a screenshot tool would.
void SaveBrowserScreenshot(standin::StandinBrowser& browser, VirtualDesktop& desktop,
                           const fs::path& path) {
  const Bitmap shot = BrowserScreenshot(browser, desktop);
  CxImage image;
  image.CreateFromBitmap(&shot);
  ASSERT_TRUE(image.Save(path.c_str(), CXIMAGE_TYPE_BMP));
}

standin::Options StillGame(standin::ScreenKind start) {
  standin::Options options;
  options.randomPrompts = false;
  options.opponent = false;
  options.start = start;
  return options;
}

TEST(ScanProgram, EveryScreenOfTheStandInIsRecognised) {
  const standin::ScreenKind screens[] = {
      standin::ScreenKind::kTitle, standin::ScreenKind::kLobby,    standin::ScreenKind::kReady,
      standin::ScreenKind::kTable, standin::ScreenKind::kPractice, standin::ScreenKind::kGameOver,
  };
  for (const auto screen : screens) {
    SCOPED_TRACE(static_cast<int>(screen));
    VirtualDesktop desktop(1280, 1024);
    standin::StandinBrowser browser(desktop, StillGame(screen));
    const standin::GroundTruth truth = browser.Truth();
    const TempFile shot("screen.bmp");
    SaveBrowserScreenshot(browser, desktop, shot.Path());

    const ScanRun run = RunScanProgram({"--seed", "1", shot.Path()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json r = run.Report();
    ASSERT_FALSE(r.is_discarded()) << run.output;
    ASSERT_TRUE(r["located"].get<bool>());
    EXPECT_EQ(r["layoutKind"], truth.layoutKind);
    EXPECT_EQ(r["gameOrigin"], nlohmann::json({truth.origin.x, truth.origin.y}));
    EXPECT_EQ(r["screenState"], truth.state);
  }
}

TEST(ScanProgram, TheTableIsReadTheEngineAnswersAndTheFindsAreDrawn) {
  VirtualDesktop desktop(1280, 1024);
  standin::Options options = StillGame(standin::ScreenKind::kTable);
  options.seed = 7;
  standin::StandinBrowser browser(desktop, options);
  browser.TheGame().MakeReady();
  const standin::GroundTruth truth = browser.Truth();
  ASSERT_TRUE(truth.readyPuck.has_value());
  const TempFile shot("table.bmp");
  const TempFile annotated("annotated.png");
  SaveBrowserScreenshot(browser, desktop, shot.Path());

  const ScanRun run = RunScanProgram({"--annotate", annotated.Path(), "--seed", "3", shot.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json r = run.Report();
  ASSERT_FALSE(r.is_discarded()) << run.output;
  ASSERT_EQ(r["layoutKind"], 3);
  EXPECT_EQ(r["screenState"].get<std::string>()[16], 'X');
  const nlohmann::json& table = r["table"];
  EXPECT_EQ(table["readyPuck"][0], truth.readyPuck->x);
  // The template is the top of the puck: its centre lies above the puck's.
  EXPECT_NEAR(table["readyPuck"][1].get<int>(), truth.readyPuck->y, 8);
  int cells = 0;
  for (const nlohmann::json& spot : table["spots"]) {
    // Cells are 58 × 58; corner records are smaller.
    const nlohmann::json& rect = spot["rect"];
    if (rect[2].get<int>() - rect[0].get<int>() != 57) continue;
    ASSERT_LT(cells, 30);
    EXPECT_EQ(spot["value"], truth.cellValues[static_cast<std::size_t>(cells)]) << "cell " << cells;
    ++cells;
  }
  EXPECT_EQ(cells, 30);
  EXPECT_EQ(table["pucks"].size(), truth.pucks.size());
  EXPECT_EQ(r["engine"]["actions"], nlohmann::json({MoveCode}));
  EXPECT_FALSE(r["engine"]["admissibleShots"].empty());

  Bitmap original;
  Bitmap drawn;
  std::string error;
  ASSERT_TRUE(ReadImageFile(shot.Path(), original, error)) << error;
  ASSERT_TRUE(ReadImageFile(annotated.Path(), drawn, error)) << error;
  EXPECT_EQ(drawn.Width(), original.Width());
  EXPECT_EQ(drawn.Height(), original.Height());
  EXPECT_NE(drawn, original);
}

TEST(ScanProgram, AnEmptyPictureIsNotAGame) {
  const TempFile shot("empty.png");
  std::string error;
  ASSERT_TRUE(WritePngFile(shot.Path(), Bitmap(200, 100, 0xFFFFFF), error)) << error;
  const ScanRun run = RunScanProgram({shot.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json r = run.Report();
  EXPECT_FALSE(r["located"].get<bool>());
  EXPECT_TRUE(r["screenshot"]["padded"].get<bool>());
  EXPECT_EQ(r["scans"], 6);
  EXPECT_EQ(r["screenState"], std::string(19, '.'));
  EXPECT_TRUE(r["engine"]["actions"].empty());
}

// Screenshot tools write 32-bit BMPs with channel masks in other orders;
// once they were read as blue, green, red whatever the masks said, and a
// good screenshot read "not located".
TEST(ScanProgram, ScreenshotsWithChannelMasksAreRead) {
  VirtualDesktop desktop(1280, 1024);
  standin::StandinBrowser browser(desktop, StillGame(standin::ScreenKind::kTable));
  const Bitmap shot = BrowserScreenshot(browser, desktop);
  const TempFile file("masked.bmp");
  std::ofstream(file.Path(), std::ios::binary) << testing::MakeBmp(
      shot, {"rgbx", 124, 3, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, true});
  const ScanRun run = RunScanProgram({file.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json r = run.Report();
  ASSERT_FALSE(r.is_discarded()) << run.output;
  EXPECT_TRUE(r["located"].get<bool>());
  EXPECT_EQ(r["layoutKind"], browser.Truth().layoutKind);
}

// What is wrong with a file is said plainly, with its name.
TEST(ScanProgram, UnreadableFilesAreNamedWithTheReason) {
  const std::string folder = fs::temp_directory_path().string();
  const TempFile huge("huge.bmp");
  std::string bmp = testing::MakeBmp(Bitmap(4, 4), {"", 40, 0, 24});
  testing::Put(bmp, 18, 16384, 4);
  testing::Put(bmp, 22, 16384, 4);
  std::ofstream(huge.Path(), std::ios::binary) << bmp;
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {folder, "corvane-scan: " + folder + ": not a file\n"},
      {"/nonexistent/shot.png", "corvane-scan: /nonexistent/shot.png: No such file or directory\n"},
      {huge.Path().string(), "corvane-scan: " + huge.Path().string() +
                                 ": BMP of 16384 x 16384 pixels, more than the limit of 64 "
                                 "megapixels\n"},
  };
  for (const auto& c : cases) {
    const ScanRun run = RunScanProgram({c.path}, /*errors=*/true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, c.message);
  }
}

TEST(ScanProgram, BadFilesAndArgumentsAreRefused) {
  const TempFile junk("junk.bmp");
  {
    std::FILE* f = std::fopen(junk.Path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("BM this is no bitmap", f);
    std::fclose(f);
  }
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{junk.Path()}, 1},                     // unreadable picture
      {{"/nonexistent/shot.png"}, 1},         // no such file
      {{}, 2},                                // no screenshot named
      {{"--seed", "x", junk.Path()}, 2},      // a seed that is no number
      {{"--no-such-option", junk.Path()}, 2}  // unknown option
  };
  for (const Case& c : cases) {
    const ScanRun run = RunScanProgram(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args.front());
    EXPECT_TRUE(run.output.empty()) << run.output;
  }
}

// Sets XDG_DATA_HOME to an empty folder for the life of the object, so that
// no template pack of the user's is found.
class NoUserPack {
 public:
  NoUserPack() {
    // NOLINTBEGIN(concurrency-mt-unsafe)
    if (const char* v = std::getenv("XDG_DATA_HOME")) saved_ = v;
    ::setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1);
  }
  ~NoUserPack() {
    if (saved_) {
      ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    // NOLINTEND(concurrency-mt-unsafe)
  }
  NoUserPack(const NoUserPack&) = delete;
  NoUserPack& operator=(const NoUserPack&) = delete;

 private:
  testing::TestFolder folder_;
  std::optional<std::string> saved_;
};

void SaveBmp(const Bitmap& picture, const fs::path& path) {
  CxImage image;
  image.CreateFromBitmap(&picture);
  ASSERT_TRUE(image.Save(path.c_str(), CXIMAGE_TYPE_BMP));
}

// A game that draws its table anchor in other colours: the embedded anchor
// no longer finds it, a pack with the game's own anchor does, and the pack's
// anchor is listed among the pictures that matched. The stand-in's own
// screenshot, scanned with that pack, is no longer found by that anchor.
TEST(ScanProgram, ATemplatePackAnchorFindsAGameTheEmbeddedOneDoesNot) {
  const NoUserPack noUserPack;
  constexpr int kTableAnchor = 157;
  VirtualDesktop desktop(1280, 1024);
  standin::StandinBrowser browser(desktop, StillGame(standin::ScreenKind::kTable));
  const standin::GroundTruth truth = browser.Truth();
  ASSERT_EQ(truth.layoutKind, 3);
  const Bitmap original = BrowserScreenshot(browser, desktop);
  const TempFile ownShot("own.bmp");
  SaveBmp(original, ownShot.Path());

  // Where the embedded anchor is: the scan reports the match's centre.
  const nlohmann::json plain = RunScanProgram({ownShot.Path()}).Report();
  ASSERT_FALSE(plain.is_discarded());
  ASSERT_EQ(plain["layoutKind"], 3);
  EXPECT_EQ(plain["templates"]["folder"], "embedded");
  EXPECT_EQ(plain["templates"]["replaced"], 0);
  EXPECT_TRUE(plain["templates"]["matched"].empty());
  const Bitmap& embedded = *ResourceBitmap(kTableAnchor);
  const int left = plain["anchor"][0].get<int>() - embedded.Width() / 2;
  const int top = plain["anchor"][1].get<int>() - embedded.Height() / 2;

  // The other game: the anchor's colours turned around.
  Bitmap other = original;
  Bitmap otherAnchor(embedded.Width(), embedded.Height());
  for (int y = 0; y < embedded.Height(); ++y) {
    for (int x = 0; x < embedded.Width(); ++x) {
      const Pixel p = original.At(left + x, top + y);
      const Pixel q = MakePixel(255 - PixelRed(p), 255 - PixelGreen(p), 255 - PixelBlue(p));
      other.Set(left + x, top + y, q);
      otherAnchor.Set(x, y, q);
    }
  }
  const TempFile otherShot("other.bmp");
  SaveBmp(other, otherShot.Path());
  testing::TestFolder pack;
  SaveBmp(otherAnchor, pack.File("157.bmp"));
  // A file of the wrong size is refused and named.
  SaveBmp(Bitmap(3, 3), pack.File("171.bmp"));

  const nlohmann::json without = RunScanProgram({otherShot.Path()}).Report();
  ASSERT_FALSE(without.is_discarded());
  EXPECT_NE(without["layoutKind"], 3);

  const ScanRun run = RunScanProgram({"--templates", pack.Path().string(), otherShot.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json with = run.Report();
  ASSERT_FALSE(with.is_discarded()) << run.output;
  EXPECT_TRUE(with["located"].get<bool>());
  EXPECT_EQ(with["layoutKind"], 3);
  EXPECT_EQ(with["gameOrigin"], nlohmann::json({truth.origin.x, truth.origin.y}));
  const nlohmann::json& t = with["templates"];
  EXPECT_EQ(t["folder"], pack.Path().string());
  EXPECT_EQ(t["replaced"], 1);
  EXPECT_EQ(t["replacedIds"], nlohmann::json({kTableAnchor}));
  EXPECT_EQ(t["digitSamples"], 0);
  ASSERT_EQ(t["problems"].size(), 1u);
  EXPECT_NE(t["problems"][0].get<std::string>().find("171.bmp: 3x3"), std::string::npos)
      << t["problems"][0];
  EXPECT_EQ(t["matched"], nlohmann::json({kTableAnchor}));
  // The problem is said on the error output too.
  const ScanRun errors =
      RunScanProgram({"--templates", pack.Path().string(), otherShot.Path()}, /*errors=*/true);
  EXPECT_NE(errors.output.find("corvane-scan: templates: 171.bmp: 3x3"), std::string::npos)
      << errors.output;

  const nlohmann::json ownWithPack =
      RunScanProgram({"--templates", pack.Path().string(), ownShot.Path()}).Report();
  ASSERT_FALSE(ownWithPack.is_discarded());
  EXPECT_NE(ownWithPack["layoutKind"], 3);
  EXPECT_TRUE(ownWithPack["templates"]["matched"].empty());
}

TEST(ScanProgram, AMissingTemplatesFolderIsReportedAndTheEmbeddedPicturesUsed) {
  const NoUserPack noUserPack;
  VirtualDesktop desktop(1280, 1024);
  standin::StandinBrowser browser(desktop, StillGame(standin::ScreenKind::kTable));
  const TempFile shot("table.bmp");
  SaveBrowserScreenshot(browser, desktop, shot.Path());
  const ScanRun run = RunScanProgram({"--templates", "/nonexistent/pack", shot.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json r = run.Report();
  ASSERT_FALSE(r.is_discarded()) << run.output;
  EXPECT_EQ(r["layoutKind"], 3);
  EXPECT_EQ(r["templates"]["folder"], "embedded");
  ASSERT_EQ(r["templates"]["problems"].size(), 1u);
  EXPECT_NE(r["templates"]["problems"][0].get<std::string>().find("/nonexistent/pack: no such"),
            std::string::npos);
}

}  // namespace
}  // namespace corvane
