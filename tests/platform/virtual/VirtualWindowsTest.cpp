// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Windows, stacking, activation and capture of the virtual desktop.
#include <gtest/gtest.h>

#include "platform/virtual/VirtualDesktop.h"

namespace corvane {
namespace {

// kBack differs from 0, the value a screen capture gives beyond the screen's edge, so the bare
// desktop and outside the screen can be told apart.
constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kBlue = 0x0000FF;
constexpr Pixel kBack = 0x101010;

// Paints the window in one colour and counts the paints.
class SolidClient : public VirtualWindowClient {
 public:
  explicit SolidClient(Pixel colour) : colour_(colour) {}
  // Each paint fills the whole surface and adds one to paints, so a test can see whether a capture
  // made the client paint.
  void Paint(Bitmap& surface) override {
    surface.Fill(colour_);
    ++paints;
  }
  int paints = 0;

 private:
  Pixel colour_;
};

class VirtualWindowsTest : public ::testing::Test {
 protected:
  VirtualWindowsTest() : desk(800, 600) { desk.SetBackground(kBack); }

  // A window added without a client keeps whatever is drawn into its surface directly.
  WindowId Add(const char* title, ScreenRect r, VirtualWindowClient* client = nullptr) {
    return desk.AddWindow(title, "Test", r, client);
  }

