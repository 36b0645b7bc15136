// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace corvane {

namespace {
// The installed backend; being atomic, it can be loaded by InstalledPlatform from a signal handler
// and swapped by InstallPlatform or a PlatformScope while other threads read it.
std::atomic<Platform*> installed{nullptr};
}  // namespace

// Climbs Parent until the next parent would be kNoWindow or the desktop, so a grandchild of a
// top-level window yields that top-level window and a top-level window yields itself.
WindowId Platform::TopLevelAncestor(WindowId w) const {
  if (w == kNoWindow) return kNoWindow;
  const WindowId desktop = DesktopWindow();
  for (WindowId parent = Parent(w); parent != kNoWindow && parent != desktop; parent = Parent(w)) {
    w = parent;
  }
  return w;
}

// The default reads the screen, so covered parts show whatever covers them. Example: rect {-10, 5,
// 100, 50} on a 1920-wide screen reads 100x45 pixels at (0, 5) and blits them at (10, 0); the ten
// columns left of the screen stay kNoPixel.
Bitmap Platform::CaptureWindow(WindowId w, int margin) const {
  const std::optional<ScreenRect> rect = WindowRect(w);
  if (!rect || rect->IsEmpty() || !IsVisible(w) || IsMinimized(w)) return {};
  Bitmap out(rect->Width() + margin, rect->Height() + margin, kNoPixel);
  // Only the part on the screen can be read.
  const int left = std::max(rect->left, 0);
  const int top = std::max(rect->top, 0);
  const int right = std::min(rect->right, ScreenWidth());
  const int bottom = std::min(rect->bottom, ScreenHeight());
  // Wholly off screen gives the sized bitmap of kNoPixel, not a null one.
  if (right <= left || bottom <= top) return out;
  const Bitmap part = CaptureScreen(left, top, right - left, bottom - top);
  if (part.IsNull()) return {};
  out.Blit(part, left - rect->left, top - rect->top);
  return out;
}

// Packed into one atomic word so the signal path can read it without a lock; x and y round-trip
// only within the 16-bit signed range. Example: (-5, 300) packs to 0x1FFFB012C.
void Platform::SetCursorReturnPoint(std::optional<ScreenPoint> p) {
  std::uint64_t packed = 0;
  if (p) {
    packed = (std::uint64_t{1} << 32) | (std::uint64_t{static_cast<std::uint16_t>(p->x)} << 16) |
             std::uint64_t{static_cast<std::uint16_t>(p->y)};
  }
  returnPoint_.store(packed);
}

std::optional<ScreenPoint> Platform::CursorReturnPoint() const {
  const std::uint64_t packed = returnPoint_.load();
  // Bit 32 clear means no return point, which is also the initial state.
  if ((packed >> 32) == 0) return std::nullopt;
  return ScreenPoint{static_cast<std::int16_t>((packed >> 16) & 0xFFFF),
                     static_cast<std::int16_t>(packed & 0xFFFF)};
}

void Platform::PumpMessages() {
  if (pumpHook_) pumpHook_();
}

Platform& ThePlatform() {
  Platform* p = installed.load();
  if (p == nullptr) {
    std::fputs("corvane: no platform backend installed\n", stderr);
    std::abort();
  }
  return *p;
}

Platform* InstalledPlatform() {
  return installed.load();
}

bool HasPlatform() {
  return installed.load() != nullptr;
}

Platform* InstallPlatform(Platform* p) {
  return installed.exchange(p);
}

}  // namespace corvane
