// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The connection to the X server: connecting, what the server offers,
// request helpers, and the end of the program when the connection is lost.
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/composite.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/x11/X11State.h"

namespace corvane {

namespace x11 {

std::vector<std::uint32_t> Property::Values32() const {
  std::vector<std::uint32_t> out;
  if (format != 32) return out;
  out.resize(bytes.size() / 4);
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

}  // namespace x11

namespace {

// Index of the lowest set bit and the number of set bits of a channel mask.
bool ChannelShift(std::uint32_t mask, int* shift) {
  if (mask == 0) return false;
  int s = 0;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++s;
  }
  *shift = s;
  return mask == 0xFFu;  // exactly eight contiguous bits
}

}  // namespace

namespace x11 {

std::optional<PixelFormat> FormatOf(const xcb_visualtype_t& visual, bool lsbFirst) {
  PixelFormat f;
  const bool trueColour = visual._class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                          visual._class == XCB_VISUAL_CLASS_DIRECT_COLOR;
  if (!trueColour || !ChannelShift(visual.red_mask, &f.redShift) ||
      !ChannelShift(visual.green_mask, &f.greenShift) ||
      !ChannelShift(visual.blue_mask, &f.blueShift)) {
    return std::nullopt;
  }
  f.native = lsbFirst && f.redShift == 16 && f.greenShift == 8 && f.blueShift == 0;
  return f;
}

}  // namespace x11

namespace {

const xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id) {
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == id) return v.data;
    }
  }
  return nullptr;
}

}  // namespace

X11Platform::State::~State() {
  if (releaseConnection != nullptr) xcb_disconnect(releaseConnection);
  if (c == nullptr) return;
  if (shmAddr != nullptr) {
    if (!xcb_connection_has_error(c)) xcb_shm_detach(c, shmSeg);
    shmdt(shmAddr);
  }
  xcb_disconnect(c);
}

namespace {

// Appends one XTest FakeInput request to `out` (raw protocol, the client's
// byte order as xcb announced it when connecting).
void AppendFakeInput(std::uint8_t* out, std::size_t* used, std::uint8_t opcode, std::uint8_t type,
                     std::uint8_t detail, xcb_window_t root, int x = 0, int y = 0) {
  static_assert(sizeof(xcb_test_fake_input_request_t) == 36);
  xcb_test_fake_input_request_t r{};
  r.major_opcode = opcode;
  r.minor_opcode = XCB_TEST_FAKE_INPUT;
  r.length = sizeof(r) / 4;
  r.type = type;
  r.detail = detail;
  r.time = XCB_CURRENT_TIME;
  r.root = root;
  r.rootX = static_cast<std::int16_t>(x);
  r.rootY = static_cast<std::int16_t>(y);
  std::memcpy(out + *used, &r, sizeof r);
  *used += sizeof r;
}

}  // namespace

