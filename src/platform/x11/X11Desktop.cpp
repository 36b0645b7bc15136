// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Desktop settings seen through the X server: the Xft.dpi resource that
// desktops set when they scale, and whether the session is a Wayland one.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/x11/X11State.h"

namespace corvane {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

int XftDpiFromResources(std::string_view resources) {
  int dpi = 0;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string value(Trim(line.substr(colon + 1)));
    char* after = nullptr;
    const double parsed = std::strtod(value.c_str(), &after);
    // The last setting of the name counts, as in the resource database.
    if (after != value.c_str() && *after == '\0' && parsed >= 1.0 && parsed <= 10000.0) {
      dpi = static_cast<int>(std::lround(parsed));
    } else {
      dpi = 0;
    }
  }
  return dpi;
}

int X11Platform::DesktopScalingDpi() const {
  const x11::Property p = s_->GetProperty(s_->root, XCB_ATOM_RESOURCE_MANAGER);
  if (!p.exists || p.format != 8) return 0;
  return XftDpiFromResources(
      std::string_view(reinterpret_cast<const char*>(p.bytes.data()), p.bytes.size()));
}

bool X11Platform::IsWaylandSession() const {
  // The program never changes its environment, so reading it is safe here.
  const char* type = std::getenv("XDG_SESSION_TYPE");    // NOLINT(concurrency-mt-unsafe)
  const char* wayland = std::getenv("WAYLAND_DISPLAY");  // NOLINT(concurrency-mt-unsafe)
  return (type != nullptr && std::string_view(type) == "wayland") ||
         (wayland != nullptr && *wayland != '\0');
}

}  // namespace corvane
