// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Windows of the X11 backend: the top-level list, properties, rectangles,
// the window tree, hit testing and the foreground window.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

#include "platform/x11/X11State.h"

namespace corvane {

namespace {

using x11::ToX;

constexpr std::uint32_t kIconicState = 3;  // WM_STATE value of a minimised window
constexpr std::uint32_t kSourcePager = 2;  // _NET_ACTIVE_WINDOW request source
// How long SetForegroundWindow waits for the window manager to answer.
constexpr auto kActivationWait = std::chrono::milliseconds(500);

std::string Latin1ToUtf8(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    if (b == 0) break;
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string UpToNul(const std::vector<std::uint8_t>& bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return std::string(bytes.begin(), end);
}

using State = X11Platform::State;

// How long the titles read with the list of top-level windows answer
// WindowText.
constexpr auto kTitlesFresh = std::chrono::milliseconds(20);

std::string TextOf(const State& s, const x11::Property& netName, const x11::Property& name);

// Sends the window manager a request about window x (an EWMH client message
// to the root window); the caller flushes.
void AskWindowManager(const State& s, xcb_window_t x, xcb_atom_t type,
                      const std::array<std::uint32_t, 5>& data) {
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = x;
  message.type = type;
  std::copy(data.begin(), data.end(), std::begin(message.data.data32));
  xcb_send_event(s.c, 0, s.root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

x11::Reply<xcb_get_window_attributes_reply_t> Attributes(const State& s, xcb_window_t w) {
  xcb_generic_error_t* error = nullptr;
  return s.Take(xcb_get_window_attributes_reply(s.c, xcb_get_window_attributes(s.c, w), &error),
                &error);
}

// A top-level client: managed by the window manager (WM_STATE), or a
// direct child of the root.
bool IsTopLevel(const State& s, xcb_window_t w) {
  return s.HasWmState(w) || s.TreeParent(w) == s.root;
}

bool IsMinimizedX(const State& s, xcb_window_t w) {
  const x11::PendingProperty wmStateAsked = s.AskProperty(w, s.atoms.wmState, 2);
  const x11::PendingProperty netStateAsked = s.AskProperty(w, s.atoms.netWmState, 64);
  const auto wmState = s.TakeProperty(wmStateAsked).Values32();
  const auto netState = s.TakeProperty(netStateAsked).Values32();
  if (!wmState.empty() && wmState[0] == kIconicState) return true;
  return std::find(netState.begin(), netState.end(), s.atoms.netWmStateHidden) != netState.end();
}

// The window's own rectangle in root coordinates, border included, without
// any frame.
std::optional<ScreenRect> OwnRect(const State& s, xcb_window_t w) {
  xcb_generic_error_t* error = nullptr;
  // Both requests in one round trip.
  const auto geometryAsked = xcb_get_geometry(s.c, w);
  const auto originAsked = xcb_translate_coordinates(s.c, w, s.root, 0, 0);
  auto geometry = s.Take(xcb_get_geometry_reply(s.c, geometryAsked, &error), &error);
  auto origin = s.Take(xcb_translate_coordinates_reply(s.c, originAsked, &error), &error);
  if (!geometry) return std::nullopt;
  if (w == s.root) return ScreenRect{0, 0, geometry->width, geometry->height};
  if (!origin) return std::nullopt;
  const int border = geometry->border_width;
  ScreenRect r;
  r.left = origin->dst_x - border;
  r.top = origin->dst_y - border;
  r.right = origin->dst_x + geometry->width + border;
  r.bottom = origin->dst_y + geometry->height + border;
  return r;
}

bool IsViewable(const State& s, xcb_window_t w) {
  auto attributes = Attributes(s, w);
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

WindowId ActiveWindow(const State& s) {
  if (s.WindowManagerCheck() != XCB_NONE) {
    const x11::Property active = s.GetProperty(s.root, s.atoms.netActiveWindow, 1);
    if (active.exists) {
      const auto values = active.Values32();
      return values.empty() ? kNoWindow : values[0];
    }
  }
  // No window manager (or one that does not publish the active window): the
  // top-level window that holds the input focus.
  xcb_generic_error_t* error = nullptr;
  auto focus = s.Take(xcb_get_input_focus_reply(s.c, xcb_get_input_focus(s.c), &error), &error);
  if (!focus) return kNoWindow;
  xcb_window_t w = focus->focus;
  while (w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != s.root) {
    if (IsTopLevel(s, w)) return w;
    w = s.TreeParent(w);
  }
  return kNoWindow;
}

// Whether the keyboard focus lies in the top-level window w (or on the
// frame that holds it).
bool HasFocus(const State& s, xcb_window_t w) {
  xcb_generic_error_t* error = nullptr;
  auto focus = s.Take(xcb_get_input_focus_reply(s.c, xcb_get_input_focus(s.c), &error), &error);
  if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
    return false;
  }
  if (s.TreeParent(w) == focus->focus) return true;
  for (xcb_window_t f = focus->focus; f != XCB_NONE && f != s.root; f = s.TreeParent(f)) {
    if (f == w) return true;
  }
  return false;
}

// Granted: the window manager names w active and the keyboard focus is there
// (so that keys sent next reach it).
bool IsActive(const State& s, xcb_window_t w) {
  return ActiveWindow(s) == w && HasFocus(s, w);
}

}  // namespace

namespace {

// The top-level windows, topmost first (see TopLevelWindows).
std::vector<WindowId> ListTopLevel(const State& s) {
  std::vector<WindowId> out;
  // The stacking list is asked for with the window manager's check, in the
  // same round trip, and used only when a window manager runs.
  const x11::PendingProperty stackingAsked = s.AskProperty(s.root, s.atoms.netClientListStacking);
  const bool windowManager = s.WindowManagerCheck() != XCB_NONE;
  const x11::Property stacking = s.TakeProperty(stackingAsked);
  if (windowManager) {
    if (stacking.exists) {
      const auto clients = stacking.Values32();  // bottom to top
      out.assign(clients.rbegin(), clients.rend());
      return out;
    }
  }
  const std::vector<xcb_window_t> children = s.TreeChildren(s.root);  // bottom to top
  // The questions about all children go out together: one round trip.
  std::vector<xcb_get_window_attributes_cookie_t> attributesAsked;
  std::vector<x11::PendingProperty> wmStateAsked;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    attributesAsked.push_back(xcb_get_window_attributes(s.c, *it));
    wmStateAsked.push_back(s.AskProperty(*it, s.atoms.wmState, 2));
  }
  for (std::size_t i = 0; i < attributesAsked.size(); ++i) {
    const xcb_window_t child = children[children.size() - 1 - i];
    xcb_generic_error_t* error = nullptr;
    auto attributes =
        s.Take(xcb_get_window_attributes_reply(s.c, attributesAsked[i], &error), &error);
    const bool hasWmState = s.TakeProperty(wmStateAsked[i]).exists;
    if (!attributes || attributes->override_redirect) continue;
    if (hasWmState) {
      out.push_back(child);
      continue;
    }
    // A frame: its client is the child with WM_STATE.
    xcb_window_t client = XCB_NONE;
    const std::vector<xcb_window_t> inner = s.TreeChildren(child);
    for (auto c = inner.rbegin(); c != inner.rend() && client == XCB_NONE; ++c) {
      if (s.HasWmState(*c)) client = *c;
    }
    if (client != XCB_NONE) {
      out.push_back(client);
    } else if (!windowManager) {
      out.push_back(child);
    }
  }
  return out;
}

}  // namespace

// The titles of all top-level windows are read with the list, in one round
// trip, and answer WindowText for a moment: a search through the windows by
// title (several in a row for the prompt windows) then costs one round trip
// instead of one per window. A title read with the list is as current as the
// list itself.
std::vector<WindowId> X11Platform::TopLevelWindows() const {
  std::vector<WindowId> out = ListTopLevel(*s_);
  std::vector<std::pair<x11::PendingProperty, x11::PendingProperty>> asked;
  asked.reserve(out.size());
  for (WindowId w : out) {
    asked.emplace_back(s_->AskProperty(ToX(w), s_->atoms.netWmName),
                       s_->AskProperty(ToX(w), s_->atoms.wmName));
  }
  s_->titles.clear();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const x11::Property netName = s_->TakeProperty(asked[i].first);
    s_->titles[ToX(out[i])] = TextOf(*s_, netName, s_->TakeProperty(asked[i].second));
  }
  s_->titlesTaken = std::chrono::steady_clock::now();
  return out;
}

bool X11Platform::IsWindow(WindowId w) const {
  const xcb_window_t x = ToX(w);
  return x != XCB_NONE && Attributes(*s_, x) != nullptr;
}

bool X11Platform::IsVisible(WindowId w) const {
  xcb_window_t x = ToX(w);
  while (x != XCB_NONE) {
    if (x == s_->root) return true;
    auto attributes = Attributes(*s_, x);
    if (!attributes) return false;
    const bool topLevel = IsTopLevel(*s_, x);
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
      // A minimised window is unmapped but still counts as shown.
      return topLevel && IsMinimizedX(*s_, x);
    }
    if (topLevel) return true;
    x = s_->TreeParent(x);
  }
  return false;
}

bool X11Platform::IsMinimized(WindowId w) const {
  const xcb_window_t x = ToX(w);
  return x != XCB_NONE && IsMinimizedX(*s_, x);
}

namespace {

// The text of a window from its _NET_WM_NAME and WM_NAME.
std::string TextOf(const State& s, const x11::Property& netName, const x11::Property& name) {
  if (netName.exists && netName.format == 8 && !netName.bytes.empty()) {
    return UpToNul(netName.bytes);
  }
  if (!name.exists || name.format != 8) return {};
  if (name.type == s.atoms.utf8String) return UpToNul(name.bytes);
  return Latin1ToUtf8(name.bytes);  // STRING (and the Latin-1 part of anything else)
}

}  // namespace

std::string X11Platform::WindowText(WindowId w) const {
  const xcb_window_t x = ToX(w);
  if (x == XCB_NONE) return {};
  const auto taken = s_->titles.find(x);
  if (taken != s_->titles.end() &&
      std::chrono::steady_clock::now() - s_->titlesTaken < kTitlesFresh) {
    return taken->second;
  }
  const x11::PendingProperty netName = s_->AskProperty(x, s_->atoms.netWmName);
  const x11::PendingProperty name = s_->AskProperty(x, s_->atoms.wmName);
  const x11::Property netNameRead = s_->TakeProperty(netName);
  return TextOf(*s_, netNameRead, s_->TakeProperty(name));
}

std::string X11Platform::ClassName(WindowId w) const {
  const xcb_window_t x = ToX(w);
  if (x == XCB_NONE) return {};
  // WM_CLASS holds "instance\0class\0"; the class part names the program.
  const x11::Property wmClass = s_->GetProperty(x, s_->atoms.wmClass, 256);
  if (!wmClass.exists || wmClass.format != 8) return {};
  const auto& b = wmClass.bytes;
  const auto firstEnd = std::find(b.begin(), b.end(), std::uint8_t{0});
  if (firstEnd == b.end()) return {};
  const auto classEnd = std::find(firstEnd + 1, b.end(), std::uint8_t{0});
  return std::string(firstEnd + 1, classEnd);
}

WindowType X11Platform::TypeOf(WindowId w) const {
  const xcb_window_t x = ToX(w);
  if (x == s_->root) return WindowType::kDesktop;
  if (x == XCB_NONE) return WindowType::kNormal;
  const x11::Atoms& a = s_->atoms;
  // The list is in order of preference: the first type known here counts.
  for (std::uint32_t type : s_->GetProperty(x, a.netWmWindowType, 64).Values32()) {
    if (type == a.typeNormal) return WindowType::kNormal;
    if (type == a.typeDesktop) return WindowType::kDesktop;
    if (type == a.typeDock) return WindowType::kDock;
    // A utility window (palette, toolbox) is an accessory like a toolbar.
    if (type == a.typeToolbar || type == a.typeUtility) return WindowType::kToolbar;
    if (type == a.typeMenu || type == a.typeDropdownMenu || type == a.typePopupMenu ||
        type == a.typeCombo) {
      return WindowType::kMenu;
    }
    if (type == a.typeSplash) return WindowType::kSplash;
    // A drag-and-drop icon is as fleeting as a tooltip.
    if (type == a.typeTooltip || type == a.typeDnd) return WindowType::kTooltip;
    if (type == a.typeNotification) return WindowType::kNotification;
    if (type == a.typeDialog) return WindowType::kDialog;
  }
  return WindowType::kNormal;
}

std::optional<ScreenRect> X11Platform::WindowRect(WindowId w) const {
  const xcb_window_t x = ToX(w);
  if (x == XCB_NONE) return std::nullopt;
  // The window manager's frame around a top-level window (left, right, top,
  // bottom). Only window managers set it, and only on their clients. Asked
  // with the rectangle, in the same round trip.
  const x11::PendingProperty extentsAsked =
      x != s_->root ? s_->AskProperty(x, s_->atoms.netFrameExtents, 4) : x11::PendingProperty{};
  std::optional<ScreenRect> r = OwnRect(*s_, x);
  const auto extents = s_->TakeProperty(extentsAsked).Values32();
  if (!r || x == s_->root) return r;
  if (extents.size() == 4) {
    r->left -= static_cast<int>(extents[0]);
    r->right += static_cast<int>(extents[1]);
    r->top -= static_cast<int>(extents[2]);
    r->bottom += static_cast<int>(extents[3]);
  }
  return r;
}

WindowId X11Platform::Parent(WindowId w) const {
  const xcb_window_t x = ToX(w);
  if (x == XCB_NONE || x == s_->root) return kNoWindow;
  // A managed client sits in the window manager's frame; its parent as far
  // as the program is concerned is the desktop, reported as none.
  if (s_->HasWmState(x)) return kNoWindow;
  const xcb_window_t parent = s_->TreeParent(x);
  return parent == s_->root ? kNoWindow : parent;
}

std::vector<WindowId> X11Platform::ChildWindows(WindowId w) const {
  std::vector<WindowId> out;
  // Depth first, parents before their children, siblings bottom to top.
  std::vector<xcb_window_t> pending;
  const auto pushChildren = [&](xcb_window_t parent) {
    const std::vector<xcb_window_t> children = s_->TreeChildren(parent);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  };
  const xcb_window_t x = ToX(w);
  if (x == XCB_NONE) return out;
  pushChildren(x);
  while (!pending.empty()) {
    const xcb_window_t child = pending.back();
    pending.pop_back();
    out.push_back(child);
    pushChildren(child);
  }
  return out;
}

WindowId X11Platform::WindowAt(ScreenPoint p) const {
  for (WindowId top : TopLevelWindows()) {
    const xcb_window_t x = ToX(top);
    if (!IsViewable(*s_, x)) continue;  // hidden or minimised
    const std::optional<ScreenRect> r = WindowRect(top);
    if (!r || !r->Contains(p)) continue;
    // The deepest shown child at the point; later siblings lie above.
    xcb_window_t hit = x;
    for (bool deeper = true; deeper;) {
      deeper = false;
      const std::vector<xcb_window_t> children = s_->TreeChildren(hit);
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!IsViewable(*s_, *it)) continue;
        const std::optional<ScreenRect> child = OwnRect(*s_, *it);
        if (child && child->Contains(p)) {
          hit = *it;
          deeper = true;
          break;
        }
      }
    }
    return hit;
  }
  return DesktopWindow();
}

