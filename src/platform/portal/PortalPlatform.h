// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// PortalPlatform: the real desktop of a Wayland session, through the desktop
// portal's RemoteDesktop session with one window screen cast. This header is
// free of Qt and PipeWire; the backend uses QtDBus and libpipewire inside.
//
// What the portal gives, and how the backend answers the interface:
// - Windows: only the one window the user shared in the desktop's dialog at
//   start. It is the only top-level window (id kSharedWindow, title
//   kSharedWindowTitle, class kPickedBrowserClass: the user was asked for the
//   browser window), besides the desktop window. Its title, the other windows
//   and their titles (the game's prompt windows among them) cannot be seen:
//   searches by title find nothing. Raising a window is not available.
// - Screen: the stream's own pixel space. A window stream comes at monitor
//   size with the window at the top left; the window's rectangle is its
//   region there (the stream's crop metadata, else the part that is not
//   cleared). Captures read the latest frame, which is what the window shows
//   even where other windows cover it. When the stream has ended (the window
//   closed, sharing stopped) the window is gone and captures are null.
// - Input: pointer motion in stream coordinates, the left and right buttons
//   and the program's keys through the session. The compositor tells nothing
//   about the real pointer: the cursor position is the last one sent, and a
//   button or key is held only while this program holds it (the user's own
//   hand cannot be seen). The compositor tells no focus either: the shared
//   window counts as the foreground, since pointer input is sent at its own
//   coordinates (keyboard input goes where the compositor's focus is; the
//   first press into the window gives it the focus).
// - Giving the mouse back: ReleaseHeldInput cannot talk D-Bus from a signal
//   handler and does nothing; when the program ends, its connection closes
//   and the compositor drops the session's devices and what they held. The
//   destructor releases what is held and closes the session.
// - Time: as the X11 backend (steady clock, local time).
// - Restore token: where the portal offers persistence, the token it returns
//   is kept in a file (owner-only) so that a later start can share the same
//   window with less asking.
//
// Opening needs a QCoreApplication (QApplication in the program); window,
// capture and input calls belong to its thread. The stream runs on
// PipeWire's own thread and hands frames over under a mutex.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace corvane {

struct StreamFrame;

struct PortalOptions {
  // The file that keeps the portal's restore token; empty: none is kept.
  std::string tokenPath;
  // How long Open waits for the first frame after the dialog (one that comes
  // later is taken as well).
  std::uint32_t firstFrameMs = 5000;
};

// The title the shared window answers with (the portal tells none).
inline constexpr const char* kSharedWindowTitle = "Shared browser window";

class PortalPlatform : public Platform {
 public:
  static constexpr WindowId kDesktop = 1;
  static constexpr WindowId kSharedWindow = 2;

  // Starts the portal session (showing the desktop's dialog) and the stream.
  // Nullptr and *error set (a text for the user) when the portal is missing,
  // the user cancelled, or the stream ended at once.
  static std::unique_ptr<PortalPlatform> Open(const PortalOptions& options, std::string* error);
  ~PortalPlatform() override;
  PortalPlatform(const PortalPlatform&) = delete;
  PortalPlatform& operator=(const PortalPlatform&) = delete;

  // False once the session or the stream has ended; then Problem says why.
  bool IsSharing() const;
  std::string Problem() const;
  // Whether the user allowed the pointer and the keyboard in the dialog.
  bool HasPointer() const;
  bool HasKeyboard() const;

  // The stream (tests and benchmarks).
  std::shared_ptr<const StreamFrame> LatestFrame() const;
  // Waits up to `ms` for a frame newer than `sequence`; the latest frame.
  std::shared_ptr<const StreamFrame> WaitForFrameAfter(std::uint64_t sequence,
                                                       std::uint32_t ms) const;
  std::uint64_t StreamCopyMicros() const;
  std::uint64_t StreamFramesCopied() const;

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

  Bitmap CaptureScreen(int x, int y, int width, int height) const override;
  Bitmap CaptureWindow(WindowId w, int margin = 0) const override;
  std::string LastCaptureMethod() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;

  bool IsWaylandSession() const override { return true; }
  PlatformAbilities Abilities() const override;

  bool MoveCursor(ScreenPoint p) override;
  bool ButtonDown(MouseButton b) override;
  bool ButtonUp(MouseButton b) override;
  bool KeyDown(Key k) override;
  bool KeyUp(Key k) override;
  ScreenPoint CursorPos() const override;
  bool IsButtonHeld(MouseButton b) const override;
  bool IsKeyHeld(Key k) const override;
  bool ButtonsSwapped() const override { return false; }

  std::uint32_t TickCount() const override;
  void Sleep(std::uint32_t ms) override;
  LocalDateTime LocalTime() const override;

  struct State;

 private:
  explicit PortalPlatform(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

// The evdev codes the session takes: BTN_LEFT/BTN_RIGHT, and the key codes.
int EvdevButton(MouseButton b);
int EvdevKey(Key k);

}  // namespace corvane
