// corvane-scan on screenshots of the stand-in: the report must say what the
// stand-in knows it shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "image/CxImage.h"
#include "scan/ImageFiles.h"
#include "scan/ScanReport.h"
#include "standin/Browser.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A screenshot of the stand-in's browser window, saved and read back as BMP.
Bitmap BrowserScreenshot(standin::StandinBrowser& browser, VirtualDesktop& desktop) {
  // The capture covers just the browser window's rectangle, so all coordinates in the report are
  // measured in that picture.
  const ScreenRect r = *desktop.WindowRect(browser.Window());
  const Bitmap shot = desktop.CaptureScreen(r.left, r.top, r.Width(), r.Height());
  CxImage image;
  image.CreateFromBitmap(&shot);
  // The process id in the name keeps concurrently running test processes from overwriting each
  // other's file.
  const fs::path path =
      fs::temp_directory_path() / ("corvane-scan-" + std::to_string(getpid()) + ".bmp");
  EXPECT_TRUE(image.Save(path.c_str(), CXIMAGE_TYPE_BMP));
  Bitmap read;
  std::string error;
  EXPECT_TRUE(tools::ReadImageFile(path, read, error)) << error;
  fs::remove(path);
  // Saving through CxImage and reading back through ReadImageFile must reproduce the capture
  // exactly; only then is the file's picture used.
  EXPECT_EQ(read, shot);
  return read;
}

TEST(ScanReport, EveryScreenOfTheStandInIsRecognised) {
  const standin::ScreenKind screens[] = {
      standin::ScreenKind::kTitle, standin::ScreenKind::kLobby,    standin::ScreenKind::kReady,
      standin::ScreenKind::kTable, standin::ScreenKind::kPractice, standin::ScreenKind::kGameOver,
  };
  for (const auto screen : screens) {
    SCOPED_TRACE(static_cast<int>(screen));
    VirtualDesktop desktop(1280, 1024);
    standin::Options options;
    options.randomPrompts = false;
    options.opponent = false;
    options.start = screen;
    standin::StandinBrowser browser(desktop, options);
    const standin::GroundTruth truth = browser.Truth();

    const tools::ScanReport report = tools::RunScan(BrowserScreenshot(browser, desktop), 1);
    ASSERT_TRUE(report.located);
    EXPECT_EQ(report.layoutKind, truth.layoutKind);
    EXPECT_EQ(report.origin.x, truth.origin.x);
    EXPECT_EQ(report.origin.y, truth.origin.y);
    EXPECT_EQ(report.state, truth.state);
  }
}

// The fixed seed and MakeReady give a table with a ready puck, which the assertion below requires.
TEST(ScanReport, TheTableIsReadAndTheEngineAnswers) {
  VirtualDesktop desktop(1280, 1024);
  standin::Options options;
  options.randomPrompts = false;
  options.opponent = false;
  options.start = standin::ScreenKind::kTable;
  options.seed = 7;
  standin::StandinBrowser browser(desktop, options);
  browser.TheGame().MakeReady();
  const standin::GroundTruth truth = browser.Truth();
  ASSERT_TRUE(truth.readyPuck.has_value());

  const tools::ScanReport report = tools::RunScan(BrowserScreenshot(browser, desktop), 3);
  ASSERT_EQ(report.layoutKind, 3);
  EXPECT_EQ(report.state[16], 'X');
  EXPECT_EQ(report.readyPuck.x, truth.readyPuck->x);
  // The template is the top of the puck: its centre lies above the puck's.
  EXPECT_NEAR(report.readyPuck.y, truth.readyPuck->y, 8);
  int cells = 0;
  // Only spots that are 57 wide (right minus left) are counted as cells. They are matched in
  // report order against cellValues, and exactly 30 are expected.
  for (const mainType& spot : report.spots) {
    // Cells are 58 × 58; corner records are smaller.
    if (spot.rect.right - spot.rect.left != 57) continue;
    ASSERT_LT(cells, 30);
    EXPECT_EQ(spot.value, truth.cellValues[cells]) << "cell " << cells;
    ++cells;
  }
  EXPECT_EQ(cells, 30);
  EXPECT_EQ(report.pucks.size(), truth.pucks.size());
  EXPECT_EQ(report.actions, (std::vector<std::int32_t>{MoveCode}));
  EXPECT_FALSE(report.shots.empty());

  // The JSON is checked only for the presence of these substrings.
  const std::string json = tools::ToJson(report);
  EXPECT_NE(json.find("\"layoutKind\": 3"), std::string::npos);
  EXPECT_NE(json.find("\"admissibleShots\": [\n"), std::string::npos);
  // Annotation must change the picture: it is compared against a second, fresh capture of the same
  // window.
  const Bitmap annotated = tools::Annotate(BrowserScreenshot(browser, desktop), report);
  EXPECT_NE(annotated, BrowserScreenshot(browser, desktop));
}

// A plain white picture is not located, yet it still reports padded, a call count, an all-dots
// state and no actions.
TEST(ScanReport, AnEmptyPictureIsNotAGame) {
  const tools::ScanReport report = tools::RunScan(Bitmap(200, 100, 0xFFFFFF), 1);
  EXPECT_FALSE(report.located);
  EXPECT_TRUE(report.padded);
  EXPECT_EQ(report.calls, 6);
  EXPECT_EQ(report.state, std::string(19, '.'));
  EXPECT_TRUE(report.actions.empty());
}

// Each pixel differs with x and y, so a shifted or transposed read would fail the equality check.
TEST(ImageFiles, PngRoundTripAndUnreadableFiles) {
  Bitmap picture(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      picture.Set(x, y, MakePixel(x * 50, y * 80, 7));
  const fs::path png =
      fs::temp_directory_path() / ("corvane-scan-" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(tools::WritePngFile(png, picture, error)) << error;
  Bitmap read;
  ASSERT_TRUE(tools::ReadImageFile(png, read, error)) << error;
  EXPECT_EQ(read, picture);

  {
    // The PNG is overwritten with text that begins with the BMP signature "BM" but is no image.
    // Reading it must fail with an error message, and reading the removed file must fail too.
    std::FILE* f = std::fopen(png.c_str(), "wb");
    std::fputs("BM this is no bitmap", f);
    std::fclose(f);
  }
  EXPECT_FALSE(tools::ReadImageFile(png, read, error));
  EXPECT_FALSE(error.empty());
  fs::remove(png);
  EXPECT_FALSE(tools::ReadImageFile(png, read, error));
}

}  // namespace
}  // namespace corvane
