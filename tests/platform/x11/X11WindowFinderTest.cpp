// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The window finder on a real X server: the candidate filter, the title
// searches, the zoom reset and the mouse-button helper see X11 windows as
// they see the virtual desktop's.
#include <gtest/gtest.h>

#include "platform/x11/X11TestSupport.h"
#include "screen/WindowFinder.h"

namespace corvane {
namespace {

using namespace xsession;

// Each test gets a PlatformScope over platform_ only when the base fixture made one. It also
// starts and ends with ConfirmedGameWindow cleared, since that global would otherwise carry a
// window located in one test into the target choice of the next.
class X11WindowFinderTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (platform_) scope_ = std::make_unique<PlatformScope>(*platform_);
    ConfirmedGameWindow = kNoWindow;
  }
  void TearDown() override {
    ConfirmedGameWindow = kNoWindow;
    scope_.reset();
  }

  std::unique_ptr<PlatformScope> scope_;
};

// Every test runs twice, once with false and once with true as the parameter, and DesktopName
// gives the two instances their names.
INSTANTIATE_TEST_SUITE_P(Desktop, X11WindowFinderTest, testing::Values(false, true), DesktopName);

// Of the seven windows only browser and editor are expected: the others are small, of dock type,
// untitled, override-redirect or marked hidden. The editor is shown last, so it is topmost and
// comes first.
TEST_P(X11WindowFinderTest, CandidatesAreLargeShownOrdinaryWindowsTopmostFirst) {
  const WindowId browser =
      client_->Show(Spec("Shuffle Bump - Chromium").Class("Chromium").At(0, 0).Size(800, 600));
  const WindowId small = client_->Show(Spec("small").Class("Small").Size(300, 300));
  const WindowId dock = client_->Show(
      Spec("panel").Class("Panel").Types({"_NET_WM_WINDOW_TYPE_DOCK"}).Size(600, 500));
  const WindowId untitled = client_->Show(Spec("").Class("Untitled").Size(600, 500));
  const WindowId menu =
      client_->Show(Spec("menu").Class("Menu").OverrideRedirect().At(20, 20).Size(600, 500));
  const xcb_window_t minimised = client_->Show(Spec("minimised").Class("Min").Size(600, 500));
  // The hidden state is set on the raw xcb id after the window is shown, so the window is mapped
  // yet still has to be left out.
  client_->SetProperty32(minimised, "_NET_WM_STATE", "ATOM",
                         {client_->Atom("_NET_WM_STATE_HIDDEN")});
  const WindowId editor =
      client_->Show(Spec("Notes - Editor").Class("Editor").At(300, 300).Size(640, 480));

  std::vector<WindowId> candidates;
  ListCandidateWindows(candidates);
  EXPECT_EQ(Only(candidates, {browser, small, dock, untitled, menu, minimised, editor}),
            (std::vector<WindowId>{editor, browser}));
  // With nothing located yet, the topmost candidate is the target.
  EXPECT_EQ(FindTargetWindow({0, 0}), editor);
}

TEST_P(X11WindowFinderTest, TitleSearchesAndChildTexts) {
  const WindowId prompt =
      client_->Show(Spec("Shuffle Bump - PLAY AGAIN? - Chromium").Size(300, 200));
  const xcb_window_t hidden = client_->Show(Spec("Play Again? old").Size(300, 200));
  client_->SetProperty32(hidden, "_NET_WM_STATE", "ATOM", {client_->Atom("_NET_WM_STATE_HIDDEN")});
  // The prompt's title holds the text in capitals, so this search ignores case. The hidden
  // window's title also holds the text but is not returned, and with the last flag true neither
  // window is found.
  EXPECT_EQ(FindWindowByTitle("Play Again?", false, true, false), prompt);
  EXPECT_EQ(FindWindowByTitle("Play Again?", false, true, true), kNoWindow);

  const xcb_window_t frame =
      client_->Show(Spec("Edge").Class("ApplicationFrameWindow").Size(600, 500));
  const WindowId child = client_->CreateChild(frame, "Start - Microsoft Edge", 0, 0, 50, 50, kRed);
  // The needle is lower case while the child's text is not, so this lookup ignores case as well.
  EXPECT_EQ(FindChildByText(frame, "microsoft edge", false), child);
  EXPECT_TRUE(IsBrowserWindow(frame));
}

TEST_P(X11WindowFinderTest, ZoomResetSendsControlZeroToABrowser) {
  const std::uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
  const WindowId browser =
      client_->Show(Spec("Shuffle Bump - Chromium").Class("Chromium").Size(800, 600).Events(keys));
  // The window must be in front before the reset. DropEvents then discards what was already
  // queued, so the two waits see only the presses the reset sends.
  ASSERT_TRUE(platform_->SetForegroundWindow(browser));
  client_->DropEvents();
  ResetBrowserZoom(browser);
  auto control = client_->WaitEvent(XCB_KEY_PRESS);
  auto zero = client_->WaitEvent(XCB_KEY_PRESS);
  ASSERT_TRUE(control && zero);
  // Several keycodes can produce '0', so the pressed one only has to be among them.
  const std::vector<xcb_keycode_t> zeros = client_->Keycodes('0');
  const auto* z = reinterpret_cast<xcb_key_press_event_t*>(zero.get());
  EXPECT_NE(std::find(zeros.begin(), zeros.end(), z->detail), zeros.end());
  EXPECT_TRUE(z->state & XCB_MOD_MASK_CONTROL);
  // Control must be released again once the chord has been sent.
  EXPECT_FALSE(platform_->IsKeyHeld(Key::kControl));

  // Any other window gets nothing.
  const WindowId editor = client_->Show(Spec("Editor").Class("Editor").Size(800, 600).Events(keys));
  ASSERT_TRUE(platform_->SetForegroundWindow(editor));
  client_->DropEvents();
  ResetBrowserZoom(editor);
  // A window that is not a browser gets no key press within 200 ms.
  EXPECT_FALSE(client_->WaitEvent(XCB_KEY_PRESS, std::chrono::milliseconds(200)));
}

TEST_P(X11WindowFinderTest, PrimaryButtonHeldFollowsTheSwap) {
  platform_->MoveCursor({1200, 1000});
  const std::vector<std::uint8_t> normal = client_->PointerMapping();
  std::vector<std::uint8_t> swapped = normal;
  // Entries 0 and 2 of the X pointer mapping belong to physical buttons 1 and 3; swapping them
  // makes the right button act as button 1.
  std::swap(swapped[0], swapped[2]);
  ASSERT_TRUE(client_->SetPointerMapping(swapped));
  platform_->ButtonDown(MouseButton::kRight);
  // With the swap in place, the held right button counts for MouseButtonHeld(false) and not for
  // MouseButtonHeld(true).
  EXPECT_TRUE(MouseButtonHeld(false));
  EXPECT_FALSE(MouseButtonHeld(true));
  platform_->ButtonUp(MouseButton::kRight);
  EXPECT_FALSE(MouseButtonHeld(false));
  // The mapping is put back so later tests on the same server see the normal buttons.
  ASSERT_TRUE(client_->SetPointerMapping(normal));
}

}  // namespace
}  // namespace corvane
