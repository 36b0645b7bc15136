// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The X11 backend against a real X server: a private Xvfb, once without a
// window manager and once with openbox. The windows are made by a separate
// xcb client, as a browser would make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "platform/x11/X11Platform.h"
#include "platform/x11/X11TestSupport.h"

namespace corvane {
namespace {

using namespace xsession;

// Each test gets a fresh TestClient and X11Platform from X11Test, on one of the two servers shared
// by the whole process.
class X11PlatformTest : public X11Test {};
INSTANTIATE_TEST_SUITE_P(Desktop, X11PlatformTest, testing::Values(false, true), DesktopName);

TEST_P(X11PlatformTest, ListsTopLevelWindowsTopmostFirstAndRaisesOnForegroundRequest) {
  // The windows are shown one after another, each stacked above the one before.
  const WindowId a = client_->Show(Spec("A").At(100, 100).Size(300, 200));
  const xcb_window_t b = client_->Show(Spec("B").At(150, 150).Size(300, 200));
  const WindowId c = client_->Show(Spec("C").At(200, 200).Size(300, 200));
  // The server is shared, so Only keeps just this test's windows, in the platform's order. Topmost
  // first gives C, B, A.
  EXPECT_EQ(Only(platform_->TopLevelWindows(), {a, b, c}), (std::vector<WindowId>{c, b, a}));

  // The foreground is checked at once, but the stacking change can lag behind it when a window
  // manager is running, so the list order is polled with WaitFor.
  EXPECT_TRUE(platform_->SetForegroundWindow(a));
  EXPECT_EQ(platform_->ForegroundWindow(), a);
  EXPECT_TRUE(WaitFor([&] { return Only(platform_->TopLevelWindows(), {a, b, c}).front() == a; }));
  // Raising A moves only A. The other two keep their order, with C still above B.
  EXPECT_EQ(Only(platform_->TopLevelWindows(), {a, b, c}), (std::vector<WindowId>{a, c, b}));

  // A request for a child window brings its top-level window forward.
  const WindowId child = client_->CreateChild(b, "inner", 5, 5, 20, 20, kBlue);
  // Succeeds for a child window. The foreground is then reported as its top-level window b, not as
  // the child.
  EXPECT_TRUE(platform_->SetForegroundWindow(child));
  EXPECT_EQ(platform_->ForegroundWindow(), b);

  // Neither the root window nor kNoWindow can be made foreground, and the root never appears in
  // the top-level list.
  EXPECT_FALSE(platform_->SetForegroundWindow(platform_->DesktopWindow()));
  EXPECT_FALSE(platform_->SetForegroundWindow(kNoWindow));
  EXPECT_EQ(platform_->DesktopWindow(), client_->Root());
  const auto list = platform_->TopLevelWindows();
  EXPECT_EQ(std::count(list.begin(), list.end(), platform_->DesktopWindow()), 0);
}

TEST_P(X11PlatformTest, OverrideRedirectWindowsAreNotTopLevelWindows) {
  // Override-redirect windows, which no window manager manages, are left out of the list.
  const WindowId menu = client_->Show(Spec("menu").At(10, 10).Size(50, 50).OverrideRedirect());
  const auto list = platform_->TopLevelWindows();
  EXPECT_EQ(std::count(list.begin(), list.end(), menu), 0);
}

TEST_P(X11PlatformTest, ReadsTitlesClassesAndTypes) {
  // Both a name and an older WM_NAME are set. The expected text shows that the name given to Spec
  // wins, with its non-ASCII characters intact.
  const WindowId utf8 = client_->Show(Spec("Shuffle Bump – Spiel für zwei - Chromium")
                                          .Size(500, 450)
                                          .WmName("old name")
                                          .Class("Chromium"));
  EXPECT_EQ(platform_->WindowText(utf8), "Shuffle Bump – Spiel für zwei - Chromium");
  EXPECT_EQ(platform_->ClassName(utf8), "Chromium");
  EXPECT_EQ(platform_->TypeOf(utf8), WindowType::kNormal);

  // WM_NAME alone, Latin-1.
  const WindowId latin1 = client_->Show(Spec("").WmName("Caf\xE9").Class("Plain"));
  // The expected result is the same text re-encoded as UTF-8: the one byte becomes two.
  EXPECT_EQ(platform_->WindowText(latin1), "Caf\xC3\xA9");
  // With no name and no class, both queries give empty strings rather than failing.
  const WindowId nameless = client_->Show(Spec(""));
  EXPECT_EQ(platform_->WindowText(nameless), "");
  EXPECT_EQ(platform_->ClassName(nameless), "");

  struct Case {
    std::vector<std::string> types;
    WindowType expected;
  };
  // UTILITY maps to kToolbar as well.
  const Case cases[] = {
      {{"_NET_WM_WINDOW_TYPE_DIALOG"}, WindowType::kDialog},
      {{"_NET_WM_WINDOW_TYPE_TOOLBAR"}, WindowType::kToolbar},
      {{"_NET_WM_WINDOW_TYPE_UTILITY"}, WindowType::kToolbar},
      {{"_NET_WM_WINDOW_TYPE_SPLASH"}, WindowType::kSplash},
      {{"_NET_WM_WINDOW_TYPE_NOTIFICATION"}, WindowType::kNotification},
      {{"_NET_WM_WINDOW_TYPE_DESKTOP"}, WindowType::kDesktop},
      // The first type known wins.
      {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_MENU"}, WindowType::kMenu},
      {{"_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG"}, WindowType::kNormal},
  };
  for (const Case& c : cases) {
    // The last type in the list doubles as the window's title and as the failure message, so each
    // case can be identified.
    const WindowId w = client_->Show(Spec(c.types.back()).Types(c.types));
    EXPECT_EQ(platform_->TypeOf(w), c.expected) << c.types.back();
  }
  // The root window itself is typed as the desktop.
  EXPECT_EQ(platform_->TypeOf(platform_->DesktopWindow()), WindowType::kDesktop);
}

TEST_P(X11PlatformTest, ReportsTheOuterRectangleInScreenCoordinates) {
  const xcb_window_t w = client_->Show(Spec("rect").At(100, 120).Size(300, 200));
  // ASSERT stops the test when there is no rectangle, because everything after it dereferences r.
  const std::optional<ScreenRect> r = platform_->WindowRect(w);
  ASSERT_TRUE(r);
  // Outer takes the frame rectangle when a window manager is running and the window's own
  // rectangle when none is, so one check covers both runs.
  EXPECT_EQ(*r, Outer(w));
  // The client area keeps the requested 300 by 200 size in both runs.
  const ScreenRect own = ToRect(client_->OwnRect(w));
  EXPECT_EQ(own.Width(), 300);
  EXPECT_EQ(own.Height(), 200);
  if (WindowManager()) {
    // The frame lies around the window: a title bar above, borders beside.
    EXPECT_LT(r->top, own.top);
    EXPECT_LE(r->left, own.left);
    EXPECT_GE(r->right, own.right);
  } else {
    // Without a window manager, the window sits exactly where it was asked to be: left 100, top
    // 120, right 100+300=400, bottom 120+200=320. Right minus left is the width.
    EXPECT_EQ(*r, (ScreenRect{100, 120, 400, 320}));
  }
  // The root's rectangle is the whole screen of the test server.
  EXPECT_EQ(platform_->WindowRect(platform_->DesktopWindow()),
            (ScreenRect{0, 0, XServer::kWidth, XServer::kHeight}));
  EXPECT_EQ(platform_->ScreenWidth(), XServer::kWidth);
  EXPECT_EQ(platform_->ScreenHeight(), XServer::kHeight);
}

TEST_P(X11PlatformTest, MinimisedAndHiddenWindows) {
  const xcb_window_t w = client_->Show(Spec("min").At(300, 300).Size(200, 150));
  const ScreenRect before = *platform_->WindowRect(w);
  EXPECT_FALSE(platform_->IsMinimized(w));
  EXPECT_TRUE(platform_->IsVisible(w));
  // The point 50 in from the left and 10 above the bottom lies inside the window, so WindowAt
  // finds it.
  EXPECT_EQ(platform_->WindowAt({before.left + 50, before.bottom - 10}), w);

  if (WindowManager()) {
    client_->Iconify(w);
    // Iconify is carried out by the window manager, which acts later, so the check is polled.
    ASSERT_TRUE(WaitFor([&] { return platform_->IsMinimized(w); }));
  } else {
    // Without a window manager the test plays its part: WM_STATE iconic.
    client_->Unmap(w);
    client_->SetProperty32(w, "WM_STATE", "WM_STATE", {3, 0});
    ASSERT_TRUE(platform_->IsMinimized(w));
  }
  // Minimised still counts as visible, keeps its restored rectangle, and is
  // no longer at its place on the screen.
  EXPECT_TRUE(platform_->IsVisible(w));
  // The rectangle equals the one taken before minimising, not an icon's position.
  EXPECT_EQ(platform_->WindowRect(w), before);
  EXPECT_NE(platform_->WindowAt({before.left + 50, before.bottom - 10}), w);
  const auto list = platform_->TopLevelWindows();
  // A minimised window stays in the top-level list, exactly once.
  EXPECT_EQ(std::count(list.begin(), list.end(), w), 1);

  // _NET_WM_STATE_HIDDEN alone also means minimised.
  const xcb_window_t hidden = client_->Show(Spec("hidden state"));
  // Only _NET_WM_STATE is set. The window stays mapped and WM_STATE is left alone.
  client_->SetProperty32(hidden, "_NET_WM_STATE", "ATOM", {client_->Atom("_NET_WM_STATE_HIDDEN")});
  EXPECT_TRUE(platform_->IsMinimized(hidden));

  // A window that was never shown is not visible.
  const xcb_window_t unmapped = client_->Create(Spec("never shown"));
  // The window was created but never mapped, so it is neither visible nor minimised, and it cannot
  // be made foreground.
  EXPECT_FALSE(platform_->IsVisible(unmapped));
  EXPECT_FALSE(platform_->IsMinimized(unmapped));
  EXPECT_FALSE(platform_->SetForegroundWindow(unmapped));
}

TEST_P(X11PlatformTest, WindowAtFollowsStackingAndChildren) {
  const xcb_window_t below = client_->Show(Spec("below").At(100, 100).Size(400, 300).Colour(kRed));
  const xcb_window_t child = client_->CreateChild(below, "Microsoft Edge", 10, 10, 60, 40, kBlue);
  const xcb_window_t grandchild = client_->CreateChild(child, "deep", 5, 5, 10, 10, kBlue);
  const xcb_window_t above =
      client_->Show(Spec("above").At(300, 250).Size(400, 300).Colour(kGreen));

  // The rectangles come from the client's side, so the points below follow wherever the windows
  // ended up, which can differ when a window manager is running.
  const TestClient::Rect b = client_->OwnRect(below);
  const TestClient::Rect a = client_->OwnRect(above);
  EXPECT_EQ(platform_->WindowAt({b.left + 5, b.top + 150}), below);
  EXPECT_EQ(platform_->WindowAt({a.right - 5, a.bottom - 5}), above);
  // The lower right of below lies under above, so above is the window hit there.
  EXPECT_EQ(platform_->WindowAt({b.right - 5, b.bottom - 5}), above);  // covered part
  // child covers b.left+10 to +70 and b.top+10 to +50. grandchild sits at +15 to +25 inside it. So
  // +30 hits child, while +17 below hits grandchild, the deepest window at that point.
  EXPECT_EQ(platform_->WindowAt({b.left + 30, b.top + 30}), child);
  EXPECT_EQ(platform_->WindowAt({b.left + 17, b.top + 17}), grandchild);
  // Near the screen's lower right corner, where no test window lies, the answer is the root.
  EXPECT_EQ(platform_->WindowAt({1270, 1015}), platform_->DesktopWindow());

  // What is on the screen is what covers it.
  const Bitmap shot = platform_->CaptureScreen(b.left, b.top, b.right - b.left, b.bottom - b.top);
  EXPECT_EQ(shot.At(5, 150), kRed);
  // The lower right of below, 5 pixels in, shows the green of above, which covers it.
  EXPECT_EQ(shot.At(b.right - b.left - 5, b.bottom - b.top - 5), kGreen);
  EXPECT_EQ(shot.At(30, 30), kBlue);

  // The list holds all descendants, not only direct children: grandchild follows child.
  EXPECT_EQ(platform_->ChildWindows(below), (std::vector<WindowId>{child, grandchild}));
  EXPECT_EQ(platform_->WindowText(child), "Microsoft Edge");
  EXPECT_EQ(platform_->Parent(grandchild), child);
  EXPECT_EQ(platform_->Parent(child), below);
  // No parent is reported for a top-level window, even though in X its parent is the root or a
  // frame.
  EXPECT_EQ(platform_->Parent(below), kNoWindow);
  EXPECT_EQ(platform_->TopLevelAncestor(grandchild), below);
  EXPECT_TRUE(platform_->IsVisible(grandchild));
  client_->Unmap(child);
  // Unmapping the middle window hides its descendant, which is still mapped itself.
  EXPECT_FALSE(platform_->IsVisible(grandchild));
}

// Fills a bitmap with random colours that are the same on every run. The mask keeps 24 bits, the
// 0xRRGGBB form of the colour constants, and the fixed seed fixes the picture.
Bitmap Pattern(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      b.Set(x, y, random() & 0xFFFFFF);
  }
  return b;
}

TEST_P(X11PlatformTest, CapturesExactPixelsWithAndWithoutSharedMemory) {
  const xcb_window_t w = client_->Show(Spec("paint").At(40, 60).Size(257, 131));
  const Bitmap picture = Pattern(257, 131, 7);
  client_->Paint(w, picture);
  const TestClient::Rect r = client_->OwnRect(w);
  // Makes sure the window really has the painted width before any pixels are compared.
  ASSERT_EQ(r.right - r.left, 257);

  EXPECT_TRUE(platform_->UsesSharedMemory());  // a local server shares memory
  // Each pass switches the capture path, repeats the same checks, and finally confirms that the
  // switch held.
  for (bool shm : {true, false}) {
    platform_->SetUseSharedMemory(shm);
    const Bitmap shot = platform_->CaptureScreen(r.left, r.top, 257, 131);
    EXPECT_TRUE(shot == picture) << "shared memory " << shm;
    // A part of it, and a larger capture after a smaller one.
    EXPECT_TRUE(platform_->CaptureScreen(r.left + 10, r.top + 20, 30, 40) ==
                picture.Copy(10, 20, 30, 40));
    // A full-screen capture after the small one. Its pixel at the window's offset 100,100 must
    // match the picture.
    EXPECT_EQ(platform_->CaptureScreen(0, 0, 1280, 1024).At(r.left + 100, r.top + 100),
              picture.At(100, 100));
    EXPECT_EQ(platform_->UsesSharedMemory(), shm);
  }
}

TEST_P(X11PlatformTest, CaptureOutsideTheScreenIsBlack) {
  const xcb_window_t corner = client_->Show(Spec("corner").At(0, 0).Size(600, 500));
  // Filled with white, so the part of a capture that lies on the screen can be told apart from the
  // black outside it.
  client_->Paint(corner, Bitmap(600, 500, 0xFFFFFF));
  for (bool shm : {true, false}) {
    platform_->SetUseSharedMemory(shm);
    // The capture starts 30 to the left of the screen and 20 above it, so only its lower right 10
    // by 20 lies on the screen.
    const Bitmap shot = platform_->CaptureScreen(-30, -20, 40, 40);
    ASSERT_FALSE(shot.IsNull());
    EXPECT_TRUE(shot.Copy(0, 0, 40, 20) == Bitmap(40, 20, 0));  // above the screen
    EXPECT_TRUE(shot.Copy(0, 0, 30, 40) == Bitmap(30, 40, 0));  // left of it
    // That 10 by 20 part, at offset 30,20 in shot, must equal a capture taken at screen 0,0.
    EXPECT_TRUE(shot.Copy(30, 20, 10, 20) == platform_->CaptureScreen(0, 0, 10, 20));
    if (!WindowManager()) {
      // Without a window manager the white window starts at 0,0, so screen pixel 9,19 is white.
      // With one, a frame may cover that spot.
      EXPECT_EQ(shot.At(39, 39), 0xFFFFFFu);
    }
    // From 1270,1014 only 10 by 10 pixels lie on the 1280 by 1024 screen. The right 10 columns and
    // the bottom 10 rows are black.
    const Bitmap beyond = platform_->CaptureScreen(1270, 1014, 20, 20);
    EXPECT_TRUE(beyond.Copy(10, 0, 10, 20) == Bitmap(10, 20, 0));
    EXPECT_TRUE(beyond.Copy(0, 10, 20, 10) == Bitmap(20, 10, 0));
    // A capture lying wholly off the screen is still a black bitmap, not a null one.
    EXPECT_TRUE(platform_->CaptureScreen(2000, 2000, 10, 10) == Bitmap(10, 10, 0));
  }
  // A zero or negative width or height gives a null bitmap.
  EXPECT_TRUE(platform_->CaptureScreen(0, 0, 0, 10).IsNull());
  EXPECT_TRUE(platform_->CaptureScreen(0, 0, 10, -1).IsNull());
}

TEST_P(X11PlatformTest, PointerMovesAndButtonsArrive) {
  const std::uint32_t events =
      XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
  const xcb_window_t w = client_->Show(Spec("input").At(200, 200).Size(300, 200).Events(events));
  const TestClient::Rect r = client_->OwnRect(w);
  // Clears events already queued from showing the window, so WaitEvent sees only those caused
  // below.
  client_->DropEvents();

  ASSERT_TRUE(platform_->MoveCursor({r.left + 50, r.top + 60}));
  EXPECT_EQ(platform_->CursorPos(), (ScreenPoint{r.left + 50, r.top + 60}));
  auto motion = client_->WaitEvent(XCB_MOTION_NOTIFY);
  ASSERT_TRUE(motion);
  // Motion events may come in steps: wait for the last position.
  auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(motion.get());
  // event_x and event_y are relative to the window, so the target is 50,60, not the screen
  // position.
  while (m->event_x != 50 || m->event_y != 60) {
    motion = client_->WaitEvent(XCB_MOTION_NOTIFY);
    ASSERT_TRUE(motion);
    m = reinterpret_cast<xcb_motion_notify_event_t*>(motion.get());
  }
  EXPECT_EQ(m->event, w);

  EXPECT_FALSE(platform_->ButtonsSwapped());
  ASSERT_TRUE(platform_->ButtonDown(MouseButton::kLeft));
  EXPECT_TRUE(platform_->IsButtonHeld(MouseButton::kLeft));
  EXPECT_FALSE(platform_->IsButtonHeld(MouseButton::kRight));
  auto press = client_->WaitEvent(XCB_BUTTON_PRESS);
  ASSERT_TRUE(press);
  // detail carries the core button number, and button 1 is expected.
  EXPECT_EQ(reinterpret_cast<xcb_button_press_event_t*>(press.get())->detail, 1);
  ASSERT_TRUE(platform_->ButtonUp(MouseButton::kLeft));
  EXPECT_FALSE(platform_->IsButtonHeld(MouseButton::kLeft));
  auto release = client_->WaitEvent(XCB_BUTTON_RELEASE);
  ASSERT_TRUE(release);
  EXPECT_EQ(reinterpret_cast<xcb_button_release_event_t*>(release.get())->detail, 1);

  // Swapped buttons: the physical right button is the primary one and the
  // window sees button 1.
  const std::vector<std::uint8_t> normal = client_->PointerMapping();
  // At least three entries are needed to swap the first and the third, which are the left and
  // right buttons.
  ASSERT_GE(normal.size(), 3u);
  std::vector<std::uint8_t> swapped = normal;
  std::swap(swapped[0], swapped[2]);
  ASSERT_TRUE(client_->SetPointerMapping(swapped));
  // The platform notices the mapping that another client changed.
  EXPECT_TRUE(platform_->ButtonsSwapped());
  ASSERT_TRUE(platform_->ButtonDown(MouseButton::kRight));
  EXPECT_TRUE(platform_->IsButtonHeld(MouseButton::kRight));
  EXPECT_FALSE(platform_->IsButtonHeld(MouseButton::kLeft));
  press = client_->WaitEvent(XCB_BUTTON_PRESS);
  ASSERT_TRUE(press);
  EXPECT_EQ(reinterpret_cast<xcb_button_press_event_t*>(press.get())->detail, 1);
  ASSERT_TRUE(platform_->ButtonUp(MouseButton::kRight));
  EXPECT_FALSE(platform_->IsButtonHeld(MouseButton::kRight));
  // Restored because the server is shared with later tests.
  ASSERT_TRUE(client_->SetPointerMapping(normal));
  EXPECT_FALSE(platform_->ButtonsSwapped());
}

TEST_P(X11PlatformTest, ControlAndZeroKeysArrive) {
  const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
  const xcb_window_t w = client_->Show(Spec("keys").At(200, 200).Size(300, 200).Events(events));
  // Key events go to the focused window, so w is made foreground first.
  ASSERT_TRUE(platform_->SetForegroundWindow(w));
  client_->DropEvents();
  // Any keycode the server binds to the keysym is accepted, because several may be bound. For '0'
  // the keysym value is the character code.
  const std::vector<xcb_keycode_t> control = client_->Keycodes(0xFFE3);  // Control_L
  const std::vector<xcb_keycode_t> zero = client_->Keycodes('0');
  ASSERT_FALSE(control.empty());
  ASSERT_FALSE(zero.empty());

  EXPECT_FALSE(platform_->IsKeyHeld(Key::kControl));
  ASSERT_TRUE(platform_->KeyDown(Key::kControl));
  EXPECT_TRUE(platform_->IsKeyHeld(Key::kControl));
  ASSERT_TRUE(platform_->KeyDown(Key::kDigit0));
  ASSERT_TRUE(platform_->KeyUp(Key::kDigit0));
  ASSERT_TRUE(platform_->KeyUp(Key::kControl));
  EXPECT_FALSE(platform_->IsKeyHeld(Key::kControl));

  // The events are read only after all four key calls. The presses come in the order sent, Control
  // first.
  auto first = client_->WaitEvent(XCB_KEY_PRESS);
  ASSERT_TRUE(first);
  auto* ctrl = reinterpret_cast<xcb_key_press_event_t*>(first.get());
  EXPECT_EQ(ctrl->event, w);
  EXPECT_NE(std::find(control.begin(), control.end(), ctrl->detail), control.end());
  auto second = client_->WaitEvent(XCB_KEY_PRESS);
  ASSERT_TRUE(second);
  auto* digit = reinterpret_cast<xcb_key_press_event_t*>(second.get());
  EXPECT_NE(std::find(zero.begin(), zero.end(), digit->detail), zero.end());
  // The digit's press carries the Control modifier, showing that the server saw Control held.
  EXPECT_TRUE(digit->state & XCB_MOD_MASK_CONTROL);  // Ctrl+0
}

TEST_P(X11PlatformTest, AClosedWindowAnswersAsClosed) {
  const xcb_window_t w = client_->Show(Spec("gone").Size(500, 100).Class("Gone"));
  const xcb_window_t child = client_->CreateChild(w, "child", 1, 1, 5, 5, kRed);
  client_->Destroy(w);
  // Three ids: a destroyed top-level window, its child destroyed along with it, and a number too
  // large to be an X window id.
  for (WindowId id : {WindowId{w}, WindowId{child}, WindowId{0x1234567890}}) {
    EXPECT_FALSE(platform_->IsWindow(id));
    EXPECT_FALSE(platform_->IsVisible(id));
    EXPECT_FALSE(platform_->IsMinimized(id));
    EXPECT_EQ(platform_->WindowText(id), "");
    EXPECT_EQ(platform_->ClassName(id), "");
    EXPECT_EQ(platform_->TypeOf(id), WindowType::kNormal);
    EXPECT_EQ(platform_->WindowRect(id), std::nullopt);
    EXPECT_EQ(platform_->Parent(id), kNoWindow);
    EXPECT_TRUE(platform_->ChildWindows(id).empty());
    EXPECT_FALSE(platform_->SetForegroundWindow(id));
  }
  // The top-level list may still hold the destroyed window for a moment, so it is polled.
  EXPECT_TRUE(WaitFor([&] {
    const auto list = platform_->TopLevelWindows();
    return std::find(list.begin(), list.end(), WindowId{w}) == list.end();
  }));
  EXPECT_TRUE(platform_->IsWindow(platform_->DesktopWindow()));
}

// Windows come and go while the platform walks them: every call must come
// back with an answer (a vanished window answers as closed).
TEST_P(X11PlatformTest, WindowsVanishingDuringCallsAreClosedWindows) {
  std::atomic<bool> stop{false};
  // A second client, on its own thread and connection, keeps creating and destroying windows with
  // children, five at a time, until stop is set.
  std::thread churn([&] {
    TestClient other(server_->Display());
    while (!stop) {
      std::vector<xcb_window_t> made;
      for (int i = 0; i < 5; ++i) {
        made.push_back(other.Create(Spec("churn").Size(500, 450).Class("Churn")));
        xcb_map_window(other.Connection(), made.back());
        other.CreateChild(made.back(), "c", 0, 0, 10, 10, kRed);
      }
      for (xcb_window_t m : made)
        xcb_destroy_window(other.Connection(), m);
      other.Sync();
    }
  });
  // Rounds until enough windows were looked at (the churn needs a moment to
  // start), with a bound.
  int answered = 0;
  for (int round = 0; round < 5000 && answered < 300; ++round) {
    // The results are discarded. The test passes when no call hangs, crashes or ends the program
    // while windows vanish beneath it.
    for (WindowId w : platform_->TopLevelWindows()) {
      platform_->IsVisible(w);
      platform_->IsMinimized(w);
      platform_->WindowText(w);
      platform_->ClassName(w);
      platform_->TypeOf(w);
      platform_->WindowRect(w);
      platform_->ChildWindows(w);
      platform_->TopLevelAncestor(w);
      ++answered;
    }
    platform_->WindowAt({250, 225});
    platform_->ForegroundWindow();
  }
  stop = true;
  churn.join();
  // At least 300 window queries must have run within the bound of 5000 rounds.
  EXPECT_GE(answered, 300);
  // The platform still works after the churn.
  EXPECT_TRUE(platform_->IsWindow(platform_->DesktopWindow()));
}

// ---- Giving the mouse back ----------------------------------------------------

// The pointer as the server has it: position and the core button mask.
struct PointerState {
  ScreenPoint at;
  std::uint16_t mask = 0;
};
// Asks the server directly through the test client, apart from the platform. If there is no reply,
// the state keeps a default position and an empty mask.
PointerState QueryPointer(TestClient& client) {
  xcb_connection_t* c = client.Connection();
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(c, xcb_query_pointer(c, client.Root()), nullptr);
  PointerState state;
  if (reply != nullptr) {
    state = {{reply->root_x, reply->root_y}, reply->mask};
    // The reply is allocated by xcb and freed with free.
    std::free(reply);
  }
  return state;
}

TEST_P(X11PlatformTest, ReleaseHeldInputLetsGoOfButtonsAndKeysAndPutsTheCursorBack) {
  struct Case {
    const char* what;
    std::optional<ScreenPoint> returnPoint;
    ScreenPoint after;  // where the cursor is afterwards
  };
  const Case cases[] = {
      {"with a return point", ScreenPoint{150, 120}, {150, 120}},
      {"without one the cursor stays", std::nullopt, {420, 310}},
  };
  // Each case starts from 420,310 with the left button and Control held.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(platform_->MoveCursor({420, 310}));
    platform_->SetCursorReturnPoint(c.returnPoint);
    ASSERT_TRUE(platform_->ButtonDown(MouseButton::kLeft));
    ASSERT_TRUE(platform_->KeyDown(Key::kControl));
    ASSERT_TRUE(platform_->IsButtonHeld(MouseButton::kLeft));
    // Both are released, and the cursor is moved to the return point when one is set.
    platform_->ReleaseHeldInput();
    // The release went out on the release line and the server has done it.
    const PointerState state = QueryPointer(*client_);
    EXPECT_EQ(state.mask & XCB_BUTTON_MASK_1, 0);
    EXPECT_FALSE(platform_->IsButtonHeld(MouseButton::kLeft));
    EXPECT_FALSE(platform_->IsKeyHeld(Key::kControl));
    EXPECT_EQ(state.at, c.after);
    // Cleared so that the next case, and the call after the loop, start with no return point.
    platform_->SetCursorReturnPoint(std::nullopt);
  }
  // Nothing held: nothing is sent, the cursor stays.
  platform_->ReleaseHeldInput();
  // The second case left the cursor at 420,310, and it is still there.
  EXPECT_EQ(QueryPointer(*client_).at, (ScreenPoint{420, 310}));
}

TEST(X11StartupTest, ALostConnectionDuringAPressReleasesTheButtonAndPutsTheCursorBack) {
  // The platform runs in the death test's child process. This process's client checks the server's
  // state after that child has died.
  XServer& server = Servers::Get(false);
  TestClient client(server.Display());
  ASSERT_TRUE(client.Ok());
  // Exit codes 3 and 4 mark a failed connect or a child that kept running. The expected outcome is
  // exit code 1 with the lost-connection message.
  EXPECT_EXIT(
      {
        std::string error;
        auto platform = X11Platform::Connect(server.Display(), &error);
        if (!platform) std::_Exit(3);
        platform->MoveCursor({100, 90});
        platform->SetCursorReturnPoint(ScreenPoint{100, 90});
        platform->MoveCursor({400, 300});
        platform->ButtonDown(MouseButton::kLeft);
        platform->BreakConnectionForTests();
        platform->CursorPos();  // the first request after the loss ends the program
        std::_Exit(4);
      },
      testing::ExitedWithCode(1), "connection to the X server .* was lost");
  // The child lost its connection with the button down, yet the server has button 1 up and the
  // cursor back at the return point 100,90.
  const PointerState state = QueryPointer(client);
  EXPECT_EQ(state.mask & XCB_BUTTON_MASK_1, 0) << "button 1 still down";
  EXPECT_EQ(state.at, (ScreenPoint{100, 90}));
}

// ---- Capture without shared memory and a lost server --------------------------

TEST(X11StartupTest, CapturesWithGetImageWhenTheServerHasNoSharedMemory) {
  std::string error;
  // A separate server, started with Xvfb's -extension option so that MIT-SHM is turned off.
  auto server =
      XServer::Start({.windowManager = false, .extra = {"-extension", "MIT-SHM"}}, &error);
  ASSERT_TRUE(server) << error;
  auto platform = X11Platform::Connect(server->Display(), &error);
  ASSERT_TRUE(platform) << error;
  // The platform finds no shared memory and captures with GetImage instead.
  EXPECT_FALSE(platform->UsesSharedMemory());
  TestClient client(server->Display());
  const xcb_window_t w = client.Show(Spec("p").At(5, 7).Size(64, 48));
  const Bitmap picture = Pattern(64, 48, 3);
  client.Paint(w, picture);
  EXPECT_TRUE(platform->CaptureScreen(5, 7, 64, 48) == picture);
}

TEST(X11StartupTest, ALostConnectionEndsTheProgramWithAMessage) {
  std::string error;
  // A server of its own, because it gets killed and the shared servers must outlive this test.
  auto server = XServer::Start({}, &error);
  ASSERT_TRUE(server) << error;
  auto platform = X11Platform::Connect(server->Display(), &error);
  ASSERT_TRUE(platform) << error;
  server->Kill();
  // The first request after the kill ends the process with code 1 and prints the message, so it
  // runs as a death test.
  EXPECT_EXIT(platform->TopLevelWindows(), testing::ExitedWithCode(1),
              "connection to the X server .* was lost");
}

TEST(X11StartupTest, TimeFunctions) {
  std::string error;
  auto platform = X11Platform::Connect(Servers::Get(false).Display(), &error);
  ASSERT_TRUE(platform) << error;
  const std::uint32_t before = platform->TickCount();
  platform->Sleep(20);
  // The subtraction is unsigned, so it still gives the elapsed time if the 32-bit count wraps
  // between the two reads.
  EXPECT_GE(platform->TickCount() - before, 20u);
  const LocalDateTime now = platform->LocalTime();
  // Only plausible ranges are checked, since the actual time is unknown.
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour < 24 && now.minute < 60 && now.second < 60 && now.millisecond < 1000);
}

}  // namespace
}  // namespace corvane
