// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// X11Platform: the real desktop through an X server (xcb).
//
// - Windows: the top-level windows are the window manager's clients in
//   stacking order (_NET_CLIENT_LIST_STACKING, topmost first). Without a
//   window manager they are the root's children; with one that keeps no such
//   list, the clients found by WM_STATE at most one level below the root's
//   children (the frames). Override-redirect windows (menus, tooltips) are
//   never top-level windows. Window ids are X window ids; the root window is
//   the desktop window.
// - Rectangles are in root coordinates and include the window manager's frame
//   (_NET_FRAME_EXTENTS) for top-level windows.
// - Foreground: _NET_ACTIVE_WINDOW, or the input focus without a window
//   manager.
// - Screen: captures read the root window, through a shared-memory segment
//   (MIT-SHM) when the server can attach one, else with GetImage. The root
//   visual must be TrueColor with 8 bits per colour channel.
// - Window capture reads the window's own contents: the Composite pixmap of
//   its top-level window (redirecting it when no compositing manager does),
//   else GetImage on that window, else the root window under it (details in
//   X11Capture.cpp).
// - Input: XTest. Buttons are physical buttons (the server applies the
//   pointer mapping, so a press of the right button is a primary click when
//   the buttons are swapped); keys are sent through their keysyms.
// - Errors: a request about a window that no longer exists answers like a
//   closed window. When the connection to the server is lost, the program
//   ends at once with a message on stderr (exit code 1), after releasing
//   what synthetic input holds.
// - Giving the mouse back: a second connection (the release line) carries
//   nothing but the releases of ReleaseHeldInput, written as raw XTest
//   requests, so that they go out from a signal handler and after the main
//   connection is lost.
//
// Window operations, capture and input belong to one thread; the time
// functions do not touch the connection and may be called from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace corvane {

// The Xft.dpi value of an X resource database text ("Xft.dpi:\t192"), rounded;
// 0 when it has none or an unusable one.
int XftDpiFromResources(std::string_view resources);

class X11Platform : public Platform {
 public:
  // Connects to `display` (an X display name such as ":0"; empty means the
  // DISPLAY environment variable). Returns nullptr and sets *error to a text
  // for the user when the server cannot be used: no connection, no XTEST, or
  // an unsupported screen format.
  static std::unique_ptr<X11Platform> Connect(const std::string& display, std::string* error);
  ~X11Platform() override;

  X11Platform(const X11Platform&) = delete;
  X11Platform& operator=(const X11Platform&) = delete;

  // Whether captures go through shared memory. Off when the server offers no
  // MIT-SHM or could not attach a segment (remote display, separate
  // containers); can be switched off by hand (tests, benchmarks).
  bool UsesSharedMemory() const;
  void SetUseSharedMemory(bool use);

  // The ways CaptureWindow reads a window, in the order it tries them.
  enum class CaptureMethod : std::uint8_t { kComposite = 1, kWindow = 2, kScreen = 4 };
  // Tests and benchmarks: the methods CaptureWindow may try (all by default).
  void SetCaptureMethods(const std::vector<CaptureMethod>& methods);
  // Whether CaptureWindow redirects a top-level window that no compositing
  // manager redirects (on by default; tests and benchmarks switch it off).
  void SetRedirectWindows(bool redirect);
  // Whether the server offers Composite 0.2 or later.
  bool HasComposite() const;

  // The display name connected to (":N").
  const std::string& DisplayName() const;

  // ---- Platform ----------------------------------------------------------

  std::vector<WindowId> TopLevelWindows() const override;
  bool IsWindow(WindowId w) const override;
  bool IsVisible(WindowId w) const override;
  bool IsMinimized(WindowId w) const override;
  std::string WindowText(WindowId w) const override;
  std::string ClassName(WindowId w) const override;
  WindowType TypeOf(WindowId w) const override;
  std::optional<ScreenRect> WindowRect(WindowId w) const override;
  WindowId Parent(WindowId w) const override;
  std::vector<WindowId> ChildWindows(WindowId w) const override;
  WindowId WindowAt(ScreenPoint p) const override;
  WindowId ForegroundWindow() const override;
  bool SetForegroundWindow(WindowId w) override;
  WindowId DesktopWindow() const override;
  // _NET_WM_STATE_ABOVE through the window manager; nothing without one.
  void SetTopmost(WindowId w, bool topmost) override;

  Bitmap CaptureScreen(int x, int y, int width, int height) const override;
  Bitmap CaptureWindow(WindowId w, int margin = 0) const override;
  std::string LastCaptureMethod() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;

  // The Xft.dpi line of the root window's RESOURCE_MANAGER property.
  int DesktopScalingDpi() const override;
  // From the environment: XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set.
  bool IsWaylandSession() const override;

  bool MoveCursor(ScreenPoint p) override;
  bool ButtonDown(MouseButton b) override;
  bool ButtonUp(MouseButton b) override;
  bool KeyDown(Key k) override;
  bool KeyUp(Key k) override;
  ScreenPoint CursorPos() const override;
  bool IsButtonHeld(MouseButton b) const override;
  bool IsKeyHeld(Key k) const override;
  bool ButtonsSwapped() const override;

  std::uint32_t TickCount() const override;
  void Sleep(std::uint32_t ms) override;
  LocalDateTime LocalTime() const override;

  void PumpMessages() override;
  void ReleaseHeldInput() override;

  // Tests: breaks the main connection as a dying server or a killed client
  // would; the next request ends the program.
  void BreakConnectionForTests();

  struct State;  // the connection and what was learnt about the server

 private:
  explicit X11Platform(std::unique_ptr<State> state);

  std::unique_ptr<State> s_;
};

}  // namespace corvane