WindowId X11Platform::ForegroundWindow() const {
  return ActiveWindow(*s_);
}

void X11Platform::SetTopmost(WindowId w, bool topmost) {
  const xcb_window_t x = ToX(w);
  if (x == XCB_NONE || x == s_->root || s_->WindowManagerCheck() == XCB_NONE) return;
  constexpr std::uint32_t kRemove = 0;
  constexpr std::uint32_t kAdd = 1;
  constexpr std::uint32_t kSourceApplication = 1;
  AskWindowManager(
      *s_, x, s_->atoms.netWmState,
      {topmost ? kAdd : kRemove, s_->atoms.netWmStateAbove, XCB_NONE, kSourceApplication});
  s_->Sync();
  s_->DrainEvents();
}

bool X11Platform::SetForegroundWindow(WindowId w) {
  const WindowId top = TopLevelAncestor(w);
  const xcb_window_t x = ToX(top);
  if (x == XCB_NONE || x == s_->root || !IsWindow(top)) return false;
  xcb_connection_t* c = s_->c;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  if (s_->WindowManagerCheck() != XCB_NONE) {
    if (IsActive(*s_, x)) {
      // Already the foreground window: only raise it. (Another activation
      // request would make the window manager move the focus around again.)
      xcb_configure_window(c, x, XCB_CONFIG_WINDOW_STACK_MODE, &above);
      s_->Sync();
      s_->DrainEvents();
      return true;
    }
    // Ask the window manager as a pager would (a request it honours, unlike
    // an application's, which focus-stealing prevention may refuse), and
    // raise the window.
    AskWindowManager(*s_, x, s_->atoms.netActiveWindow, {kSourcePager, XCB_CURRENT_TIME, XCB_NONE});
    xcb_configure_window(c, x, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    // The window manager answers asynchronously; wait a little for it.
    const auto until = std::chrono::steady_clock::now() + kActivationWait;
    bool granted = false;
    while (!(granted = IsActive(*s_, x)) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    s_->DrainEvents();  // errors of the unchecked requests above
    return granted;
  }
  if (!IsViewable(*s_, x)) return false;
  const bool raised =
      s_->Check(xcb_configure_window_checked(c, x, XCB_CONFIG_WINDOW_STACK_MODE, &above));
  const bool focused =
      s_->Check(xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, x, XCB_CURRENT_TIME));
  return raised && focused;
}

WindowId X11Platform::DesktopWindow() const {
  return s_->root;
}

void X11Platform::PumpMessages() {
  s_->DrainEvents();
  Platform::PumpMessages();
}

}  // namespace corvane
