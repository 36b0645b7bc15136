// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// VirtualDesktop: an in-process desktop behind the Platform interface, on
// which everything is tested without a display.
//
// - Windows: top-level windows with an owner-drawn surface, a stacking order
//   (with a topmost band above the normal windows), show/hide,
//   minimise/restore, activation, titles, class names, resizing and destroy.
//   Child windows carry a text and an optional rectangle (relative to their
//   parent's top-left corner) used only for hit testing; they draw nothing.
// - Screen: captures compose the visible, non-minimised windows bottom to top
//   over the background colour, so a capture shows whatever covers a window.
//   Before composing, each window's client (if any) repaints its surface.
//   A window capture reads the window's own surface, as a compositing X
//   server does: covered parts and parts beyond the screen show the window
//   itself. Tests can make window captures read the screen instead, or fail
//   (`SetWindowCapture`).
// - Input: the cursor, two buttons and a few keys. Mouse events go to the
//   top-level window under the cursor; the window that got a press keeps the
//   events until every button is released (a drag). A press on a window
//   activates it. Keys go to the foreground window. Every input event and
//   every change of the foreground window is recorded in `Events()`.
// - Time: a virtual clock. `Sleep` and `Advance` move it forward at once;
//   clock hooks and due timers run on the way, so a simulated game animates
//   as virtual time passes. The tick count can start near the 32-bit wrap.
//
// Window operations and input run on one thread (the test's). The time
// functions may be called from any thread; hooks and timers run on the thread
// that advances the clock, with no lock held, and may use the desktop.
// Clients may change the desktop from OnMouse / OnKey (open a prompt window,
// destroy themselves), but not from Paint. Clients, hooks and timers are not
// owned: whoever installs them removes them (or destroys the window) before
// the objects they point to go away.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "platform/Platform.h"

namespace corvane {

// A mouse event as a window's client sees it.
struct VirtualMouseEvent {
  enum class Kind { kMove, kDown, kUp };
  Kind kind = Kind::kMove;
  // For kDown / kUp: whether it is the primary button (the swap applied).
  bool primary = true;
  int x = 0;  // window coordinates: relative to the outer rectangle's top-left
  int y = 0;
  ScreenPoint screen;
};

struct VirtualKeyEvent {
  Key key = Key::kControl;
  bool down = true;
};

// The owner of a virtual window implements this to draw it and react to
// input. All callbacks run on the desktop's thread.
class VirtualWindowClient {
 public:
  virtual ~VirtualWindowClient() = default;
  // Draws the whole window (frame included). `surface` has the window's
  // size and holds what was drawn last time (or the background colour).
  virtual void Paint(Bitmap& surface) = 0;
  virtual void OnMouse(WindowId /*self*/, const VirtualMouseEvent& /*e*/) {}
  virtual void OnKey(WindowId /*self*/, const VirtualKeyEvent& /*e*/) {}
};

// What the desktop records for tests.
struct DesktopEvent {
  enum class Kind { kMove, kButtonDown, kButtonUp, kKeyDown, kKeyUp, kActivate };
  Kind kind = Kind::kMove;
  // kMove, kButton*: the window that received the event (kNoWindow over the
  // bare desktop); kKey*: the foreground window; kActivate: the new
  // foreground window (kNoWindow when none is left).
  WindowId window = kNoWindow;
  ScreenPoint cursor;                       // cursor position after the event
  MouseButton button = MouseButton::kLeft;  // kButton*
  Key key = Key::kControl;                  // kKey*
  std::uint32_t tick = 0;                   // tick count when it happened
};

// How VirtualDesktop reads a window (LastCaptureMethod in quotes).
enum class VirtualCapture {
  kOwnSurface,  // the window's own surface ("window")
  kScreen,      // the screen under the window's rectangle ("screen")
  kFail,        // nothing: every window capture fails ("failed")
};

struct VirtualWindowSpec {
  std::string title;
  std::string className;
  ScreenRect rect;  // outer rectangle, screen coordinates
  WindowType type = WindowType::kNormal;
  bool visible = true;
  bool topmost = false;                   // in the always-on-top band
  Pixel background = 0xFFFFFF;            // initial surface colour
  VirtualWindowClient* client = nullptr;  // not owned; may be null
};

class VirtualDesktop : public Platform {
 public:
  static constexpr int kDefaultWidth = 1920;
  static constexpr int kDefaultHeight = 1080;

  explicit VirtualDesktop(int width = kDefaultWidth, int height = kDefaultHeight);
  ~VirtualDesktop() override;

  // ---- Building the desktop ----------------------------------------------
  // The desktop window answers queries (it covers the screen, type kDesktop)
  // but cannot be changed: the calls below ignore it.

  // A new top-level window, placed on top of its band. It is not activated.
  // (Fill a spec by member assignment or with designated initializers that
  // skip no member in between: GCC warns about gaps.)
  WindowId AddWindow(const VirtualWindowSpec& spec);
  // The same for a visible, normal window.
  WindowId AddWindow(const std::string& title, const std::string& className, const ScreenRect& rect,
                     VirtualWindowClient* client = nullptr);
  // A new child window of `parent` (top-level or child). `rect` is relative
  // to the parent's top-left corner; an empty rect is never hit. Returns
  // kNoWindow when the parent does not exist.
  WindowId AddChildWindow(WindowId parent, const std::string& text,
                          const std::string& className = "Static", ScreenRect rect = {});
  // Destroys the window and its children. Unknown ids are ignored.
  void DestroyWindow(WindowId w);

