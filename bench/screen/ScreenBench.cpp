// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Screen reading on a 1280 × 1024 browser window showing the stand-in:
// one located kind-3 scan (with the embedded pictures and with a template
// pack), one unlocated anchor search phase, and the copy of the snapshot
// that the scan's capture costs here.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "image/CxImage.h"
#include "pixels/Capture.h"
#include "pixels/TemplatePack.h"
#include "pixels/TemplateSearch.h"
#include "platform/virtual/VirtualDesktop.h"
#include "resources/Resources.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "standin/StandinBrowser.h"

namespace corvane {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// A desktop whose screen is a prepared picture: capture is one copy of it.
class PictureDesktop : public VirtualDesktop {
 public:
  // A window's capture reads the prepared screen too (not the window's own
  // surface, which stays empty here).
  PictureDesktop() : VirtualDesktop(kWidth + 1, kHeight + 1) {
    SetWindowCapture(VirtualCapture::kScreen);
  }
  Bitmap CaptureScreen(int x, int y, int width, int height) const override {
    if (x == 0 && y == 0 && width == picture.Width() && height == picture.Height()) return picture;
    return picture.Copy(x, y, width, height);
  }
  Bitmap picture;
};

// The stand-in's table with its game picture placed in a window of the
// benchmark's size.
Bitmap TableScreenshot() {
  VirtualDesktop desktop(kWidth + 1, kHeight + 1);
  standin::Options options;
  options.randomPrompts = false;
  options.opponent = false;
  options.start = standin::ScreenKind::kTable;
  options.seed = 3;
  standin::StandinBrowser browser(desktop, options, {0, 0});
  browser.TheGame().MakeReady();
  desktop.SetWindowRect(browser.Window(), {0, 0, kWidth, kHeight});
  return desktop.CaptureScreen(0, 0, kWidth + 1, kHeight + 1);
}

struct LocatedTable {
  LocatedTable() : scope(desktop) {
    desktop.picture = TableScreenshot();
    window = desktop.AddWindow("Shuffle Bump - Chromium", "Chromium", {0, 0, kWidth, kHeight});
    desktop.SetForegroundWindow(window);
    ResetScreenReading();
    for (int i = 0; i < 6 && !screen.IsAreaLocated(); ++i)
      screen.ScanScreen();
  }
  ~LocatedTable() { ResetScreenReading(); }
  PictureDesktop desktop;
  PlatformScope scope;
  WindowId window = kNoWindow;
  GameScreen screen;
};

void BM_LocatedKind3Scan(benchmark::State& state) {
  LocatedTable t;
  if (LayoutKind != 3) state.SkipWithError("table not located");
  for (auto _ : state)
    benchmark::DoNotOptimize(t.screen.ScanScreen());
}
BENCHMARK(BM_LocatedKind3Scan)->Unit(benchmark::kMillisecond);

// The same scan with a template pack that replaces every embedded picture
// (the same pixels, read from files) and the match log of corvane-scan
// --live recording which of them the scan finds: what a pack costs the scan.
void BM_LocatedKind3ScanWithPack(benchmark::State& state) {
  std::string folder =
      (std::filesystem::temp_directory_path() / "corvane-bench-pack-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (const int id : ResourceIds()) {
    CxImage image;
    image.CreateFromBitmap(ResourceBitmap(id));
    image.Save((folder + "/" + std::to_string(id) + ".bmp").c_str(), CXIMAGE_TYPE_BMP);
  }
  const TemplatePackReport pack = LoadTemplatePack(folder);
  if (pack.replaced.size() != ResourceIds().size()) state.SkipWithError("pack not loaded");
  {
    LocatedTable t;
    if (LayoutKind != 3) state.SkipWithError("table not located");
    std::size_t matched = 0;
    for (auto _ : state) {
      TemplateMatchLog log;
      benchmark::DoNotOptimize(t.screen.ScanScreen());
      matched = log.Matched().size();
    }
    state.counters["matched"] = static_cast<double>(matched);
  }
  UnloadTemplatePack();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LocatedKind3ScanWithPack)->Unit(benchmark::kMillisecond);

void BM_SnapshotCopy(benchmark::State& state) {
  LocatedTable t;
  for (auto _ : state) {
    SnapshotWindow(t.window, WindowSnapshot);
    benchmark::DoNotOptimize(WindowSnapshot.Data());
  }
}
BENCHMARK(BM_SnapshotCopy)->Unit(benchmark::kMillisecond);

// One unlocated phase: the top-left quarter of the browser window without
// the game, searched for every anchor template.
void BM_UnlocatedSearchPhase(benchmark::State& state) {
  LocatedTable t;
  // The browser's page with the game picture painted over in the page's
  // own colour: tabs, address bar and page, but no game.
  WindowSnapshot = t.desktop.picture;
  const Pixel page = WindowSnapshot.At(100, 300);
  WindowSnapshot.FillRect(standin::StandinBrowser::kGameLeft, standin::StandinBrowser::kGameTop,
                          standin::kGameWidth, standin::kGameHeight, page);
  const int anchorIds[] = {998, 997, 996};
  const int layoutIds[] = {994, 177, 157, 171, 173, 174};
  for (auto _ : state) {
    Point p;
    {
      ToleranceScope tolerance(35);
      for (int id : anchorIds)
        benchmark::DoNotOptimize(
            FindResourceTemplate(t.window, id, p, 0, 0, kWidth / 2, kHeight / 2));
    }
    ToleranceScope tolerance(25);
    for (int id : layoutIds)
      benchmark::DoNotOptimize(
          FindResourceTemplate(t.window, id, p, 0, 0, kWidth / 2, kHeight / 2));
  }
}
BENCHMARK(BM_UnlocatedSearchPhase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
