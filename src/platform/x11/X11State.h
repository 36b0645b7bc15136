// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Internals shared by the X11 backend's source files: the connection, the
// atoms, the screen format and small request helpers.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/x11/X11Platform.h"

namespace corvane {

namespace x11 {

// Frees what xcb allocated for a reply.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// X window ids are 32-bit; any larger id names no window.
inline xcb_window_t ToX(WindowId w) {
  return w <= 0xFFFFFFFFu ? static_cast<xcb_window_t>(w) : XCB_NONE;
}

// How a ZPixmap of 32 bits per pixel holds its colours: 8-bit channels at
// these shifts (any fourth byte is alpha or padding).
struct PixelFormat {
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  bool native = true;  // 0x??RRGGBB little-endian: rows copy as they are
};

// The format of a TrueColor visual read as a ZPixmap of 32 bits per pixel,
// or nullopt when its channels are not three contiguous 8-bit masks.
std::optional<PixelFormat> FormatOf(const xcb_visualtype_t& visual, bool lsbFirst);

struct Atoms {
  xcb_atom_t wmState = 0;
  xcb_atom_t wmChangeState = 0;
  xcb_atom_t wmClass = 0;
  xcb_atom_t wmName = 0;
  xcb_atom_t utf8String = 0;
  xcb_atom_t netWmName = 0;
  xcb_atom_t netSupportingWmCheck = 0;
  xcb_atom_t netClientListStacking = 0;
  xcb_atom_t netActiveWindow = 0;
  xcb_atom_t netFrameExtents = 0;
  xcb_atom_t netWmState = 0;
  xcb_atom_t netWmStateHidden = 0;
  xcb_atom_t netWmStateAbove = 0;
  xcb_atom_t netWmWindowType = 0;
  // _NET_WM_WINDOW_TYPE_* values.
  xcb_atom_t typeDesktop = 0;
  xcb_atom_t typeDock = 0;
  xcb_atom_t typeToolbar = 0;
  xcb_atom_t typeMenu = 0;
  xcb_atom_t typeUtility = 0;
  xcb_atom_t typeSplash = 0;
  xcb_atom_t typeDialog = 0;
  xcb_atom_t typeDropdownMenu = 0;
  xcb_atom_t typePopupMenu = 0;
  xcb_atom_t typeTooltip = 0;
  xcb_atom_t typeNotification = 0;
  xcb_atom_t typeCombo = 0;
  xcb_atom_t typeDnd = 0;
  xcb_atom_t typeNormal = 0;
};

// A window property as read.
struct Property {
  bool exists = false;
  xcb_atom_t type = 0;
  int format = 0;  // 8, 16 or 32
  std::vector<std::uint8_t> bytes;

  std::vector<std::uint32_t> Values32() const;
};

// A property request sent and not yet answered.
struct PendingProperty {
  bool sent = false;
  xcb_get_property_cookie_t cookie{};
};

}  // namespace x11

struct X11Platform::State {
  State() = default;
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Ends the program when the connection is broken; called whenever a
  // request failed, because a failure is either an X error (answered by the
  // caller) or a lost connection (answered here). What synthetic input holds
  // is released first, through the release line.
  void CheckConnection() const;

  // Releases the held buttons and keys and moves the cursor to `returnPoint`
  // (when set) through the release line, and waits (up to a second) until
  // the server has done it. Only async-signal-safe calls: a signal handler
  // may run it on any thread.
  void ReleaseOnReleaseLine(std::optional<ScreenPoint> returnPoint) const;

  // Takes a reply and the error that came instead, frees the error and
  // checks the connection when there is no reply.
  template <class T>
  x11::Reply<T> Take(T* reply, xcb_generic_error_t** error) const {
    std::free(*error);
    *error = nullptr;
    if (reply == nullptr) CheckConnection();
    return x11::Reply<T>(reply);
  }
  // Waits for a void request sent with its _checked variant; true when the
  // server accepted it.
  bool Check(xcb_void_cookie_t cookie) const;
  // One round trip: everything sent before has been processed.
  void Sync() const;
  // Drops queued events and errors of unchecked requests.
  void DrainEvents() const;

  x11::Property GetProperty(xcb_window_t w, xcb_atom_t property,
                            std::uint32_t maxWords = 1u << 16) const;
  // The same in two halves, so that several requests share one round trip.
  x11::PendingProperty AskProperty(xcb_window_t w, xcb_atom_t property,
                                   std::uint32_t maxWords = 1u << 16) const;
  x11::Property TakeProperty(const x11::PendingProperty& pending) const;

  // The window manager's check window when a window manager that follows
  // the EWMH conventions is running, else 0.
  xcb_window_t WindowManagerCheck() const;
  // Whether w is a top-level client: has WM_STATE or is a child of the root.
  bool HasWmState(xcb_window_t w) const;
  // Parent of w in the window tree (0 when w does not exist).
  xcb_window_t TreeParent(xcb_window_t w) const;
  std::vector<xcb_window_t> TreeChildren(xcb_window_t w) const;  // bottom to top

  xcb_connection_t* c = nullptr;
  std::string displayName;
  xcb_window_t root = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  std::uint8_t root_depth = 0;
  x11::Atoms atoms;

  // Screen format of a ZPixmap at the root depth, and the byte order of
  // all images.
  x11::PixelFormat screenFormat;
  bool lsbFirst = true;
  // The formats of the visuals whose windows can be read (TrueColor, 8-bit
  // channels, 32 bits per pixel at their depth): the root visual's and, for
  // instance, the 32-bit ARGB visual of translucent windows.
  std::vector<std::pair<xcb_visualid_t, x11::PixelFormat>> visualFormats;

  // The release line: a second connection that only ReleaseOnReleaseLine
  // writes to, with raw requests, so that it works from a signal handler and
  // after the main connection is lost. -1 when it could not be opened.
  xcb_connection_t* releaseConnection = nullptr;
  int releaseFd = -1;
  std::uint8_t xtestOpcode = 0;
  // What synthetic input holds now: bit n for physical button n, and the
  // keycodes pressed and not yet released (0: free slot). A press is noted
  // before it is sent and a release forgotten after it was sent.
  mutable std::atomic<std::uint32_t> heldButtons{0};
  mutable std::array<std::atomic<std::uint8_t>, 8> heldKeys{};
  // Where the platform keeps the cursor's return point.
  const Platform* owner = nullptr;

  // The titles read with the last list of top-level windows, and when.
  std::unordered_map<xcb_window_t, std::string> titles;
  std::chrono::steady_clock::time_point titlesTaken;

  // Window capture.
  bool compositePresent = false;    // Composite 0.2 or later (NameWindowPixmap)
  bool redirectWindows = true;      // redirect what no compositing manager redirects
  bool rootHasPicture = true;       // false under Xwayland: its root is never read for a window
  std::uint8_t captureMethods = 7;  // X11Platform::CaptureMethod bits allowed
  std::string lastCaptureMethod = "screen";
  // Top-level windows this connection redirected, the most recent last.
  std::vector<xcb_window_t> redirected;

  // Shared-memory capture.
  bool shmPresent = false;  // the server offers MIT-SHM
  bool useShm = false;
  xcb_shm_seg_t shmSeg = 0;
  int shmId = -1;
  std::uint8_t* shmAddr = nullptr;
  std::size_t shmSize = 0;
};

}  // namespace corvane