  VirtualDesktop desk;
};

// game spans (100,100)-(300,250) and cover spans (200,150)-(400,400), on top because it was added
// later. In the 200x150 capture from (100,100), offset (100,50) is screen point (200,150), the
// cover's corner, so from there on the pixels are blue.
TEST_F(VirtualWindowsTest, CaptureShowsWhateverCoversTheWindow) {
  SolidClient red(kRed), blue(kBlue);
  const WindowId game = Add("game", {100, 100, 300, 250}, &red);
  const WindowId cover = Add("cover", {200, 150, 400, 400}, &blue);

  Bitmap shot = desk.CaptureScreen(100, 100, 200, 150);
  ASSERT_EQ(shot.Width(), 200);
  ASSERT_EQ(shot.Height(), 150);
  EXPECT_EQ(shot.At(0, 0), kRed);
  EXPECT_EQ(shot.At(99, 49), kRed);
  EXPECT_EQ(shot.At(100, 50), kBlue);  // (200, 150) on screen: the covering window
  EXPECT_EQ(shot.At(199, 149), kBlue);

  // Raised, the game shows whole; hidden, the desktop background shows.
  ASSERT_TRUE(desk.SetForegroundWindow(game));
  // Once raised above the cover, game fills the whole region.
  EXPECT_EQ(desk.CaptureScreen(100, 100, 200, 150), Bitmap(200, 150, kRed));
  // With game hidden, (100,100)-(110,110) is left of the cover and shows the background.
  desk.Show(game, false);
  Bitmap bare = desk.CaptureScreen(100, 100, 10, 10);
  EXPECT_EQ(bare, Bitmap(10, 10, kBack));
  // (350,350) lies only inside the cover, so minimising it leaves the background.
  desk.Minimize(cover);
  EXPECT_EQ(desk.CaptureScreen(350, 350, 5, 5), Bitmap(5, 5, kBack));
}

// The window reaches past the 800x600 screen. In the capture from (790,590), column 9 is x 799 and
// red, while column 10 is x 800 and reads 0. From (-5,-5), pixel (4,9) is x -1 and reads 0, while
// (5,5) is screen (0,0) and shows the background. A zero or negative size gives a null bitmap.
TEST_F(VirtualWindowsTest, CaptureBeyondTheScreenIsBlackAndBadSizesAreNull) {
  SolidClient red(kRed);
  Add("edge", {700, 500, 900, 700}, &red);
  Bitmap shot = desk.CaptureScreen(790, 590, 20, 20);
  EXPECT_EQ(shot.At(9, 9), kRed);
  EXPECT_EQ(shot.At(10, 9), 0u);
  EXPECT_EQ(shot.At(9, 10), 0u);
  Bitmap left = desk.CaptureScreen(-5, -5, 10, 10);
  EXPECT_EQ(left.At(4, 9), 0u);
  EXPECT_EQ(left.At(5, 5), kBack);
  EXPECT_TRUE(desk.CaptureScreen(0, 0, 0, 10).IsNull());
  EXPECT_TRUE(desk.CaptureScreen(0, 0, 10, -1).IsNull());
}

// A window capture reads the window's own surface, covered or beyond the
// screen, in each of the ways a test can choose.
TEST_F(VirtualWindowsTest, WindowCaptureReadsTheWindowsOwnSurface) {
  SolidClient red(kRed), blue(kBlue);
  // game spans x 700 to 900, so its columns 100 to 199 lie beyond x 800.
  const WindowId game = Add("game", {700, 100, 900, 250}, &red);  // 100 columns off-screen
  Add("cover", {750, 150, 800, 200}, &blue);
  const WindowId child = desk.AddChildWindow(game, "inner", "Static", {10, 20, 30, 40});

  struct Case {
    VirtualCapture how;
    const char* method;
    Pixel covered;    // at (60, 60) of the window, under the cover
    Pixel offScreen;  // at (150, 10), beyond the right edge
  };
  // kOwnSurface reads game's surface, so the covered and off-screen pixels are red. kScreen reads
  // the screen. There, window point (60,60) is screen (760,160), inside the cover, and column 150
  // is x 850, beyond the screen, which gives kNoPixel.
  const Case cases[] = {
      {VirtualCapture::kOwnSurface, "window", kRed, kRed},
      {VirtualCapture::kScreen, "screen", kBlue, kNoPixel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    desk.SetWindowCapture(c.how);
    // paints is recorded before the capture, so the check below shows the capture asked the client
    // to paint.
    const int paints = red.paints;
    const Bitmap shot = desk.CaptureWindow(game);
    ASSERT_EQ(shot.Width(), 200);
    ASSERT_EQ(shot.Height(), 150);
    EXPECT_GT(red.paints, paints);  // the client painted first
    EXPECT_EQ(desk.LastCaptureMethod(), c.method);
    EXPECT_EQ(shot.At(10, 10), kRed);
    EXPECT_EQ(shot.At(60, 60), c.covered);
    EXPECT_EQ(shot.At(150, 10), c.offScreen);
    // The child lies at (10,20)-(30,40) relative to game, so it is 20x20. Having no client, it
    // shows game's red in both modes; on screen it sits at (710,120), clear of the cover.
    EXPECT_EQ(desk.CaptureWindow(child), Bitmap(20, 20, kRed));
    // A margin of one column and row beyond the window holds nothing.
    const Bitmap wider = desk.CaptureWindow(child, 1);
    ASSERT_EQ(wider.Width(), 21);
    EXPECT_EQ(wider.At(19, 19), kRed);
    EXPECT_EQ(wider.At(20, 5), kNoPixel);
    EXPECT_EQ(wider.At(5, 20), kNoPixel);
  }

  // kFail makes the capture fail and reports "failed" as the method.
  desk.SetWindowCapture(VirtualCapture::kFail);
  EXPECT_TRUE(desk.CaptureWindow(game).IsNull());
  EXPECT_EQ(desk.LastCaptureMethod(), "failed");
  desk.SetWindowCapture(VirtualCapture::kOwnSurface);
  // Minimised, hidden, destroyed and kNoWindow all give a null bitmap, and so does a child of a
  // minimised window. The desktop window is read as the whole screen, with method "screen", even
  // under kOwnSurface.
  desk.Minimize(game);
  EXPECT_TRUE(desk.CaptureWindow(game).IsNull());
  EXPECT_TRUE(desk.CaptureWindow(child).IsNull());
  desk.Restore(game);
  desk.Show(game, false);
  EXPECT_TRUE(desk.CaptureWindow(game).IsNull());
  desk.DestroyWindow(game);
  EXPECT_TRUE(desk.CaptureWindow(game).IsNull());
  EXPECT_TRUE(desk.CaptureWindow(kNoWindow).IsNull());
  EXPECT_EQ(desk.CaptureWindow(desk.DesktopWindow()).Width(), 800);
  EXPECT_EQ(desk.LastCaptureMethod(), "screen");
}

// A pixel drawn at (0,0) of the surface shows at screen (10,10). After SetWindowRect the surface
// takes the new size, 90 - 50 by 60 - 50.
TEST_F(VirtualWindowsTest, SurfaceDrawingAndResize) {
  const WindowId w = Add("w", {10, 10, 30, 30});
  desk.Surface(w)->Set(0, 0, kRed);
  EXPECT_EQ(desk.CaptureScreen(10, 10, 1, 1).At(0, 0), kRed);
  desk.SetWindowRect(w, {50, 50, 90, 60});
  ASSERT_NE(desk.Surface(w), nullptr);
  EXPECT_EQ(desk.Surface(w)->Width(), 40);
  EXPECT_EQ(desk.Surface(w)->Height(), 10);
  EXPECT_EQ(desk.WindowRect(w), (ScreenRect{50, 50, 90, 60}));
}

// TopLevelWindows lists the top window first, and a new window goes to the top of its band. main
// stays above c, which was added later, and above a when a is raised, because it is topmost.
// Clearing topmost leaves main at the head of the normal band. Activating b then raises b above
// it, so WindowAt finds b.
TEST_F(VirtualWindowsTest, StackingWithTopmostBand) {
  const WindowId a = Add("a", {0, 0, 10, 10});
  const WindowId b = Add("b", {0, 0, 10, 10});
  const WindowId main = desk.AddWindow("main", "Main", {0, 0, 10, 10});
  desk.SetTopmost(main, true);
  const WindowId c = Add("c", {0, 0, 10, 10});
  EXPECT_EQ(desk.TopLevelWindows(), (std::vector<WindowId>{main, c, b, a}));
  desk.Raise(a);
  EXPECT_EQ(desk.TopLevelWindows(), (std::vector<WindowId>{main, a, c, b}));
  desk.SetTopmost(main, false);
  desk.SetForegroundWindow(b);
  EXPECT_EQ(desk.TopLevelWindows(), (std::vector<WindowId>{b, main, a, c}));
  EXPECT_EQ(desk.WindowAt({5, 5}), b);
}

// A successful SetForegroundWindow also raises the window. Refused requests, and requests for a
// minimised window, fail and leave the foreground as it was. Minimising the foreground b passes it
// to a. Destroying a leaves none, since b is minimised. Only real changes add activation events:
// a, b, a, kNoWindow.
TEST_F(VirtualWindowsTest, ActivationFollowsRequestsAndLosses) {
  const WindowId a = Add("a", {0, 0, 100, 100});
  const WindowId b = Add("b", {50, 50, 150, 150});
  EXPECT_EQ(desk.ForegroundWindow(), kNoWindow);
  EXPECT_TRUE(desk.SetForegroundWindow(a));
  EXPECT_EQ(desk.ForegroundWindow(), a);
  EXPECT_EQ(desk.TopLevelWindows().front(), a);  // raised

  desk.RefuseForegroundRequests(true);
  EXPECT_FALSE(desk.SetForegroundWindow(b));
  EXPECT_EQ(desk.ForegroundWindow(), a);
  desk.RefuseForegroundRequests(false);

  // Minimised or hidden windows cannot take the foreground; losing it
  // passes it to the highest remaining window.
  desk.Minimize(b);
  EXPECT_FALSE(desk.SetForegroundWindow(b));
  desk.Restore(b);
  EXPECT_TRUE(desk.SetForegroundWindow(b));
  desk.Minimize(b);
  EXPECT_EQ(desk.ForegroundWindow(), a);
  desk.DestroyWindow(a);
  EXPECT_EQ(desk.ForegroundWindow(), kNoWindow);

  std::vector<WindowId> activations;
  for (const DesktopEvent& e : desk.Events()) {
    if (e.kind == DesktopEvent::Kind::kActivate) activations.push_back(e.window);
  }
  EXPECT_EQ(activations, (std::vector<WindowId>{a, b, a, kNoWindow}));
}

// Child rectangles are relative to the parent. pane sits at browser + (10,40) = (110,140), and
// label at pane's corner, 50x20, gives (110,140,160,160). ChildWindows includes grandchildren such
// as label. WindowAt returns the deepest window containing the point, or the desktop window where
// no window lies. Hiding an ancestor makes a child invisible.
TEST_F(VirtualWindowsTest, ChildrenTextsAndHitTesting) {
  const WindowId browser = Add("Shuffle Bump - Pogo", {100, 100, 700, 500});
  const WindowId pane = desk.AddChildWindow(browser, "", "Pane", {10, 40, 590, 390});
  const WindowId label = desk.AddChildWindow(pane, "Microsoft Edge", "Static", {0, 0, 50, 20});
  const WindowId textOnly = desk.AddChildWindow(browser, "address bar");

  EXPECT_EQ(desk.ChildWindows(browser), (std::vector<WindowId>{pane, label, textOnly}));
  EXPECT_EQ(desk.Parent(label), pane);
  EXPECT_EQ(desk.Parent(browser), kNoWindow);
  EXPECT_EQ(desk.TopLevelAncestor(label), browser);
  EXPECT_EQ(desk.TopLevelAncestor(browser), browser);
  EXPECT_EQ(desk.TopLevelAncestor(kNoWindow), kNoWindow);
  EXPECT_EQ(desk.WindowText(label), "Microsoft Edge");
  EXPECT_EQ(desk.WindowRect(label), (ScreenRect{110, 140, 160, 160}));

  EXPECT_EQ(desk.WindowAt({115, 145}), label);
  EXPECT_EQ(desk.WindowAt({300, 300}), pane);
  EXPECT_EQ(desk.WindowAt({105, 105}), browser);
  EXPECT_EQ(desk.WindowAt({5, 5}), desk.DesktopWindow());
  EXPECT_TRUE(desk.IsVisible(label));
  desk.Show(browser, false);
  EXPECT_FALSE(desk.IsVisible(label));
}

// Destroying a window also ends its child. The stale ids, an unknown id and kNoWindow all give
// empty answers and ignore every change. A destroyed parent takes no new child.
TEST_F(VirtualWindowsTest, ClosedWindowAnswersLikeClosedEverywhere) {
  const WindowId w = Add("gone", {0, 0, 100, 100});
  const WindowId child = desk.AddChildWindow(w, "button");
  desk.DestroyWindow(w);
  for (WindowId id : {w, child, WindowId{9999}, kNoWindow}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(desk.IsWindow(id));
    EXPECT_FALSE(desk.IsVisible(id));
    EXPECT_FALSE(desk.IsMinimized(id));
    EXPECT_EQ(desk.WindowText(id), "");
    EXPECT_EQ(desk.ClassName(id), "");
    EXPECT_FALSE(desk.WindowRect(id).has_value());
    EXPECT_EQ(desk.Parent(id), kNoWindow);
    EXPECT_TRUE(desk.ChildWindows(id).empty());
    EXPECT_FALSE(desk.SetForegroundWindow(id));
    EXPECT_EQ(desk.Surface(id), nullptr);
    desk.Show(id, true);  // acting on it does nothing
    desk.SetWindowText(id, "x");
    desk.SetWindowRect(id, {0, 0, 5, 5});
    desk.Minimize(id);
    desk.Raise(id);
    EXPECT_FALSE(desk.IsWindow(id));
  }
  EXPECT_TRUE(desk.TopLevelWindows().empty());
  EXPECT_EQ(desk.AddChildWindow(w, "orphan"), kNoWindow);
}

// The desktop window covers the screen and reports type kDesktop. It is not listed among top-level
// windows and cannot be activated, take children, be destroyed or be hidden.
TEST_F(VirtualWindowsTest, DesktopWindowAnswersButNeverChanges) {
  const WindowId d = desk.DesktopWindow();
  EXPECT_TRUE(desk.IsWindow(d));
  EXPECT_TRUE(desk.IsVisible(d));
  EXPECT_EQ(desk.TypeOf(d), WindowType::kDesktop);
  EXPECT_EQ(desk.WindowRect(d), (ScreenRect{0, 0, 800, 600}));
  EXPECT_TRUE(desk.TopLevelWindows().empty());
  EXPECT_FALSE(desk.SetForegroundWindow(d));
  EXPECT_EQ(desk.AddChildWindow(d, "x"), kNoWindow);
  desk.DestroyWindow(d);
  desk.Show(d, false);
  EXPECT_TRUE(desk.IsVisible(d));
  EXPECT_TRUE(desk.TopLevelWindows().empty());
}

// PlatformScope installs its desktop for its lifetime and restores the previous one on exit, so
// nested scopes unwind like a stack. With no scope left, HasPlatform is false again.
TEST(PlatformScopeTest, InstallsAndRestores) {
  EXPECT_FALSE(HasPlatform());
  VirtualDesktop outer, inner;
  {
    PlatformScope a(outer);
    EXPECT_EQ(&ThePlatform(), &outer);
    {
      PlatformScope b(inner);
      EXPECT_EQ(&ThePlatform(), &inner);
    }
    EXPECT_EQ(&ThePlatform(), &outer);
  }
  EXPECT_FALSE(HasPlatform());
}

// PumpCount counts every PumpMessages call, including the one before any hook was set. The hook
// runs only on later pumps: 2 runs in 3 pumps.
TEST(PlatformPumpTest, PumpRunsTheHook) {
  VirtualDesktop desk;
  int runs = 0;
  desk.PumpMessages();
  desk.SetPumpHook([&runs] { ++runs; });
  desk.PumpMessages();
  desk.PumpMessages();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(desk.PumpCount(), 3);
}

}  // namespace
}  // namespace corvane
