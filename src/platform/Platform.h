// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Platform: the one door through which the program reaches the desktop.
//
// Everything outside the GUI (screen reading, the window finder, move
// execution, the play controller's timing) asks this interface for windows,
// screen pixels, synthetic input and time, and never touches X11 or any other
// windowing system itself.
//
// Design:
// - One abstract class, `Platform`. Each backend lives in a folder of its own
//   under src/platform/ (virtual/ for the in-process desktop used by tests,
//   x11/ for the real desktop), derives from `Platform`, and builds as its own
//   library that depends on corvane::platform only.
// - The program picks one backend at start-up, creates it and installs it
//   with `InstallPlatform` (or a `PlatformScope` in tests). Core code reaches
//   it through `ThePlatform()`. A second backend plugs in by adding a folder
//   with a `Platform` subclass and one line in the start-up code that chooses
//   it; nothing in the core changes.
// - Window ids are opaque numbers chosen by the backend; 0 is "no window".
//   An id that no longer names a window answers like a closed window
//   everywhere: false, empty strings, no rectangle, no children, and calls
//   that act on it do nothing.
// - Threads: the time functions (`TickCount`, `Sleep`, `LocalTime`) may be
//   called from any thread, and `ReleaseHeldInput` from a signal handler.
//   Everything else belongs to the GUI thread.
// - Giving the mouse back: synthetic input borrows the user's mouse. The
//   backend remembers which buttons and keys it pressed and not yet released,
//   and move execution tells it where the user's cursor was
//   (`SetCursorReturnPoint`), so that whatever ends the program (a signal, a
//   lost connection, a crash) can still release them and put the cursor back
//   (`ReleaseHeldInput`).

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/Bitmap.h"

namespace corvane {

using WindowId = std::uint64_t;
constexpr WindowId kNoWindow = 0;

// A point in screen pixels.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// A rectangle in screen pixels. Right and bottom are exclusive: the rectangle
// covers left <= x < right, top <= y < bottom, so Width() = right - left.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(ScreenPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  bool operator==(const ScreenRect&) const = default;
};

// What kind of window a top-level window is (on X11: _NET_WM_WINDOW_TYPE).
enum class WindowType {
  kNormal,
  kDesktop,
  kDock,
  kToolbar,
  kMenu,
  kSplash,
  kTooltip,
  kNotification,
  kDialog,
};

// Physical mouse buttons, as sent and as read from the asynchronous state.
// Which one is the primary button depends on `ButtonsSwapped`.
enum class MouseButton { kLeft, kRight };

// The keys the program sends or reads.
enum class Key { kControl, kShift, kAlt, kEscape, kDigit0 };

// What a backend can do on its desktop. X11 can do all of it; on a Wayland
// desktop a backend sees only the window the user shared. Where something is
// missing, the program says so instead of acting as if it worked.
struct PlatformAbilities {
  // Every top-level window and its title can be listed (the game's prompt
  // windows are found by their titles).
  bool seesAllWindows = true;
  // A window can be brought to the front.
  bool raisesWindows = true;
  // The real pointer and the user's buttons and keys can be read (the hold
  // watchdog notices the user's hand).
  bool seesUserInput = true;
};

// The class a backend that cannot read window classes gives the window the
// user picked as the browser window (it is treated as a browser).
inline constexpr const char* kPickedBrowserClass = "picked-browser-window";

