#include "platform/Platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace corvane {

namespace {
std::atomic<Platform*> installed{nullptr};
}  // namespace

WindowId Platform::TopLevelAncestor(WindowId w) const {
  if (w == kNoWindow) return kNoWindow;
  const WindowId desktop = DesktopWindow();
  for (WindowId parent = Parent(w); parent != kNoWindow && parent != desktop; parent = Parent(w)) {
    w = parent;
  }
  return w;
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

bool HasPlatform() {
  return installed.load() != nullptr;
}

Platform* InstallPlatform(Platform* p) {
  return installed.exchange(p);
}

}  // namespace corvane
