// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "screen/WindowFinder.h"

#include <gtest/gtest.h>

#include "platform/virtual/VirtualDesktop.h"

namespace corvane {
namespace {

class WindowFinderTest : public ::testing::Test {
 protected:
  // `scope_` is built from `desktop_`. This works only because `desktop_` is declared first and
  // members are constructed in declaration order. Resetting `ConfirmedGameWindow` here and in the
  // destructor keeps one test's confirmation out of the next.
  WindowFinderTest() : scope_(desktop_) { ConfirmedGameWindow = kNoWindow; }
  ~WindowFinderTest() override { ConfirmedGameWindow = kNoWindow; }

  // The default rectangle is 800 by 700, large enough to pass the candidate size filter.
  WindowId Browser(const std::string& title = "Shuffle Bump - Chromium",
                   ScreenRect rect = {100, 100, 900, 800}) {
    return desktop_.AddWindow(title, "Chromium", rect);
  }
  // Wraps the out-parameter call so that each check gets a fresh list.
  std::vector<WindowId> Candidates() {
    std::vector<WindowId> out;
    ListCandidateWindows(out);
    return out;
  }

  VirtualDesktop desktop_{1600, 1200};
  PlatformScope scope_;
};

TEST_F(WindowFinderTest, CandidateFilter) {
  struct Case {
    const char* what;
    VirtualWindowSpec spec;
    bool candidate;
  };
  // The rectangle starts at (10,10), so w and h are exactly its width and height. For example, 451
  // by 401 gives {10, 10, 461, 411}.
  auto spec = [](const char* title, const char* cls, int w, int h) {
    VirtualWindowSpec s;
    s.title = title;
    s.className = cls;
    s.rect = {10, 10, 10 + w, 10 + h};
    return s;
  };
  // The first three cases fix the size rule: a window must be wider than 450 and taller than 400,
  // and one pixel less in either fails. Class names match case-sensitively, since the lower-case
  // form of a skipped class stays a candidate.
  std::vector<Case> cases = {
      {"451 x 401", spec("Game", "Chromium", 451, 401), true},
      {"450 x 401", spec("Game", "Chromium", 450, 401), false},
      {"451 x 400", spec("Game", "Chromium", 451, 400), false},
      {"empty title", spec("", "Chromium", 800, 600), false},
      {"skipped class", spec("Tool", "Qt5QWindowIcon", 800, 600), false},
      {"case of a skipped class", spec("Tool", "qt5qwindow", 800, 600), true},
      {"Microsoft Store", spec("Microsoft Store", "ApplicationFrameWindow", 800, 600), false},
      {"our own window", spec("Corvane", "corvane", 800, 600), false},
  };
  // The spec helper cannot set the window type or visibility, so these two cases are patched after
  // they are built.
  Case dock{"dock", spec("Panel", "Panel", 800, 600), false};
  dock.spec.type = WindowType::kDock;
  cases.push_back(dock);
  Case hidden{"hidden", spec("Game", "Chromium", 800, 600), false};
  hidden.spec.visible = false;
  cases.push_back(hidden);

  // Each case is added alone and destroyed afterwards, so every case starts from an empty desktop.
  // The count must be exactly 1, which also catches a window listed twice.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowId w = desktop_.AddWindow(c.spec);
    const auto list = Candidates();
    EXPECT_EQ(std::count(list.begin(), list.end(), w) == 1, c.candidate);
    desktop_.DestroyWindow(w);
  }

