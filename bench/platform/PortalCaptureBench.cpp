// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Capture latency and CPU of the two capture paths, side by side, printed as
// figures:
// - X11: a window on a private Xvfb, read on demand by the X11 backend.
// - Stream: a native Wayland window of this program shared through the
//   desktop portal, read from the latest frame of its PipeWire stream.
// Each round gives the window a new colour and measures the time until a
// capture shows it (change to seen), then the CPU time this process spent
// (the PipeWire thread included; the X server and the compositor are not).
//
// The stream part needs a Wayland desktop with the portal whose dialogs are
// answered: run it inside the test desktop, e.g.
//   testing/wayland/headless-gnome run -- build/dev/bench/platform/portal_capture_bench
// Without WAYLAND_DISPLAY it measures the X11 path alone.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/portal/PortalPlatform.h"
#include "platform/portal/StreamFrame.h"
#include "platform/x11/X11Platform.h"
#include "xsession/TestClient.h"
#include "xsession/XServer.h"

namespace corvane {
namespace {

// Each path gets kRounds colour changes and then kCaptureCalls plain captures. A round whose
// colour is not seen within kTimeoutMs counts as missed and adds no time.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kRounds = 30;
constexpr int kCaptureCalls = 50;
constexpr double kTimeoutMs = 3000;

// Wall time from the monotonic clock in fractional milliseconds, so differences are not disturbed
// by clock adjustments.
double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// CPU time of the whole process, every thread included, so the PipeWire thread's work counts in
// the stream figures. For example, 1 s and 250000000 ns give 1250 ms.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Red steps by 37 modulo 256, so it differs in each of the 30 rounds and a capture cannot match
// the previous round's colour. Round 1 gives (37, 202, 108); round 2 gives (74, 149, 125).
Pixel RoundColour(int round) {
  return MakePixel(37 * round % 256, 255 - 53 * round % 256, 91 + 17 * round % 128);
}

// seenMs gets one time per round that was seen, missed counts the other rounds, and captureMs
// holds the plain call times.
struct Figures {
  std::vector<double> seenMs;
  std::vector<double> captureMs;
  int missed = 0;
  double cpuMsPerRound = 0;
};

// Sorts a copy and takes index q·(n−1), truncated. With 30 values the median is index 14 and p90
// is index 26; with 50 values they are 24 and 44. An empty list gives 0.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void Print(const char* path, const Figures& f) {
  std::printf("%s\n", path);
  std::printf("  capture call          median %7.3f ms   p90 %7.3f ms   (%zu calls)\n",
              Percentile(f.captureMs, 0.5), Percentile(f.captureMs, 0.9), f.captureMs.size());
  std::printf("  change to seen        median %7.3f ms   p90 %7.3f ms   (%zu rounds, %d missed)\n",
              Percentile(f.seenMs, 0.5), Percentile(f.seenMs, 0.9), f.seenMs.size(), f.missed);
  std::printf("  CPU of this process   %7.3f ms per round\n", f.cpuMsPerRound);
}

// ---- X11 -------------------------------------------------------------------

void RunX11() {
  std::string error;
  // If the server cannot start, only this path is skipped; main still goes on to the stream path.
  auto server = xsession::XServer::Start({.windowManager = false, .extra = {}}, &error);
  if (!server) {
    std::printf("X11 path: skipped (%s)\n", error.c_str());
    return;
  }
  xsession::TestClient client(server->Display());
  const xcb_window_t w =
      client.Show(xsession::Spec("bench").At(0, 0).Size(kWidth, kHeight).Class("Chromium"));
  auto platform = X11Platform::Connect(server->Display(), &error);
  if (!platform) {
    std::printf("X11 path: skipped (%s)\n", error.c_str());
    return;
  }
  Figures f;
  // The CPU start is taken before the rounds, so the busy polling loop's cost falls into
  // cpuMsPerRound.
  const double cpuStart = CpuMs();
  for (int round = 1; round <= kRounds; ++round) {
    const Pixel colour = RoundColour(round);
    const double start = NowMs();
    client.Paint(w, Bitmap(kWidth, kHeight, colour));
    // Sync makes sure the paint has been sent before polling starts. The measured time still
    // includes the paint, because start was taken before it.
    client.Sync();
    bool seen = false;
    // Captures back to back until the centre pixel shows this round's colour or the timeout
    // passes. A null capture counts as not seen.
    while (NowMs() - start < kTimeoutMs && !seen) {
      const Bitmap shot = platform->CaptureWindow(w);
      seen = !shot.IsNull() && shot.At(kWidth / 2, kHeight / 2) == colour;
    }
    if (seen) {
      f.seenMs.push_back(NowMs() - start);
    } else {
      ++f.missed;
    }
  }
  f.cpuMsPerRound = (CpuMs() - cpuStart) / kRounds;
  // These calls come after the rounds, with the colour no longer changing, so they time a capture
  // call alone.
  for (int i = 0; i < kCaptureCalls; ++i) {
    const double start = NowMs();
    const Bitmap shot = platform->CaptureWindow(w);
    f.captureMs.push_back(NowMs() - start);
  }
  Print(("X11 path (Xvfb, " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
         " window, method " + platform->LastCaptureMethod() + ")")
            .c_str(),
        f);
}

// ---- Stream ----------------------------------------------------------------

class ColourWindow : public QRasterWindow {
 public:
  // update only schedules a repaint; the new colour reaches the window once the event loop runs.
  void SetColour(Pixel c) {
    colour_ = c;
    update();
  }