void X11Platform::State::ReleaseOnReleaseLine(std::optional<ScreenPoint> returnPoint) const {
  if (releaseFd < 0) return;
  constexpr std::size_t kMaxRequests = 2 + 8 + 1;
  std::uint8_t buffer[kMaxRequests * 36 + 4];
  std::size_t used = 0;
  const std::uint32_t buttons = heldButtons.load();
  for (std::uint8_t b : {std::uint8_t{1}, std::uint8_t{3}}) {
    if ((buttons & (1u << b)) != 0) {
      AppendFakeInput(buffer, &used, xtestOpcode, XCB_BUTTON_RELEASE, b, root);
    }
  }
  for (const auto& key : heldKeys) {
    if (const std::uint8_t code = key.load(); code != 0) {
      AppendFakeInput(buffer, &used, xtestOpcode, XCB_KEY_RELEASE, code, root);
    }
  }
  if (returnPoint) {
    AppendFakeInput(buffer, &used, xtestOpcode, XCB_MOTION_NOTIFY, 0, root, returnPoint->x,
                    returnPoint->y);
  }
  if (used == 0) return;
  // GetInputFocus: its reply says the server has processed everything before.
  xcb_get_input_focus_request_t sync{};
  sync.major_opcode = XCB_GET_INPUT_FOCUS;
  sync.length = 1;
  std::memcpy(buffer + used, &sync, sizeof sync);
  used += sizeof sync;
  for (std::size_t sent = 0; sent < used;) {
    const ssize_t n = send(releaseFd, buffer + sent, used - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    sent += static_cast<std::size_t>(n);
  }
  heldButtons.store(0);
  for (auto& key : heldKeys)
    key.store(0);
  // Every answer is 32 bytes here (errors, and the GetInputFocus reply, type 1).
  std::uint8_t answer[32];
  std::size_t have = 0;
  for (int waits = 0; waits < 20;) {
    pollfd p{releaseFd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) {
      ++waits;
      continue;
    }
    const ssize_t n = recv(releaseFd, answer + have, sizeof answer - have, 0);
    if (n <= 0) return;
    have += static_cast<std::size_t>(n);
    if (have == sizeof answer) {
      if (answer[0] == 1) return;
      have = 0;
    }
  }
}

void X11Platform::State::CheckConnection() const {
  const int error = xcb_connection_has_error(c);
  if (error == 0) return;
  ReleaseOnReleaseLine(owner != nullptr ? owner->CursorReturnPoint() : std::nullopt);
  std::fprintf(stderr,
               "corvane: the connection to the X server %s was lost (xcb error %d); "
               "the program ends.\n",
               displayName.c_str(), error);
  std::fflush(stderr);
  std::_Exit(1);
}

bool X11Platform::State::Check(xcb_void_cookie_t cookie) const {
  xcb_generic_error_t* error = xcb_request_check(c, cookie);
  if (error != nullptr) {
    std::free(error);
    return false;
  }
  CheckConnection();
  return true;
}

void X11Platform::State::Sync() const {
  xcb_generic_error_t* error = nullptr;
  Take(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), &error), &error);
}

void X11Platform::State::DrainEvents() const {
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
    std::free(event);
  }
  CheckConnection();
}

x11::PendingProperty X11Platform::State::AskProperty(xcb_window_t w, xcb_atom_t property,
                                                     std::uint32_t maxWords) const {
  x11::PendingProperty pending;
  if (w == XCB_NONE || property == XCB_NONE) return pending;
  pending.sent = true;
  pending.cookie = xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, maxWords);
  return pending;
}

x11::Property X11Platform::State::TakeProperty(const x11::PendingProperty& pending) const {
  x11::Property out;
  if (!pending.sent) return out;
  xcb_generic_error_t* error = nullptr;
  auto reply = Take(xcb_get_property_reply(c, pending.cookie, &error), &error);
  if (!reply || reply->type == XCB_NONE) return out;
  out.exists = true;
  out.type = reply->type;
  out.format = reply->format;
  const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
  const int length = xcb_get_property_value_length(reply.get());
  if (length > 0) out.bytes.assign(data, data + length);
  return out;
}

x11::Property X11Platform::State::GetProperty(xcb_window_t w, xcb_atom_t property,
                                              std::uint32_t maxWords) const {
  return TakeProperty(AskProperty(w, property, maxWords));
}

xcb_window_t X11Platform::State::WindowManagerCheck() const {
  const auto onRoot = GetProperty(root, atoms.netSupportingWmCheck, 1).Values32();
  if (onRoot.empty() || onRoot[0] == XCB_NONE) return XCB_NONE;
  // A window manager that has gone leaves the property behind: its check
  // window must exist and name itself.
  const auto onCheck = GetProperty(onRoot[0], atoms.netSupportingWmCheck, 1).Values32();
  return !onCheck.empty() && onCheck[0] == onRoot[0] ? onRoot[0] : XCB_NONE;
}

bool X11Platform::State::HasWmState(xcb_window_t w) const {
  return GetProperty(w, atoms.wmState, 2).exists;
}

xcb_window_t X11Platform::State::TreeParent(xcb_window_t w) const {
  if (w == XCB_NONE) return XCB_NONE;
  xcb_generic_error_t* error = nullptr;
  auto reply = Take(xcb_query_tree_reply(c, xcb_query_tree(c, w), &error), &error);
  return reply ? reply->parent : XCB_NONE;
}

