// One scan of the stand-in's table in a real Chromium through the X11
// backend: the capture of the browser window alone, and the whole ScanScreen
// (capture, game-area check, detectors and the table reader), with MIT-SHM
// and with GetImage.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/TableModel.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "tools/standin-server/ChromiumDesktop.h"

namespace corvane {
namespace {

using browsertest::ChromiumDesktop;

// Stops the browser, the server and the X server when the program ends.
struct StopAtExit {
  ~StopAtExit() {
    if (started) ChromiumDesktop::Instance().TearDown();
  }
  bool started = false;
} stop_at_exit;

// The desktop, with a fresh table whose puck waits (a still picture: the
// page draws nothing while the benchmark runs).
ChromiumDesktop& Desktop() {
  ChromiumDesktop& d = ChromiumDesktop::Instance();
  stop_at_exit.started = true;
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
  ResetScreenReading();
  ResetTableModel();
  ConfirmedGameWindow = kNoWindow;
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
  ResetScreenReading();
  ResetTableModel();
}
BENCHMARK(BM_ScanTableThroughX11)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
