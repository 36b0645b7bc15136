#pragma once
// XServer: a private Xvfb (optionally with openbox) for the X11 tests and corvane-showcase, and
// TestClient: a plain xcb client that makes the windows the backend looks at.
//
// The server picks a free display number itself (-displayfd) and is stopped
// by the destructor; it is also killed when the test process dies, so no
// server outlives a crashed test.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/Bitmap.h"

namespace corvane::xsession {

class XServer {
 public:
  struct Options {
    bool window_manager = false;     // run openbox
    std::vector<std::string> extra;  // more Xvfb arguments (e.g. -extension XTEST)
  };
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 1024;

  // Starts the server; nullptr (and a reason in *error) when it fails.
  static std::unique_ptr<XServer> Start(const Options& options, std::string* error);
  ~XServer();

  const std::string& Display() const { return display_; }
  // Stops the server at once (its clients lose their connection).
  void Kill();

 private:
  XServer() = default;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  std::string display_;
};

// Runs `args` (the program looked up in PATH) in a child that dies with this
// process, with DISPLAY set to `display` when not empty. Its output goes
// nowhere, except standard output into `stdout_fd` when that is not -1. With
// `own_group` the child leads a process group of its own, so that
// StopProcess ends the helpers it starts as well.
pid_t SpawnProcess(const std::vector<std::string>& args, const std::string& display,
                   int stdout_fd = -1, bool own_group = false);
// SIGTERM, up to 2 s to end, then SIGKILL; with `group` to the child's whole
// process group. Sets pid to -1.
void StopProcess(pid_t& pid, bool group = false);

// Polls `done` every few milliseconds for up to `limit`; true when it held.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

struct WindowSpec {
  std::string title;    // _NET_WM_NAME (UTF-8), when set
  std::string wm_name;  // WM_NAME as Latin-1 bytes, when set
  std::string instance = "corvane-test";
  std::string class_name;          // WM_CLASS class part, when set
  std::vector<std::string> types;  // _NET_WM_WINDOW_TYPE atom names
  int x = 0;
  int y = 0;
  int width = 100;
  int height = 100;
  Pixel colour = 0xFFFFFF;  // background
  bool override_redirect = false;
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
    wm_name = std::move(n);
    return *this;
  }
  WindowSpec& Class(std::string c) {
    class_name = std::move(c);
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
    override_redirect = true;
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
  bool window_manager_ = false;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_visualid_t visual_ = 0;
  std::uint8_t depth_ = 0;
  std::vector<xcb_window_t> created_;  // top-level windows, destroyed at the end
};

}  // namespace corvane::xsession