std::vector<xcb_window_t> X11Platform::State::TreeChildren(xcb_window_t w) const {
  std::vector<xcb_window_t> out;
  if (w == XCB_NONE) return out;
  xcb_generic_error_t* error = nullptr;
  auto reply = Take(xcb_query_tree_reply(c, xcb_query_tree(c, w), &error), &error);
  if (!reply) return out;
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  out.assign(children, children + xcb_query_tree_children_length(reply.get()));
  return out;
}

// ---- Connecting ---------------------------------------------------------------

std::unique_ptr<X11Platform> X11Platform::Connect(const std::string& display, std::string* error) {
  auto s = std::make_unique<State>();
  // Connecting happens at start-up, before any other thread runs.
  const char* env = std::getenv("DISPLAY");  // NOLINT(concurrency-mt-unsafe)
  s->displayName = !display.empty() ? display : (env != nullptr ? env : "");
  auto fail = [&](std::string text) {
    if (error != nullptr) *error = std::move(text);
    return nullptr;
  };
  if (s->displayName.empty()) {
    return fail("No X display is named: DISPLAY is not set.");
  }

  int screenNumber = 0;
  s->c = xcb_connect(s->displayName.c_str(), &screenNumber);
  if (xcb_connection_has_error(s->c)) {
    return fail("Cannot connect to the X server at DISPLAY=" + s->displayName + ".");
  }

  const xcb_setup_t* setup = xcb_get_setup(s->c);
  const xcb_screen_t* screen = nullptr;
  int i = 0;
  for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it), ++i) {
    if (i == screenNumber) screen = it.data;
  }
  if (screen == nullptr) {
    return fail("The X server at DISPLAY=" + s->displayName + " has no screen " +
                std::to_string(screenNumber) + ".");
  }
  s->root = screen->root;
  s->screenWidth = screen->width_in_pixels;
  s->screenHeight = screen->height_in_pixels;
  s->root_depth = screen->root_depth;

  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(s->c, &xcb_test_id);
  if (xtest == nullptr || !xtest->present) {
    return fail("The X server at DISPLAY=" + s->displayName +
                " does not offer the XTEST extension, which Corvane needs to move the mouse "
                "and press keys. Run Corvane in an X11 session whose server has XTEST, or "
                "under XWayland with the browser running under XWayland too.");
  }

  // Captures are read as ZPixmaps of the root depth: 32 bits per pixel with
  // one byte per colour channel.
  const xcb_visualtype_t* visual = FindVisual(screen, screen->root_visual);
  int bits_per_pixel = 0;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == screen->root_depth) bits_per_pixel = f.data->bits_per_pixel;
  }
  s->lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  const std::optional<x11::PixelFormat> screenFormat =
      visual != nullptr ? x11::FormatOf(*visual, s->lsbFirst) : std::nullopt;
  if (!screenFormat || bits_per_pixel != 32) {
    return fail("The screen at DISPLAY=" + s->displayName +
                " is not a 24- or 32-bit TrueColor screen; Corvane reads only such screens.");
  }
  s->screenFormat = *screenFormat;
  // Windows may use other visuals than the root's (32-bit ARGB windows
  // under a compositing manager): every visual whose images come as 32 bits
  // per pixel with 8-bit channels can be read.
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    int bpp = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
      if (f.data->depth == d.data->depth) bpp = f.data->bits_per_pixel;
    }
    if (bpp != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (const auto format = x11::FormatOf(*v.data, s->lsbFirst)) {
        s->visualFormats.emplace_back(v.data->visual_id, *format);
      }
    }
  }

  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(s->c, &xcb_shm_id);
  s->shmPresent = shm != nullptr && shm->present;
  s->useShm = s->shmPresent;

  // Xwayland names itself with an extension of its own. Its root window
  // holds no picture of the windows (reading it gives black or an error).
  {
    constexpr char kXwayland[] = "XWAYLAND";
    xcb_generic_error_t* e = nullptr;
    auto xwayland =
        s->Take(xcb_query_extension_reply(
                    s->c, xcb_query_extension(s->c, sizeof kXwayland - 1, kXwayland), &e),
                &e);
    s->rootHasPicture = !(xwayland && xwayland->present);
  }

  // Composite 0.2 brought NameWindowPixmap, through which a window's own
  // contents are read.
  const xcb_query_extension_reply_t* composite = xcb_get_extension_data(s->c, &xcb_composite_id);
  if (composite != nullptr && composite->present) {
    xcb_generic_error_t* e = nullptr;
    auto version = s->Take(
        xcb_composite_query_version_reply(s->c, xcb_composite_query_version(s->c, 0, 4), &e), &e);
    s->compositePresent = version && (version->major_version > 0 || version->minor_version >= 2);
  }

  // All atoms in one batch of requests.
  struct Name {
    xcb_atom_t* atom;
    const char* name;
  };
  x11::Atoms& a = s->atoms;
  const Name names[] = {
      {&a.wmState, "WM_STATE"},
      {&a.wmChangeState, "WM_CHANGE_STATE"},
      {&a.utf8String, "UTF8_STRING"},
      {&a.netWmName, "_NET_WM_NAME"},
      {&a.netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
      {&a.netClientListStacking, "_NET_CLIENT_LIST_STACKING"},
      {&a.netActiveWindow, "_NET_ACTIVE_WINDOW"},
      {&a.netFrameExtents, "_NET_FRAME_EXTENTS"},
      {&a.netWmState, "_NET_WM_STATE"},
      {&a.netWmStateHidden, "_NET_WM_STATE_HIDDEN"},
      {&a.netWmStateAbove, "_NET_WM_STATE_ABOVE"},
      {&a.netWmWindowType, "_NET_WM_WINDOW_TYPE"},
      {&a.typeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
      {&a.typeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
      {&a.typeToolbar, "_NET_WM_WINDOW_TYPE_TOOLBAR"},
      {&a.typeMenu, "_NET_WM_WINDOW_TYPE_MENU"},
      {&a.typeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
      {&a.typeSplash, "_NET_WM_WINDOW_TYPE_SPLASH"},
      {&a.typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {&a.typeDropdownMenu, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
      {&a.typePopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
      {&a.typeTooltip, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
      {&a.typeNotification, "_NET_WM_WINDOW_TYPE_NOTIFICATION"},
      {&a.typeCombo, "_NET_WM_WINDOW_TYPE_COMBO"},
      {&a.typeDnd, "_NET_WM_WINDOW_TYPE_DND"},
      {&a.typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
  };
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const Name& n : names) {
    cookies.push_back(
        xcb_intern_atom(s->c, 0, static_cast<std::uint16_t>(std::strlen(n.name)), n.name));
  }
  for (std::size_t k = 0; k < cookies.size(); ++k) {
    xcb_generic_error_t* e = nullptr;
    auto reply = s->Take(xcb_intern_atom_reply(s->c, cookies[k], &e), &e);
    *names[k].atom = reply ? reply->atom : XCB_NONE;
  }
  a.wmClass = XCB_ATOM_WM_CLASS;
  a.wmName = XCB_ATOM_WM_NAME;
  if (xcb_connection_has_error(s->c)) {
    return fail("The X server at DISPLAY=" + s->displayName + " closed the connection.");
  }

  // The release line. Without it the program still works; only the last
  // resort on the way out is missing.
  s->releaseConnection = xcb_connect(s->displayName.c_str(), nullptr);
  if (xcb_connection_has_error(s->releaseConnection) == 0) {
    const xcb_query_extension_reply_t* line =
        xcb_get_extension_data(s->releaseConnection, &xcb_test_id);
    if (line != nullptr && line->present) {
      s->xtestOpcode = line->major_opcode;
      xcb_flush(s->releaseConnection);
      s->releaseFd = xcb_get_file_descriptor(s->releaseConnection);
    }
  }
  return std::unique_ptr<X11Platform>(new X11Platform(std::move(s)));
}

X11Platform::X11Platform(std::unique_ptr<State> state) : s_(std::move(state)) {
  s_->owner = this;
}

void X11Platform::ReleaseHeldInput() {
  s_->ReleaseOnReleaseLine(CursorReturnPoint());
}

void X11Platform::BreakConnectionForTests() {
  shutdown(xcb_get_file_descriptor(s_->c), SHUT_RDWR);
}

X11Platform::~X11Platform() = default;

const std::string& X11Platform::DisplayName() const {
  return s_->displayName;
}

}  // namespace corvane