 protected:
  // Fills the whole window with the current colour, so the centre pixel of any frame of it carries
  // that colour.
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), height()), QColor::fromRgb(colour_));
  }

 private:
  Pixel colour_ = MakePixel(200, 30, 30);
};

void RunStream(int argc, char** argv) {
  // The Qt application exists only in this function, so the X11 path runs without it.
  QGuiApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("corvane-capture-bench"));
  ColourWindow window;
  window.setTitle(QStringLiteral("Corvane capture bench"));
  window.resize(kWidth, kHeight);
  window.show();
  // Runs the event loop for one second so the window can be mapped and painted before the portal
  // session opens.
  for (const double start = NowMs(); NowMs() - start < 1000;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  std::string error;
  auto platform = PortalPlatform::Open({}, &error);
  // A failed portal session skips this path with its error; the X11 figures are already printed.
  if (!platform) {
    std::printf("Stream path: skipped (%s)\n", error.c_str());
    return;
  }
  Figures f;
  // The stream counters are taken before the rounds, so only frames copied during the rounds enter
  // the per-frame figure.
  const std::uint64_t framesBefore = platform->StreamFramesCopied();
  const std::uint64_t copyBefore = platform->StreamCopyMicros();
  const double cpuStart = CpuMs();
  for (int round = 1; round <= kRounds; ++round) {
    const Pixel colour = RoundColour(round);
    auto frame = platform->LatestFrame();
    // The newest frame's sequence before the change; only a later frame can show the new colour.
    // It is 0 when no frame has arrived yet.
    std::uint64_t sequence = frame ? frame->sequence : 0;
    const double start = NowMs();
    window.SetColour(colour);
    bool seen = false;
    while (NowMs() - start < kTimeoutMs && !seen) {
      // Events are processed inside the wait so the repaint requested by SetColour actually
      // happens.
      QCoreApplication::processEvents();
      frame = platform->WaitForFrameAfter(sequence, 2);
      // A missing frame, or one no newer than the last one checked, just loops again until the
      // timeout.
      if (!frame || frame->sequence == sequence) continue;
      sequence = frame->sequence;
      // Reads a single pixel, the centre of the window's region within the frame, as a 1 × 1 copy.
      const ScreenRect r = WindowRegion(*frame);
      const Bitmap centre =
          CopyFrameRect(*frame, r.left + r.Width() / 2, r.top + r.Height() / 2, 1, 1, kNoPixel);
      seen = centre.At(0, 0) == colour;
    }
    if (seen) {
      f.seenMs.push_back(NowMs() - start);
    } else {
      ++f.missed;
    }
  }
  f.cpuMsPerRound = (CpuMs() - cpuStart) / kRounds;
  // Per-frame CPU below is copyMs divided by frames, and it prints 0 when no frame was copied.
  const std::uint64_t frames = platform->StreamFramesCopied() - framesBefore;
  const double copyMs = static_cast<double>(platform->StreamCopyMicros() - copyBefore) / 1000.0;
  for (int i = 0; i < kCaptureCalls; ++i) {
    const double start = NowMs();
    const Bitmap shot = platform->CaptureWindow(PortalPlatform::kSharedWindow);
    f.captureMs.push_back(NowMs() - start);
  }
  const auto last = platform->LatestFrame();
  const auto rect = platform->WindowRect(PortalPlatform::kSharedWindow);
  Print(("Stream path (portal window stream, frames " + std::to_string(last ? last->width : 0) +
         "x" + std::to_string(last ? last->height : 0) + ", window " +
         std::to_string(rect ? rect->Width() : 0) + "x" +
         std::to_string(rect ? rect->Height() : 0) + ")")
            .c_str(),
        f);
  std::printf("  PipeWire thread       %7.3f ms CPU per frame copied (%llu frames)\n",
              frames > 0 ? copyMs / static_cast<double>(frames) : 0.0,
              static_cast<unsigned long long>(frames));
  // Idle: the stream runs, nothing changes, the program sleeps.
  const std::uint64_t idleFrames = platform->StreamFramesCopied();
  // CPU per second is the process CPU divided by the elapsed wall seconds. For example, 30 ms over
  // 3.0 s prints 10 ms.
  const double idleStart = CpuMs();
  const double wallStart = NowMs();
  while (NowMs() - wallStart < 3000) {
    QCoreApplication::processEvents();
    // Each 20 ms sleep between event passes lets the stream run with nothing changing.
    platform->Sleep(20);
  }
  std::printf("  idle                  %7.3f ms CPU per second (%llu frames in 3 s)\n",
              (CpuMs() - idleStart) / ((NowMs() - wallStart) / 1000.0),
              static_cast<unsigned long long>(platform->StreamFramesCopied() - idleFrames));
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  // The X11 path always runs first, since it needs no Wayland session.
  corvane::RunX11();
  const char* wayland = std::getenv("WAYLAND_DISPLAY");  // NOLINT(concurrency-mt-unsafe)
  // An unset or empty WAYLAND_DISPLAY both skip the stream path, and the program still exits with
  // 0.
  if (wayland == nullptr || *wayland == '\0') {
    std::printf("Stream path: skipped (no WAYLAND_DISPLAY; run inside the Wayland test desktop)\n");
    return 0;
  }
  corvane::RunStream(argc, argv);
  return 0;
}