  void SetWindowText(WindowId w, const std::string& text);
  void SetClient(WindowId w, VirtualWindowClient* client);
  // Moves and resizes; a new size gives a fresh surface in the background
  // colour.
  void SetWindowRect(WindowId w, const ScreenRect& rect);
  void Show(WindowId w, bool visible);
  void Minimize(WindowId w);
  void Restore(WindowId w);
  // Brings w to the top of its band without activating it.
  void Raise(WindowId w);
  void SetTopmost(WindowId w, bool topmost) override;
  // A top-level window's surface for direct drawing; nullptr for a child
  // window or an unknown id.
  Bitmap* Surface(WindowId w);

  void SetBackground(Pixel colour) { background_ = colour; }
  void SetWindowCapture(VirtualCapture how) { windowCapture_ = how; }
  void SetButtonsSwapped(bool swapped) { buttonsSwapped_ = swapped; }
  // While set, SetForegroundWindow is refused (as a window manager may do).
  void RefuseForegroundRequests(bool refuse) { refuseForeground_ = refuse; }
  // The desktop's scaling setting (DesktopScalingDpi; 0, none, at start) and
  // whether the session is a Wayland one (false at start).
  void SetDesktopScalingDpi(int dpi) { scalingDpi_ = dpi; }
  void SetWaylandSession(bool wayland) { waylandSession_ = wayland; }

  // ---- Recorded events ---------------------------------------------------

  const std::vector<DesktopEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  int PumpCount() const { return pumpCount_; }

  // ---- Virtual clock -----------------------------------------------------

  // Moves time forward by ms, running due timers at their own time and then
  // the clock hooks once with the new tick count.
  void Advance(std::uint32_t ms);
  // Sets the current tick count (e.g. just below the 32-bit wrap).
  void SetTickCount(std::uint32_t tick);
  // Sets the local date-time that corresponds to the current tick.
  void SetLocalTime(const LocalDateTime& t);
  // Milliseconds of virtual time since the desktop was made (never wraps).
  std::uint64_t ElapsedMs() const;

  using ClockHook = std::function<void(std::uint32_t tick)>;
  // Runs after every advance of the clock. Returns an id for RemoveClockHook.
  int AddClockHook(ClockHook hook);
  void RemoveClockHook(int id);
  // Runs fn once, when the clock has advanced `ms` from now. Returns an id.
  int CallAfter(std::uint32_t ms, std::function<void()> fn);
  void CancelCall(int id);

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
  WindowId ForegroundWindow() const override { return foreground_; }
  bool SetForegroundWindow(WindowId w) override;
  WindowId DesktopWindow() const override { return kDesktopId; }

  Bitmap CaptureScreen(int x, int y, int width, int height) const override;
  Bitmap CaptureWindow(WindowId w, int margin = 0) const override;
  std::string LastCaptureMethod() const override { return lastCaptureMethod_; }
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  int DesktopScalingDpi() const override { return scalingDpi_; }
  bool IsWaylandSession() const override { return waylandSession_; }

  bool MoveCursor(ScreenPoint p) override;
  bool ButtonDown(MouseButton b) override;
  bool ButtonUp(MouseButton b) override;
  bool KeyDown(Key k) override;
  bool KeyUp(Key k) override;
  ScreenPoint CursorPos() const override { return cursor_; }
  bool IsButtonHeld(MouseButton b) const override;
  bool IsKeyHeld(Key k) const override;
  bool ButtonsSwapped() const override { return buttonsSwapped_; }

  std::uint32_t TickCount() const override;
  void Sleep(std::uint32_t ms) override;
  LocalDateTime LocalTime() const override;

  void PumpMessages() override;

 private:
  struct Window;
  static constexpr WindowId kDesktopId = 1;

  Window* Find(WindowId w);
  const Window* Find(WindowId w) const;
  Window* Editable(WindowId w);  // nullptr for the desktop window
  void RemoveFromStack(WindowId w);
  void PlaceOnTop(WindowId w);
  bool CanBeForeground(const Window& win) const;
  void SetForeground(WindowId w);
  void ForegroundLost(WindowId w);
  WindowId TopLevelAt(ScreenPoint p) const;
  void Deliver(WindowId target, const VirtualMouseEvent& e);
  void Record(DesktopEvent::Kind kind, WindowId w, MouseButton b = MouseButton::kLeft,
              Key k = Key::kControl);

  int width_;
  int height_;
  Pixel background_ = 0x000000;
  VirtualCapture windowCapture_ = VirtualCapture::kOwnSurface;
  mutable std::string lastCaptureMethod_ = "screen";
  std::map<WindowId, std::unique_ptr<Window>> windows_;
  std::vector<WindowId> stack_;  // top-level windows, topmost first
  WindowId nextId_ = kDesktopId + 1;
  WindowId foreground_ = kNoWindow;
  WindowId capture_ = kNoWindow;  // gets the mouse until all buttons are up
  ScreenPoint cursor_;
  bool buttons_[2] = {false, false};
  std::map<Key, bool> keys_;
  bool buttonsSwapped_ = false;
  bool refuseForeground_ = false;
  int scalingDpi_ = 0;
  bool waylandSession_ = false;
  std::vector<DesktopEvent> events_;
  int pumpCount_ = 0;

  // Clock state, guarded by clockMutex_.
  struct Timer {
    std::uint64_t due;
    int id;
    std::function<void()> fn;
  };
  mutable std::mutex clockMutex_;
  std::uint64_t elapsedMs_ = 0;
  std::uint32_t tickBase_ = 0;    // tick count at elapsed 0
  std::int64_t localBaseMs_ = 0;  // local time at elapsed 0, ms since 1970
  std::map<int, ClockHook> hooks_;
  std::vector<Timer> timers_;
  int nextClockId_ = 1;
};

}  // namespace corvane