// Local wall-clock time.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  bool operator==(const LocalDateTime&) const = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // ---- Windows -----------------------------------------------------------

  // All top-level windows in stacking order, topmost first, hidden and
  // minimised ones included. The desktop window itself is not in the list.
  virtual std::vector<WindowId> TopLevelWindows() const = 0;
  virtual bool IsWindow(WindowId w) const = 0;
  // True when the window and all its ancestors are shown (a minimised window
  // still counts as visible).
  virtual bool IsVisible(WindowId w) const = 0;
  virtual bool IsMinimized(WindowId w) const = 0;
  // The title of a top-level window, the text of a child window.
  virtual std::string WindowText(WindowId w) const = 0;
  virtual std::string ClassName(WindowId w) const = 0;
  virtual WindowType TypeOf(WindowId w) const = 0;
  // The outer rectangle (frame included) in screen coordinates; for a
  // minimised window, the rectangle it has when restored.
  virtual std::optional<ScreenRect> WindowRect(WindowId w) const = 0;
  // The parent of a child window; kNoWindow for a top-level window.
  virtual WindowId Parent(WindowId w) const = 0;
  // All descendants of w (children, their children, ...), parents before
  // their own children.
  virtual std::vector<WindowId> ChildWindows(WindowId w) const = 0;
  // The deepest visible window at a screen point; the desktop window when no
  // other window is there.
  virtual WindowId WindowAt(ScreenPoint p) const = 0;
  // The window that receives keyboard input, or kNoWindow.
  virtual WindowId ForegroundWindow() const = 0;
  // Asks to make w the foreground window (raising it). True when granted.
  virtual bool SetForegroundWindow(WindowId w) = 0;
  // The desktop (root) window: never a candidate for anything.
  virtual WindowId DesktopWindow() const = 0;
  // Puts a top-level window in the always-on-top band or takes it out, in
  // place (the window keeps its id). A hidden window may be placed anew when
  // shown again. The default does nothing.
  virtual void SetTopmost(WindowId /*w*/, bool /*topmost*/) {}

  // The ancestor of w just below the desktop (w itself when it has no
  // parent); kNoWindow for kNoWindow.
  WindowId TopLevelAncestor(WindowId w) const;

  // The program's own main window, set by the GUI when it has created it.
  WindowId MainWindow() const { return mainWindow_; }
  void SetMainWindow(WindowId w) { mainWindow_ = w; }

  // ---- Screen ------------------------------------------------------------

  // What is on screen in the width x height rectangle at (x, y), whatever
  // window covers it. Pixels outside the screen are 0. A non-positive size,
  // or a screen that cannot be read, gives a null bitmap.
  virtual Bitmap CaptureScreen(int x, int y, int width, int height) const = 0;
  // The window's own picture, in window coordinates: WindowRect(w)'s size,
  // pixel (0, 0) at its top-left corner (frame included). Where the backend
  // can, this is what the window itself shows, even where another window
  // covers it or where it reaches beyond the screen; pixels it cannot read
  // are kNoPixel. A window that cannot be read at all (closed, hidden,
  // minimised, refused by the server) gives a null bitmap, never a black
  // picture. With a margin, the bitmap is that many columns and rows larger
  // on the right and at the bottom, kNoPixel there (for a snapshot that
  // takes the rectangle inclusively, without copying the picture again).
  // The default reads the screen under the window's rectangle.
  virtual Bitmap CaptureWindow(WindowId w, int margin = 0) const;
  // How the last window capture read its pixels ("composite", "window", "screen") or "failed"; for
  // reports.
  virtual std::string LastCaptureMethod() const { return "screen"; }
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;

  // ---- Desktop settings ----------------------------------------------------

  // The font resolution the desktop asks applications to use (on X11 the
  // Xft.dpi resource), 0 when it sets none. 96 is 100 %; desktops scaled to
  // 200 % set 192, and browsers then draw pages twice as large.
  virtual int DesktopScalingDpi() const { return 0; }
  // True in a Wayland session (WAYLAND_DISPLAY or XDG_SESSION_TYPE say so):
  // there only the windows of X11 clients (XWayland) can be seen and read.
  virtual bool IsWaylandSession() const { return false; }
  // What this backend can do (everything by default).
  virtual PlatformAbilities Abilities() const { return {}; }

  // ---- Synthetic input ---------------------------------------------------
  // Each call sends one event and returns whether it was sent.

  // Absolute cursor move, screen pixels.
  virtual bool MoveCursor(ScreenPoint p) = 0;
  virtual bool ButtonDown(MouseButton b) = 0;
  virtual bool ButtonUp(MouseButton b) = 0;
  virtual bool KeyDown(Key k) = 0;
  virtual bool KeyUp(Key k) = 0;

  virtual ScreenPoint CursorPos() const = 0;
  // Asynchronous state: true while the physical button or key is down,
  // whether the user or a synthetic event pressed it.
  virtual bool IsButtonHeld(MouseButton b) const = 0;
  virtual bool IsKeyHeld(Key k) const = 0;
  // True when the right button is the primary one.
  virtual bool ButtonsSwapped() const = 0;

  // Where the user's cursor was when synthetic input took the mouse, or
  // nullopt while it is not taken. Any thread.
  void SetCursorReturnPoint(std::optional<ScreenPoint> p);
  std::optional<ScreenPoint> CursorReturnPoint() const;
  // Last resort on the way out: releases every button and key sent down
  // through this interface and not yet up, and moves the cursor to the
  // return point when one is set. Safe in a signal handler (the X11 backend
  // uses a connection of its own and async-signal-safe calls only); the
  // default does nothing.
  virtual void ReleaseHeldInput() {}

  // ---- Time (any thread) -------------------------------------------------

  // Milliseconds since an arbitrary start; wraps after 2^32 ms. Compare two
  // readings by unsigned difference: `now - then`.
  virtual std::uint32_t TickCount() const = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  virtual LocalDateTime LocalTime() const = 0;

  // ---- Message pump ------------------------------------------------------

  // Waiting code calls PumpMessages between its sleeps so that the GUI's
  // timers and button presses keep running. The GUI installs the hook that
  // does the work (e.g. processing its pending events).
  void SetPumpHook(std::function<void()> hook) { pumpHook_ = std::move(hook); }
  virtual void PumpMessages();

 private:
  WindowId mainWindow_ = kNoWindow;
  std::function<void()> pumpHook_;
  // The return point packed for lock-free access: bit 32 set when there is
  // one, x and y as 16-bit values below it.
  std::atomic<std::uint64_t> returnPoint_{0};
};

// The installed backend. Aborts with a message when none is installed.
Platform& ThePlatform();
bool HasPlatform();
// The installed backend or nullptr; safe in a signal handler.
Platform* InstalledPlatform();
// Installs p (not owned; nullptr uninstalls) and returns the previous one.
Platform* InstallPlatform(Platform* p);

// Installs a backend for the lifetime of the scope (tests).
class PlatformScope {
 public:
  explicit PlatformScope(Platform& p) : previous_(InstallPlatform(&p)) {}
  ~PlatformScope() { InstallPlatform(previous_); }
  PlatformScope(const PlatformScope&) = delete;
  PlatformScope& operator=(const PlatformScope&) = delete;

 private:
  Platform* previous_;
};

}  // namespace corvane