  // A minimised window is dropped even though it would otherwise pass every filter.
  const WindowId minimised = Browser();
  desktop_.Minimize(minimised);
  EXPECT_TRUE(Candidates().empty());
}

// Our own window is topmost and large enough, yet it is passed over. It is recognised through
// `SetMainWindow` rather than its title or class, and the browser below it is returned.
TEST_F(WindowFinderTest, TopmostCandidateIsTriedAndOurOwnWindowSkipped) {
  const WindowId browser = Browser();
  VirtualWindowSpec own;
  own.title = "Corvane";
  own.className = "SomeToolkitClass";  // found through MainWindow, not the class
  own.rect = {0, 0, 600, 500};
  own.topmost = true;
  const WindowId main = desktop_.AddWindow(own);
  desktop_.SetMainWindow(main);
  EXPECT_EQ(FindTargetWindow({0, 0}), browser);
}

TEST_F(WindowFinderTest, ConfirmationFollowsTheGameOrigin) {
  const WindowId browser = Browser();
  const Point origin{300, 200};  // screen (400, 300)

  // Located and visible at the origin: confirmed.
  EXPECT_EQ(FindTargetWindow(origin), browser);
  EXPECT_EQ(ConfirmedGameWindow, browser);

  // Covered by another large window: the confirmed window stays the target.
  const WindowId other = desktop_.AddWindow("Editor", "Editor", {0, 0, 1000, 1000});
  EXPECT_EQ(FindTargetWindow(origin), browser);

  // Minimised: back to the candidates; the topmost one does not show the game
  // at the origin, so the call fails once and forgets the confirmation ...
  desktop_.Minimize(browser);
  EXPECT_EQ(FindTargetWindow(origin), kNoWindow);
  EXPECT_EQ(ConfirmedGameWindow, kNoWindow);
  // ... and the next call, with the origin forgotten, tries the topmost window.
  EXPECT_EQ(FindTargetWindow({0, 0}), other);
}

// The small topmost window covers screen point (400,300), which is the origin (300,200) plus the
// browser's corner (100,100). So the visibility check at the origin fails. Origin (0,0) maps to
// (100,100), outside the cover, and the browser is found.
TEST_F(WindowFinderTest, CoveredOriginIsNotConfirmed) {
  const WindowId browser = Browser();
  const WindowId cover = desktop_.AddWindow("Small", "Small", {350, 250, 450, 350});
  desktop_.SetTopmost(cover, true);
  EXPECT_EQ(FindTargetWindow({300, 200}), kNoWindow);
  EXPECT_EQ(FindTargetWindow({0, 0}), browser);
}

// With the third argument true, minimised windows are skipped, as the calls after `Minimize` show.
// With the fourth argument true, this title is not found even while the window is shown.
TEST_F(WindowFinderTest, TitleSearchIgnoresCaseAndMinimisedWindows) {
  const WindowId prompt = desktop_.AddWindow("PLAY AGAIN? - Pogo", "Chromium", {0, 0, 200, 100});
  EXPECT_EQ(FindWindowByTitle("Play Again?", false, true, false), prompt);
  EXPECT_EQ(FindWindowByTitle("Play Again?", false, true, true), kNoWindow);
  desktop_.Minimize(prompt);
  EXPECT_EQ(FindWindowByTitle("Play Again?", false, true, false), kNoWindow);
  EXPECT_EQ(FindWindowByTitle("Play Again?", false, false, false), prompt);

  // A title containing every required word is still rejected when it also contains a forbidden
  // one; here "again" excludes the prompt.
  TitleSearch search;
  search.required = {"play", "pogo"};
  search.forbidden = {"again"};
  EXPECT_EQ(FindWindow(search), kNoWindow);
}

// The zoom reset is sent only to windows recognised as browsers. A frame-window class qualifies
// only when a child window's title marks a browser, matched regardless of case.
TEST_F(WindowFinderTest, ZoomResetGoesToBrowsersOnly) {
  struct Case {
    const char* cls;
    const char* child;
    bool reset;
  };
  const Case cases[] = {
      {"Chromium", nullptr, true},
      {"firefox", nullptr, true},
      {"Chrome_WidgetWin_1", nullptr, true},
      {"ApplicationFrameWindow", "Some App", false},
      {"ApplicationFrameWindow", "Start - microsoft edge", true},
      {"XTerm", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const WindowId w = desktop_.AddWindow("Game", c.cls, {0, 0, 800, 600});
    if (c.child) desktop_.AddChildWindow(w, c.child);
    desktop_.SetForegroundWindow(w);
    // Events are cleared after `SetForegroundWindow`, so only what `ResetBrowserZoom` sends is
    // checked.
    desktop_.ClearEvents();
    ResetBrowserZoom(w);
    std::vector<DesktopEvent::Kind> kinds;
    std::vector<Key> keys;
    for (const auto& e : desktop_.Events()) {
      kinds.push_back(e.kind);
      keys.push_back(e.key);
    }
    if (c.reset) {
      using K = DesktopEvent::Kind;
      // The expected chord is Control down, 0 down, 0 up, Control up: keys are released in the
      // reverse order they were pressed.
      EXPECT_EQ(kinds, (std::vector<K>{K::kKeyDown, K::kKeyDown, K::kKeyUp, K::kKeyUp}));
      EXPECT_EQ(keys, (std::vector<Key>{Key::kControl, Key::kDigit0, Key::kDigit0, Key::kControl}));
    } else {
      EXPECT_TRUE(kinds.empty());
    }
    desktop_.DestroyWindow(w);
  }
}

// `false` asks about the primary button and `true` about the secondary one, mapped to physical
// buttons through the swap setting. Unswapped, the held right button is secondary; once swapped,
// it is primary.
TEST_F(WindowFinderTest, PrimaryButtonFollowsTheSwap) {
  desktop_.ButtonDown(MouseButton::kRight);
  EXPECT_FALSE(MouseButtonHeld(false));
  EXPECT_TRUE(MouseButtonHeld(true));
  desktop_.SetButtonsSwapped(true);
  EXPECT_TRUE(MouseButtonHeld(false));
  EXPECT_FALSE(MouseButtonHeld(true));
  // Releases the button so the desktop is left with nothing held.
  desktop_.ButtonUp(MouseButton::kRight);
}

TEST_F(WindowFinderTest, WindowCoordinateHelpers) {
  const WindowId w = Browser("Game", {100, 100, 600, 500});
  // Window-relative points are offset by the window's corner: (10,20) + (100,100) = (110,120).
  EXPECT_EQ(WindowPointToScreen(w, 10, 20), (ScreenPoint{110, 120}));
  // `PointInWindow` takes window-relative points and includes the far edge. The window is 500 by
  // 400, so (500,400) is inside, while x=501 and x=-1 are not.
  EXPECT_TRUE(PointInWindow(w, 500, 400));
  EXPECT_FALSE(PointInWindow(w, 501, 0));
  EXPECT_FALSE(PointInWindow(w, -1, 0));
  desktop_.DestroyWindow(w);
  // A destroyed window's id contains no point, and `TopLevelAncestor` of `kNoWindow` gives
  // `kNoWindow` back.
  EXPECT_FALSE(PointInWindow(w, 1, 1));
  EXPECT_EQ(TopLevelAncestor(kNoWindow), kNoWindow);
}

}  // namespace
}  // namespace corvane
