// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-scan run as a user runs it, on screenshots of the stand-in saved as
// files: the JSON it prints must say what the stand-in knows it shows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/CxImage.h"
#include "image/ImageFiles.h"
#include "image/TestBmp.h"
#include "model/ActionList.h"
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

}  // namespace
}  // namespace corvane
