// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Windows, stacking, activation and screen composition of the virtual desktop.
#include "platform/virtual/VirtualDesktop.h"

#include <algorithm>

#include "platform/virtual/VirtualWindow.h"

namespace corvane {

// Sizes below 1 are raised to 1.
VirtualDesktop::VirtualDesktop(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  // The desktop (root) window: a window record of its own that covers the
  // screen, outside the stacking order, which nothing may change.
  auto desktop = std::make_unique<Window>();
  desktop->id = kDesktopId;
  desktop->type = WindowType::kDesktop;
  desktop->rect = {0, 0, width_, height_};
  // The desktop lives in windows_ but never in stack_, so stacking, hit tests and captures of the
  // stack pass it by.
  windows_[kDesktopId] = std::move(desktop);
  // Each desktop starts at the same fixed local time.
  SetLocalTime(LocalDateTime{2026, 6, 1, 9, 0, 0, 0});
}

VirtualDesktop::~VirtualDesktop() = default;

VirtualDesktop::Window* VirtualDesktop::Find(WindowId w) {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : it->second.get();
}

const VirtualDesktop::Window* VirtualDesktop::Find(WindowId w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Every mutator goes through Editable, so all of them ignore the desktop id; queries use Find and
// still see it.
VirtualDesktop::Window* VirtualDesktop::Editable(WindowId w) {
  return w == kDesktopId ? nullptr : Find(w);
}

// ---- Building the desktop ---------------------------------------------------

WindowId VirtualDesktop::AddWindow(const VirtualWindowSpec& spec) {
  auto win = std::make_unique<Window>();
  // Ids count up from nextId_ and are not reused while the desktop exists.
  win->id = nextId_++;
  win->text = spec.title;
  win->className = spec.className;
  win->type = spec.type;
  win->rect = spec.rect;
  win->visible = spec.visible;
  win->topmost = spec.topmost;
  win->background = spec.background;
  win->client = spec.client;
  // The surface matches the window's size and is filled with its background; a client paints into
  // it when it is captured.
  win->surface = Bitmap(spec.rect.Width(), spec.rect.Height(), spec.background);
  const WindowId id = win->id;
  windows_[id] = std::move(win);
  // A new window goes to the top of its band but does not become the foreground.
  PlaceOnTop(id);
  return id;
}

WindowId VirtualDesktop::AddWindow(const std::string& title, const std::string& className,
                                   const ScreenRect& rect, VirtualWindowClient* client) {
  VirtualWindowSpec spec;
  spec.title = title;
  spec.className = className;
  spec.rect = rect;
  spec.client = client;
  return AddWindow(spec);
}

WindowId VirtualDesktop::AddChildWindow(WindowId parent, const std::string& text,
                                        const std::string& className, ScreenRect rect) {
  // The parent must exist and must not be the desktop; it may itself be a child.
  Window* p = Editable(parent);
  if (p == nullptr) return kNoWindow;
  auto win = std::make_unique<Window>();
  win->id = nextId_++;
  // A child's rect is relative to its parent, as WindowRect adds the ancestors' offsets. Children
  // get no surface and no place in stack_.
  win->parent = parent;
  win->text = text;
  win->className = className;
  win->rect = rect;
  const WindowId id = win->id;
  p->children.push_back(id);
  windows_[id] = std::move(win);
  return id;
}

void VirtualDesktop::DestroyWindow(WindowId w) {
  Window* win = Editable(w);
  if (win == nullptr) return;
  // The child list is copied because each recursive call erases its entry from win->children.
  const std::vector<WindowId> children = win->children;
  for (WindowId c : children)
    DestroyWindow(c);
  // The window is unlinked from its parent's list when that parent is found.
  if (Window* p = Find(win->parent)) std::erase(p->children, w);
  RemoveFromStack(w);
  if (capture_ == w) capture_ = kNoWindow;
  windows_.erase(w);
  // ForegroundLost acts only when `w` was the foreground, passing it to the highest remaining
  // candidate.
  ForegroundLost(w);
}

void VirtualDesktop::SetWindowText(WindowId w, const std::string& text) {
  if (Window* win = Editable(w)) win->text = text;
}

void VirtualDesktop::SetClient(WindowId w, VirtualWindowClient* client) {
  if (Window* win = Editable(w)) win->client = client;
}

void VirtualDesktop::SetWindowRect(WindowId w, const ScreenRect& rect) {
  Window* win = Editable(w);
  if (win == nullptr) return;
  // Only a change of size replaces the surface, which drops its pixels; a move keeps them.
  const bool resized = rect.Width() != win->rect.Width() || rect.Height() != win->rect.Height();
  win->rect = rect;
  if (resized && win->IsTopLevel()) {
    win->surface = Bitmap(rect.Width(), rect.Height(), win->background);
  }
}

void VirtualDesktop::Show(WindowId w, bool visible) {
  Window* win = Editable(w);
  if (win == nullptr) return;
  win->visible = visible;
  // Hiding the foreground window passes the foreground on; showing a window does not activate it.
  if (!visible) ForegroundLost(w);
}

void VirtualDesktop::Minimize(WindowId w) {
  Window* win = Editable(w);
  if (win == nullptr || !win->IsTopLevel()) return;
  win->minimized = true;
  ForegroundLost(w);
}

void VirtualDesktop::Restore(WindowId w) {
  Window* win = Editable(w);
  // Restoring neither raises the window nor activates it.
  if (win != nullptr) win->minimized = false;
}

void VirtualDesktop::Raise(WindowId w) {
  const Window* win = Editable(w);
  if (win != nullptr && win->IsTopLevel()) PlaceOnTop(w);
}

void VirtualDesktop::SetTopmost(WindowId w, bool topmost) {
  Window* win = Editable(w);
  if (win == nullptr || !win->IsTopLevel()) return;
  win->topmost = topmost;
  // The window moves to the top of the band its new flag puts it in.
  PlaceOnTop(w);
}

Bitmap* VirtualDesktop::Surface(WindowId w) {
  Window* win = Editable(w);
  // Child windows and the desktop have no surface of their own, so they give null.
  return win != nullptr && win->IsTopLevel() ? &win->surface : nullptr;
}

// ---- Stacking and activation ------------------------------------------------

void VirtualDesktop::RemoveFromStack(WindowId w) {
  std::erase(stack_, w);
}

// Top of the window's band: topmost windows stay above all others.
void VirtualDesktop::PlaceOnTop(WindowId w) {
  // stack_ runs from top to bottom: topmost windows first, then the rest. `w` must be a known
  // window.
  RemoveFromStack(w);
  auto pos = stack_.begin();
  if (!Find(w)->topmost) {
    // A normal window goes just above the first normal one. For example, raising B in [T1, A, B]
    // gives [T1, B, A].
    pos = std::find_if(stack_.begin(), stack_.end(),
                       [this](WindowId s) { return !Find(s)->topmost; });
  }
  stack_.insert(pos, w);
}

bool VirtualDesktop::CanBeForeground(const Window& win) const {
  return win.IsTopLevel() && win.IsShowing() && win.id != kDesktopId;
}

void VirtualDesktop::SetForeground(WindowId w) {
  // The window is raised even when it already is the foreground, but an event is recorded only on
  // a change.
  if (w != kNoWindow) PlaceOnTop(w);
  if (foreground_ == w) return;
  foreground_ = w;
  Record(DesktopEvent::Kind::kActivate, w);
}

// When the foreground window goes away, the highest window that can take
// the foreground gets it (as a window manager does).
void VirtualDesktop::ForegroundLost(WindowId w) {
  if (foreground_ != w) return;
  // Walking the stack from the top makes the highest candidate win. `w` is skipped because a
  // hidden or minimized window is still in the stack.
  for (WindowId s : stack_) {
    const Window* win = Find(s);
    if (s != w && CanBeForeground(*win)) {
      foreground_ = s;
      Record(DesktopEvent::Kind::kActivate, s);
      return;
    }
  }
  foreground_ = kNoWindow;
  // A kActivate event with kNoWindow is recorded when nothing can take the foreground.
  Record(DesktopEvent::Kind::kActivate, kNoWindow);
}

bool VirtualDesktop::SetForegroundWindow(WindowId w) {
  if (refuseForeground_) return false;
  // A child id stands for its top-level window.
  w = TopLevelAncestor(w);
  const Window* win = Find(w);
  if (win == nullptr || !CanBeForeground(*win)) return false;
  SetForeground(w);
  return true;
}

// ---- Queries ------------------------------------------------------------------

std::vector<WindowId> VirtualDesktop::TopLevelWindows() const {
  // The list runs from top to bottom and holds neither children nor the desktop.
  return stack_;
}

bool VirtualDesktop::IsWindow(WindowId w) const {
  return Find(w) != nullptr;
}

bool VirtualDesktop::IsVisible(WindowId w) const {
  const Window* win = Find(w);
  if (win == nullptr) return false;
  // A window counts as visible only when it and every ancestor are visible.
  for (; win != nullptr; win = Find(win->parent)) {
    if (!win->visible) return false;
  }
  return true;
}

bool VirtualDesktop::IsMinimized(WindowId w) const {
  const Window* win = Find(w);
  return win != nullptr && win->minimized;
}

std::string VirtualDesktop::WindowText(WindowId w) const {
  const Window* win = Find(w);
  return win != nullptr ? win->text : std::string();
}

std::string VirtualDesktop::ClassName(WindowId w) const {
  const Window* win = Find(w);
  return win != nullptr ? win->className : std::string();
}

WindowType VirtualDesktop::TypeOf(WindowId w) const {
  const Window* win = Find(w);
  // An unknown id reports kNormal.
  return win != nullptr ? win->type : WindowType::kNormal;
}

std::optional<ScreenRect> VirtualDesktop::WindowRect(WindowId w) const {
  const Window* win = Find(w);
  if (win == nullptr) return std::nullopt;
  ScreenRect r = win->rect;
  // Each ancestor's offset is added. For example, a child at (5, 5) in a parent at left 100, top
  // 50 gives (105, 55).
  for (const Window* p = Find(win->parent); p != nullptr; p = Find(p->parent)) {
    r.left += p->rect.left;
    r.right += p->rect.left;
    r.top += p->rect.top;
    r.bottom += p->rect.top;
  }
  return r;
}

WindowId VirtualDesktop::Parent(WindowId w) const {
  const Window* win = Find(w);
  return win != nullptr ? win->parent : kNoWindow;
}

std::vector<WindowId> VirtualDesktop::ChildWindows(WindowId w) const {
  std::vector<WindowId> out;
  const Window* win = Find(w);
  if (win == nullptr) return out;
  // The order is depth first: each child, then all of its descendants.
  for (WindowId c : win->children) {
    out.push_back(c);
    const std::vector<WindowId> below = ChildWindows(c);
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

WindowId VirtualDesktop::TopLevelAt(ScreenPoint p) const {
  // The first showing window in stacking order, topmost first, wins the hit.
  for (WindowId s : stack_) {
    const Window* win = Find(s);
    if (win->IsShowing() && win->rect.Contains(p)) return s;
  }
  return kNoWindow;
}

WindowId VirtualDesktop::WindowAt(ScreenPoint p) const {
  WindowId hit = TopLevelAt(p);
  // A point outside every showing top-level window hits the desktop.
  if (hit == kNoWindow) return DesktopWindow();
  // Descend into visible children; later siblings lie above earlier ones.
  for (bool deeper = true; deeper;) {
    deeper = false;
    const std::vector<WindowId>& children = Find(hit)->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const auto r = WindowRect(*it);
      // A hidden child is passed over, so the descent never reaches its children.
      if (Find(*it)->visible && r->Contains(p)) {
        hit = *it;
        deeper = true;
        break;
      }
    }
  }
  return hit;
}

// ---- Screen ---------------------------------------------------------------------

Bitmap VirtualDesktop::CaptureScreen(int x, int y, int width, int height) const {
  // Screen areas with no window show background_.
  Bitmap out(width, height, background_);
  if (out.IsNull()) return out;
  const ScreenRect area{x, y, x + width, y + height};
  // Windows are drawn from the bottom of the stack up, so higher windows cover lower ones.
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    const Window* win = Find(*it);
    const ScreenRect& r = win->rect;
    if (!win->IsShowing() || win->surface.IsNull()) continue;
    // Windows outside the area are skipped, and their clients are not asked to paint.
    if (r.right <= area.left || r.left >= area.right || r.bottom <= area.top ||
        r.top >= area.bottom) {
      continue;
    }
    if (win->client != nullptr) win->client->Paint(win->surface);
    out.Blit(win->surface, r.left - x, r.top - y);
  }
  // Nothing is shown beyond the screen's edges.
  if (y < 0) out.FillRect(0, 0, width, std::min(-y, height), 0);
  // For example, with height_ 768, y 700 and height 100, `from` is 68 and the last 32 rows become
  // black.
  if (y + height > height_) {
    const int from = std::max(height_ - y, 0);
    out.FillRect(0, from, width, height - from, 0);
  }
  if (x < 0) out.FillRect(0, 0, std::min(-x, width), height, 0);
  if (x + width > width_) {
    const int from = std::max(width_ - x, 0);
    out.FillRect(from, 0, width - from, height, 0);
  }
  return out;
}

Bitmap VirtualDesktop::CaptureWindow(WindowId w, int margin) const {
  // The method starts as "failed", and only the successful paths overwrite it.
  lastCaptureMethod_ = "failed";
  if (w == kDesktopId) {
    lastCaptureMethod_ = "screen";
    // The desktop captures the whole screen; the margin beyond it is filled with kNoPixel.
    return CaptureScreen(0, 0, width_, height_)
        .Copy(0, 0, width_ + margin, height_ + margin, kNoPixel);
  }
  const Window* win = Find(w);
  // In kFail mode every window other than the desktop fails to capture.
  if (win == nullptr || windowCapture_ == VirtualCapture::kFail) return {};
  const Window* top = win;
  // The walk goes up to the top-level window, whose surface holds the pixels of all its children.
  while (!top->IsTopLevel())
    top = Find(top->parent);
  const std::optional<ScreenRect> rect = WindowRect(w);
  if (!rect || rect->IsEmpty() || !IsVisible(w) || !top->IsShowing()) return {};
  if (windowCapture_ == VirtualCapture::kScreen) {
    // In kScreen mode the capture is left to the Platform base implementation; it counts as
    // "screen" only when the result is not null.
    Bitmap out = Platform::CaptureWindow(w, margin);
    if (!out.IsNull()) lastCaptureMethod_ = "screen";
    return out;
  }
  if (top->client != nullptr) top->client->Paint(top->surface);
  lastCaptureMethod_ = "window";
  // The window's region is copied out of its top-level window's surface, with the margin added to
  // its size; parts beyond that surface become kNoPixel.
  Bitmap out = top->surface.Copy(rect->left - top->rect.left, rect->top - top->rect.top,
                                 rect->Width() + margin, rect->Height() + margin, kNoPixel);
  // A child's margin lies on its parent: nothing of the child there.
  out.FillRect(rect->Width(), 0, margin, out.Height(), kNoPixel);
  out.FillRect(0, rect->Height(), out.Width(), margin, kNoPixel);
  return out;
}

void VirtualDesktop::Record(DesktopEvent::Kind kind, WindowId w, MouseButton b, Key k) {
  DesktopEvent e;
  e.kind = kind;
  e.window = w;
  // Each event keeps the cursor position and tick count from the moment it was recorded.
  e.cursor = cursor_;
  e.button = b;
  e.key = k;
  e.tick = TickCount();
  events_.push_back(e);
}

}  // namespace corvane
