// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Capturing through the X11 backend on a private 1280 × 1024 Xvfb with
// openbox: the
// screen with MIT-SHM and with GetImage; a 760 × 700 browser-sized window by
// each way of reading it beside the root read of its rectangle; one whole
// poll of a kind-3 table (the window's capture and the scan) with the window
// read as now and with the root read as before; and the window queries the
// window finder makes for each top-level window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/virtual/VirtualDesktop.h"
#include "platform/x11/X11Platform.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "standin/StandinBrowser.h"
#include "xsession/TestClient.h"
#include "xsession/XServer.h"

namespace corvane {
namespace {

using xsession::Spec;
using xsession::TestClient;
using xsession::XServer;
using Method = X11Platform::CaptureMethod;

constexpr int kWindowWidth = 760;
constexpr int kWindowHeight = 700;

[[noreturn]] void Fail(const std::string& error) {
  std::fprintf(stderr, "x11_capture_bench: %s\n", error.c_str());
  std::_Exit(1);  // the server, if any, dies with this process
}

// The stand-in's table, its puck ready, in a browser window of 760 × 700.
Bitmap TablePicture() {
  VirtualDesktop desktop(1280, 1024);
  standin::Options options;
  options.randomPrompts = false;
  options.opponent = false;
  options.start = standin::ScreenKind::kTable;
  options.seed = 3;
  standin::StandinBrowser browser(desktop, options, {0, 0});
  browser.TheGame().MakeReady();
  desktop.SetWindowRect(browser.Window(), {0, 0, kWindowWidth, kWindowHeight});
  return desktop.CaptureWindow(browser.Window());
}

struct Desktop {
  Desktop() {
    std::string error;
    // With a window manager (openbox), as on a desktop: it frames the windows
    // and keeps the stacking list.
    server = XServer::Start({.windowManager = true, .extra = {}}, &error);
    if (!server) Fail(error);
    client = std::make_unique<TestClient>(server->Display());
    // A screen-filling window with noise, so nothing compresses or repeats.
    const xcb_window_t w =
        client->Show(Spec("bench").At(0, 0).Size(XServer::kWidth, XServer::kHeight));
    Bitmap noise(XServer::kWidth, XServer::kHeight);
    std::mt19937 random(1);
    for (int y = 0; y < noise.Height(); ++y) {
      for (int x = 0; x < noise.Width(); ++x)
        noise.Set(x, y, random() & 0xFFFFFF);
    }
    client->Paint(w, noise);
    // Twenty more windows of the size of browsers and dialogs.
    for (int i = 0; i < 20; ++i) {
      client->Show(Spec("Window " + std::to_string(i) + " - Chromium")
                       .Class("Chromium")
                       .At(10 * i, 10 * i)
                       .Size(640, 480));
    }
    // On top, the browser with the game's table.
    browser = client->Show(Spec("Shuffle Bump - Pogo.com Games - Chromium")
                               .Class("Chromium")
                               .At(300, 150)
                               .Size(kWindowWidth, kWindowHeight));
    client->Paint(browser, TablePicture());
    platform = Connect();
  }
  // A connection of its own for each benchmark: a window redirected for
  // capture stays so until its connection closes.
  std::unique_ptr<X11Platform> Connect() const {
    std::string error;
    auto p = X11Platform::Connect(server->Display(), &error);
    if (!p) Fail(error);
    return p;
  }
  std::unique_ptr<XServer> server;
  std::unique_ptr<TestClient> client;
  xcb_window_t browser = XCB_NONE;
  std::unique_ptr<X11Platform> platform;
};

Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

void Capture(benchmark::State& state, bool shm) {
  X11Platform& platform = *TheDesktop().platform;
  platform.SetUseSharedMemory(shm);
  if (platform.UsesSharedMemory() != shm) {
    state.SkipWithError("shared memory not available");
    return;
  }
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  for (auto _ : state) {
    Bitmap shot = platform.CaptureScreen(0, 0, w, h);
    benchmark::DoNotOptimize(shot.Data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(w) * h * 4);
}

void BM_CaptureSharedMemory(benchmark::State& state) {
  Capture(state, true);
}
void BM_CaptureGetImage(benchmark::State& state) {
  Capture(state, false);
}
BENCHMARK(BM_CaptureSharedMemory)
    ->Args({1280, 1024})
    ->Args({800, 600})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureGetImage)->Args({1280, 1024})->Args({800, 600})->Unit(benchmark::kMillisecond);

// The ways of reading the browser window (argument 0), with shared memory or
// GetImage (argument 1).
enum Way { kRootRead, kComposite, kWindowGetImage, kScreenFallback };
const char* const kWayNames[] = {"root read (before)", "composite", "window", "screen"};

// Sets the platform up for a way of reading; false when it cannot be used.
bool UseWay(X11Platform& platform, Way way, bool shm) {
  platform.SetUseSharedMemory(shm);
  if (platform.UsesSharedMemory() != shm) return false;
  switch (way) {
    case kComposite:
      platform.SetCaptureMethods({Method::kComposite});
      return platform.HasComposite();
    case kWindowGetImage:
      platform.SetCaptureMethods({Method::kWindow});
      return true;
    case kRootRead:
    case kScreenFallback:
      platform.SetCaptureMethods({Method::kScreen});
      return true;
  }
  return false;
}

void BM_CaptureBrowserWindow(benchmark::State& state) {
  Desktop& d = TheDesktop();
  const auto platform = d.Connect();
  const Way way = static_cast<Way>(state.range(0));
  const bool shm = state.range(1) != 0;
  if (!UseWay(*platform, way, shm)) {
    state.SkipWithError("not available");
    return;
  }
  const ScreenRect r = platform->WindowRect(d.browser).value_or(ScreenRect{});
  for (auto _ : state) {
    // The snapshot: before, the window's rectangle and the root read under
    // it, one column and row more; now the window capture with a margin.
    Bitmap shot;
    if (way == kRootRead) {
      const ScreenRect now = platform->WindowRect(d.browser).value_or(ScreenRect{});
      shot = platform->CaptureScreen(now.left, now.top, now.Width() + 1, now.Height() + 1);
    } else {
      shot = platform->CaptureWindow(d.browser, 1);
    }
    benchmark::DoNotOptimize(shot.Data());
  }
  state.SetLabel(std::string(kWayNames[way]) + (shm ? ", MIT-SHM " : ", GetImage ") +
                 std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + " " +
                 (way == kRootRead ? "" : platform->LastCaptureMethod()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(r.Width()) * r.Height() *
                          4);
}
BENCHMARK(BM_CaptureBrowserWindow)
    ->ArgsProduct({{kRootRead, kComposite, kWindowGetImage, kScreenFallback}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// One poll of the located kind-3 table, as the 500 ms timer runs it:
// ScanScreen (the window finder, the window's capture, the anchor check, the
// detectors and the table reader). Argument 0: the root read of before, the
// window capture of now.
void BM_KindThreePoll(benchmark::State& state) {
  Desktop& d = TheDesktop();
  const auto platform = d.Connect();
  const bool before = state.range(0) == 0;
  if (before) platform->SetCaptureMethods({Method::kScreen});
  PlatformScope scope(*platform);
  ResetScreenReading();
  ConfirmedGameWindow = kNoWindow;
  {
    GameScreen screen;
    std::string scan;
    for (int i = 0; i < 8 && !screen.IsAreaLocated(); ++i)
      scan = screen.ScanScreen();
    if (!screen.IsAreaLocated() || LayoutKind != 3 || scan[kPosReadyPuck] != 'X') {
      state.SkipWithError("the table was not found");
    } else {
      for (auto _ : state) {
        scan = screen.ScanScreen();
        benchmark::DoNotOptimize(scan);
      }
      state.SetLabel(scan + (before ? " root read (before)" : " window capture: ") +
                     (before ? "" : platform->LastCaptureMethod()));
    }
  }
  ResetScreenReading();
  ConfirmedGameWindow = kNoWindow;
}
BENCHMARK(BM_KindThreePoll)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What the candidate filter asks about every top-level window.
void BM_CandidateQueries(benchmark::State& state) {
  X11Platform& platform = *TheDesktop().platform;
  for (auto _ : state) {
    int count = 0;
    for (WindowId w : platform.TopLevelWindows()) {
      count += platform.IsVisible(w) && !platform.IsMinimized(w) &&
               !platform.WindowText(w).empty() && !platform.ClassName(w).empty() &&
               platform.TypeOf(w) == WindowType::kNormal && platform.WindowRect(w).has_value();
    }
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_CandidateQueries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
