// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// One scan of the stand-in's table in a real Chromium through the X11
// backend: the capture of the browser window alone, and the whole ScanScreen
// (capture, game-area check, detectors and the table reader), with MIT-SHM
// and with GetImage.
#include <benchmark/benchmark.h>

#include <string>

#include "model/TableModel.h"
#include "rig/CorvaneState.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "stage/ChromiumDesktop.h"

namespace corvane {
namespace {

using browsertest::ChromiumDesktop;

bool Started = false;

// The desktop, with a fresh table whose puck waits (a still picture: the
// page draws nothing while the benchmark runs).
ChromiumDesktop& Desktop() {
  ChromiumDesktop& d = ChromiumDesktop::Instance();
  Started = true;
  d.Control("do=newgame");
  d.Control("do=ready");
  d.Platform().SetForegroundWindow(d.GameWindow());
  d.Platform().Sleep(300);
  return d;
}

void BM_CaptureBrowserWindow(benchmark::State& state) {
  ChromiumDesktop& d = Desktop();
  d.Platform().SetUseSharedMemory(state.range(0) != 0);
  const ScreenRect r = d.Platform().WindowRect(d.GameWindow()).value_or(ScreenRect{});
  for (auto _ : state) {
    Bitmap shot = d.Platform().CaptureScreen(r.left, r.top, r.Width(), r.Height());
    benchmark::DoNotOptimize(shot);
  }
  state.SetLabel(std::to_string(r.Width()) + "x" + std::to_string(r.Height()) +
                 (state.range(0) != 0 ? " MIT-SHM" : " GetImage"));
  d.Platform().SetUseSharedMemory(true);
}
BENCHMARK(BM_CaptureBrowserWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ScanTableThroughX11(benchmark::State& state) {
  ChromiumDesktop& d = Desktop();
  PlatformScope scope(d.Platform());
  d.Platform().SetUseSharedMemory(state.range(0) != 0);
  rig::CorvaneStateScope corvaneState;
  GameScreen screen;
  std::string scan;
  for (int i = 0; i < 8 && (!screen.IsAreaLocated() || scan[kPosReadyPuck] != 'X'); ++i) {
    scan = screen.ScanScreen();
    d.Platform().Sleep(100);
  }
  if (!screen.IsAreaLocated() || LayoutKind != 3) {
    state.SkipWithError("the table was not found in the browser");
    return;
  }
  for (auto _ : state) {
    scan = screen.ScanScreen();
    benchmark::DoNotOptimize(scan);
  }
  state.SetLabel(scan + (state.range(0) != 0 ? " MIT-SHM" : " GetImage"));
  d.Platform().SetUseSharedMemory(true);
}
BENCHMARK(BM_ScanTableThroughX11)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

// Its own main: the browser, the server and the X server are stopped before
// the program's static objects go.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (corvane::Started) corvane::browsertest::ChromiumDesktop::Instance().TearDown();
  benchmark::Shutdown();
  return 0;
}
