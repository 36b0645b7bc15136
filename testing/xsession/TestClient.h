// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// TestClient: a plain xcb client that makes the windows the X11 backend looks
// at, as a browser or another program would make them.

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/Bitmap.h"

namespace corvane::xsession {

struct WindowSpec {
  std::string title;   // _NET_WM_NAME (UTF-8), when set
  std::string wmName;  // WM_NAME as Latin-1 bytes, when set
  std::string instance = "corvane-test";
  std::string className;           // WM_CLASS class part, when set
  std::vector<std::string> types;  // _NET_WM_WINDOW_TYPE atom names
  int x = 0;
  int y = 0;
  int width = 100;
  int height = 100;
  Pixel colour = 0xFFFFFF;  // background
  bool overrideRedirect = false;
  std::uint32_t events = 0;  // event mask selected

  WindowSpec& At(int left, int top) {
    x = left;
    y = top;
    return *this;
  }
  WindowSpec& Size(int w, int h) {
    width = w;
    height = h;
    return *this;
  }
  WindowSpec& WmName(std::string n) {
    wmName = std::move(n);
    return *this;
  }
  WindowSpec& Class(std::string c) {
    className = std::move(c);
    return *this;
  }
  WindowSpec& Types(std::vector<std::string> t) {
    types = std::move(t);
    return *this;
  }
  WindowSpec& Colour(Pixel c) {
    colour = c;
    return *this;
  }
  WindowSpec& OverrideRedirect() {
    overrideRedirect = true;
    return *this;
  }
  WindowSpec& Events(std::uint32_t mask) {
    events = mask;
    return *this;
  }
};

// A window spec with a title (_NET_WM_NAME; none when empty).
inline WindowSpec Spec(std::string title) {
  WindowSpec s;
  s.title = std::move(title);
  return s;
}

class TestClient {
 public:
  explicit TestClient(const std::string& display);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  bool Ok() const;
  xcb_connection_t* Connection() const { return c_; }
  xcb_window_t Root() const { return root_; }
  xcb_atom_t Atom(const std::string& name) const;

  // Creates a top-level window (not mapped).
  xcb_window_t Create(const WindowSpec& spec);
  // A child window at (x, y) of its parent, mapped, with WM_NAME text.
  xcb_window_t CreateChild(xcb_window_t parent, const std::string& name, int x, int y, int w, int h,
                           Pixel colour);
  // Maps a top-level window and waits until it is shown (and, with a window
  // manager, managed and framed).
  bool MapAndWait(xcb_window_t w,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Creates, maps and waits.
  xcb_window_t Show(const WindowSpec& spec);
  void Destroy(xcb_window_t w);
  void Unmap(xcb_window_t w);
  // Paints the whole window with `picture` (its size).
  void Paint(xcb_window_t w, const Bitmap& picture);
  void SetProperty32(xcb_window_t w, const std::string& property, const std::string& type,
                     const std::vector<std::uint32_t>& values);
  // Asks the window manager to minimise the window (WM_CHANGE_STATE).
  void Iconify(xcb_window_t w);
  // Asks the window's client to close it, as a window manager's close
  // button does (WM_DELETE_WINDOW).
  void RequestClose(xcb_window_t w);
  // The window's own rectangle in root coordinates (border included) and
  // the rectangle of its frame (the child of the root that holds it).
  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  Rect OwnRect(xcb_window_t w);
  Rect FrameRect(xcb_window_t w);
  // Keycodes of a keysym in the server's keyboard mapping.
  std::vector<xcb_keycode_t> Keycodes(xcb_keysym_t sym);
  std::vector<std::uint8_t> PointerMapping();
  bool SetPointerMapping(const std::vector<std::uint8_t>& map);
  std::vector<xcb_window_t> ClientListStacking();
  void Sync();

  // The next event of the given response type (without the sent flag), or
  // nullptr after the timeout; other events are dropped.
  std::unique_ptr<xcb_generic_event_t, void (*)(void*)> WaitEvent(
      std::uint8_t type, std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
  void DropEvents();

 private:
  // Sends a 32-bit client message about window w (its first two data words)
  // to window `to`, and waits until the server has it.
  void SendMessage(xcb_window_t to, std::uint32_t eventMask, xcb_window_t w,
                   const std::string& type, std::array<std::uint32_t, 2> data);
  bool windowManager_ = false;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_visualid_t visual_ = 0;
  std::uint8_t depth_ = 0;
  std::vector<xcb_window_t> created_;  // top-level windows, destroyed at the end
};

// True once a window manager runs on the server and has published its
// stacking list (openbox names its check window before it is ready).
bool WindowManagerReady(xcb_connection_t* c, xcb_window_t root);

}  // namespace corvane::xsession
