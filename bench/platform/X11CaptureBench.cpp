// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Capturing the screen through the X11 backend, with MIT-SHM and with
// GetImage, on a private 1280 × 1024 Xvfb; and the window queries the window
// finder makes for each top-level window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "platform/x11/X11Platform.h"
#include "xsession/TestClient.h"
#include "xsession/XServer.h"

namespace corvane {
namespace {

using xsession::Spec;
using xsession::TestClient;
using xsession::XServer;

struct Desktop {
  Desktop() {
    std::string error;
    server = XServer::Start({.windowManager = false, .extra = {}}, &error);
    if (!server) {
      std::fprintf(stderr, "x11_capture_bench: %s\n", error.c_str());
      std::_Exit(1);  // the server, if any, dies with this process
    }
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
    platform = X11Platform::Connect(server->Display(), &error);
    if (!platform) {
      std::fprintf(stderr, "x11_capture_bench: %s\n", error.c_str());
      std::_Exit(1);  // the server, if any, dies with this process
    }
  }
  std::unique_ptr<XServer> server;
  std::unique_ptr<TestClient> client;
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
