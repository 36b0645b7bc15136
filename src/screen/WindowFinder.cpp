// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/WindowFinder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace corvane {

WindowId ConfirmedGameWindow = kNoWindow;

namespace {

// Classes that are never a web browser: shell parts, system accessories, the
// bug-report dialog and common desktop utilities (case-sensitive substrings).
constexpr std::array<std::string_view, 40> kSkippedClasses = {
    "ThumbnailClass",
    "Button",
    "Shell_TrayWnd",
    "Progman",
    "SysListView32",
    "SHELLDLL_DefView",
    "SysHeader",
    "CabinetWClass",
    "Desktop User Picture",
    "DV2ControlHost",
    "SideBar",
    "tooltips_class",
    "WorkerW",
    "Internet Explorer_Hidden",
    "ComboLBox",
    "ThumbnailStackClass",
    "#32770",
    "libBRDlg",
    "TCallMonitorForm",
    "HwndWrapper",
    "WindowsForms",
    "ACMON",
    "YahooBuddyMain",
    "ROCKETDOCK",
    "wndclass NumLock OSD",
    "BasicWindow",
    "TStarForm",
    "RfFloatingBar",
    "TForm1",
    "Afx:0000000000400000:0",
    "CompatWindowDesktop",
    "StartMenuSearchPane",
    "MagnifierWindow",
    "SymHTMLDialog",
    "Windows.UI.Core.CoreWindow",
    "PokkiSimpleAppClass",
    "OSKMainClass",
    "CisMainWizard",
    "OtakuSoftware",
    "Qt5QWindow",
};

// Browser classes that take Ctrl+0: the Windows ones (case-sensitive) and the
// X11 class names of the Linux browsers (compared case-insensitively).
constexpr std::array<std::string_view, 3> kBrowserClasses = {"IEFrame", "Chrome_WidgetWin_1",
                                                             "MozillaWindowClass"};
constexpr std::array<std::string_view, 6> kLinuxBrowserClasses = {
    "chromium", "google-chrome", "firefox", "microsoft-edge", "brave-browser", "vivaldi"};

// Text buffers of the window system: a longer text is cut to size - 1.
constexpr std::size_t kCandidateTitleBuffer = 250;
constexpr std::size_t kClassBuffer = 100;
constexpr std::size_t kSearchTitleBuffer = 16768;

std::string Cut(std::string text, std::size_t buffer) {
  if (text.size() >= buffer) text.resize(buffer - 1);
  return text;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                              [](char a, char b) { return Lower(a) == Lower(b); });
  return it != text.end() || part.empty();
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ContainsNoCase(a, b);
}

// Window types that are never a browser's main window.
bool IsAccessoryType(WindowType type) {
  switch (type) {
    case WindowType::kDesktop:
    case WindowType::kDock:
    case WindowType::kToolbar:
    case WindowType::kMenu:
    case WindowType::kSplash:
    case WindowType::kTooltip:
    case WindowType::kNotification:
      return true;
    default:
      return false;
  }
}

bool PassesTextTests(const std::string& text, const TitleSearch& search) {
  auto has = [&](const std::string& part) {
    return search.caseSensitive ? Contains(text, part) : ContainsNoCase(text, part);
  };
  return std::all_of(search.required.begin(), search.required.end(), has) &&
         std::none_of(search.forbidden.begin(), search.forbidden.end(), has);
}

bool IsCandidate(const Platform& platform, WindowId w) {
  if (!platform.IsVisible(w) || platform.IsMinimized(w)) return false;
  const std::string title = Cut(platform.WindowText(w), kCandidateTitleBuffer);
  if (title.empty()) return false;
  const std::string cls = Cut(platform.ClassName(w), kClassBuffer);
  for (std::string_view skipped : kSkippedClasses) {
    if (Contains(cls, skipped)) return false;
  }
  if (EqualsNoCase(cls, kOwnWindowClass) || IsAccessoryType(platform.TypeOf(w))) return false;
  if (Contains(title, "Microsoft Store")) return false;
  const auto rect = platform.WindowRect(w);
  return rect && rect->Width() > 450 && rect->Height() > 400;
}

}  // namespace

int ListCandidateWindows(std::vector<WindowId>& out) {
  const Platform& platform = ThePlatform();
  out.clear();
  for (WindowId w : platform.TopLevelWindows()) {
    if (IsCandidate(platform, w)) out.push_back(w);
  }
  return static_cast<int>(out.size());
}

// While nothing is located (origin (0, 0)) the topmost candidate is tried.
// Once the game was found in it, the next call confirms it when the window at
// the game origin belongs to it (the game is not covered there); otherwise the
// call fails and the caller forgets the origin and starts over.
WindowId FindTargetWindow(Point origin) {
  Platform& platform = ThePlatform();
  const WindowId desktop = platform.DesktopWindow();
  const WindowId confirmed = ConfirmedGameWindow;
  if (platform.IsWindow(confirmed) && platform.IsVisible(confirmed) &&
      !platform.IsMinimized(confirmed) && confirmed != desktop) {
    return confirmed;
  }

  std::vector<WindowId> candidates;
  ListCandidateWindows(candidates);
  const bool located = !(origin.x == 0 && origin.y == 0);
  for (WindowId candidate : candidates) {
    if (candidate == platform.MainWindow() || candidate == desktop) continue;
    if (located && ConfirmedGameWindow == kNoWindow) {
      const ScreenPoint at = WindowPointToScreen(candidate, origin.x, origin.y);
      if (TopLevelAncestor(platform.WindowAt(at)) == candidate) ConfirmedGameWindow = candidate;
    }
    if (located && ConfirmedGameWindow != candidate) {
      ConfirmedGameWindow = kNoWindow;
      return kNoWindow;
    }
    return candidate;
  }
  return kNoWindow;
}

// The tests are independent, so their order changes nothing but the cost:
// the title, read first, rules out nearly every window, and the questions
// about its state (several requests each to an X server) are asked only of
// windows whose title matches.
WindowId FindWindow(const TitleSearch& search) {
  const Platform& platform = ThePlatform();
  for (WindowId w : platform.TopLevelWindows()) {
    const std::string title = Cut(platform.WindowText(w), kSearchTitleBuffer);
    if (title.empty() || !PassesTextTests(title, search)) continue;
    if (!platform.IsVisible(w)) continue;
    if (search.skipMinimised && platform.IsMinimized(w)) continue;
    if (search.foregroundOnly && platform.ForegroundWindow() != w) continue;
    if (Contains(Cut(platform.ClassName(w), kClassBuffer), "ThumbnailClass")) continue;
    return w;
  }
  return kNoWindow;
}

WindowId FindChild(WindowId parent, const TitleSearch& search) {
  const Platform& platform = ThePlatform();
  for (WindowId child : platform.ChildWindows(parent)) {
    const std::string text = Cut(platform.WindowText(child), kSearchTitleBuffer);
    if (!text.empty() && PassesTextTests(text, search)) return child;
  }
  return kNoWindow;
}

WindowId FindWindowByTitle(const std::string& text, bool foregroundOnly, bool skipMinimised,
                           bool caseSensitive) {
  TitleSearch search;
  search.required.push_back(text);
  search.foregroundOnly = foregroundOnly;
  search.skipMinimised = skipMinimised;
  search.caseSensitive = caseSensitive;
  return FindWindow(search);
}

WindowId FindChildByText(WindowId parent, const std::string& text, bool caseSensitive) {
  TitleSearch search;
  search.required.push_back(text);
  search.caseSensitive = caseSensitive;
  return FindChild(parent, search);
}

bool IsBrowserWindow(WindowId window) {
  const std::string cls = Cut(ThePlatform().ClassName(window), kClassBuffer);
  // The window the user shared as the browser window where classes cannot
  // be read.
  if (cls == kPickedBrowserClass) return true;
  for (std::string_view browser : kBrowserClasses) {
    if (Contains(cls, browser)) return true;
  }
  for (std::string_view browser : kLinuxBrowserClasses) {
    if (ContainsNoCase(cls, browser)) return true;
  }
  return Contains(cls, "ApplicationFrameWindow") &&
         FindChildByText(window, "Microsoft Edge", false) != kNoWindow;
}

void ResetBrowserZoom(WindowId window) {
  if (!IsBrowserWindow(window)) return;
  Platform& platform = ThePlatform();
  platform.KeyDown(Key::kControl);
  platform.KeyDown(Key::kDigit0);
  platform.KeyUp(Key::kDigit0);
  platform.KeyUp(Key::kControl);
}

WindowId TopLevelAncestor(WindowId window) {
  return ThePlatform().TopLevelAncestor(window);
}

ScreenPoint WindowPointToScreen(WindowId window, int x, int y) {
  const auto rect = ThePlatform().WindowRect(window);
  if (!rect) return ScreenPoint{x, y};
  return ScreenPoint{x + rect->left, y + rect->top};
}

bool PointInWindow(WindowId window, int x, int y) {
  const auto rect = ThePlatform().WindowRect(window);
  if (!rect) return false;
  return x >= 0 && x <= rect->Width() && y >= 0 && y <= rect->Height();
}

bool MouseButtonHeld(bool secondary) {
  const Platform& platform = ThePlatform();
  // The primary button is the left one unless the buttons are swapped.
  const bool right = secondary != platform.ButtonsSwapped();
  return platform.IsButtonHeld(right ? MouseButton::kRight : MouseButton::kLeft);
}

}  // namespace corvane
