// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Cursor, buttons and keys of the virtual desktop.
#include <algorithm>

#include "platform/virtual/VirtualDesktop.h"
#include "platform/virtual/VirtualWindow.h"

namespace corvane {

namespace {
int Index(MouseButton b) {
  return b == MouseButton::kLeft ? 0 : 1;
}
}  // namespace

// Deliver drops the event when the target is gone or has no client. It turns screen coordinates
// into window coordinates from the outer rectangle's top-left: a cursor at (150, 120) over a
// window at (100, 100) arrives as (50, 20).
void VirtualDesktop::Deliver(WindowId target, const VirtualMouseEvent& e) {
  const Window* win = Find(target);
  if (win == nullptr || win->client == nullptr) return;
  VirtualMouseEvent local = e;
  local.x = e.screen.x - win->rect.left;
  local.y = e.screen.y - win->rect.top;
  // The client may change the desktop (even destroy its window) from here.
  win->client->OnMouse(target, local);
}

bool VirtualDesktop::MoveCursor(ScreenPoint p) {
  // The cursor is clamped onto the screen, so (-5, 2000) on a 1920 × 1080 desktop becomes (0,
  // 1079).
  cursor_ = {std::clamp(p.x, 0, width_ - 1), std::clamp(p.y, 0, height_ - 1)};
  const WindowId target = capture_ != kNoWindow ? capture_ : TopLevelAt(cursor_);
  Record(DesktopEvent::Kind::kMove, target);
  Deliver(target, {.kind = VirtualMouseEvent::Kind::kMove, .screen = cursor_});
  return true;
}

bool VirtualDesktop::ButtonDown(MouseButton b) {
  buttons_[Index(b)] = true;
  // A second press while a button is held goes to the captured window and activates nothing.
  WindowId target = capture_;
  if (target == kNoWindow) {
    target = TopLevelAt(cursor_);
    capture_ = target;
    // A press on a window activates it before the window sees the press.
    const Window* win = Find(target);
    if (win != nullptr && foreground_ != target && CanBeForeground(*win)) SetForeground(target);
  }
  Record(DesktopEvent::Kind::kButtonDown, target, b);
  // Primary is the pressed button XOR the swap: kLeft with buttons swapped arrives as primary =
  // false.
  Deliver(target, {.kind = VirtualMouseEvent::Kind::kDown,
                   .primary = (b == MouseButton::kLeft) != buttonsSwapped_,
                   .screen = cursor_});
  return true;
}

bool VirtualDesktop::ButtonUp(MouseButton b) {
  buttons_[Index(b)] = false;
  // The target is chosen before capture is cleared, so releasing the last button still reaches the
  // window that got the press.
  const WindowId target = capture_ != kNoWindow ? capture_ : TopLevelAt(cursor_);
  if (!buttons_[0] && !buttons_[1]) capture_ = kNoWindow;
  Record(DesktopEvent::Kind::kButtonUp, target, b);
  Deliver(target, {.kind = VirtualMouseEvent::Kind::kUp,
                   .primary = (b == MouseButton::kLeft) != buttonsSwapped_,
                   .screen = cursor_});
  return true;
}

bool VirtualDesktop::KeyDown(Key k) {
  keys_[k] = true;
  // Keys go only to the foreground window; with none, the event is recorded with kNoWindow and
  // delivered to no client.
  const WindowId target = foreground_;
  Record(DesktopEvent::Kind::kKeyDown, target, MouseButton::kLeft, k);
  const Window* win = Find(target);
  if (win != nullptr && win->client != nullptr) win->client->OnKey(target, {k, true});
  return true;
}

bool VirtualDesktop::KeyUp(Key k) {
  keys_[k] = false;
  const WindowId target = foreground_;
  Record(DesktopEvent::Kind::kKeyUp, target, MouseButton::kLeft, k);
  const Window* win = Find(target);
  if (win != nullptr && win->client != nullptr) win->client->OnKey(target, {k, false});
  return true;
}

bool VirtualDesktop::IsButtonHeld(MouseButton b) const {
  return buttons_[Index(b)];
}

bool VirtualDesktop::IsKeyHeld(Key k) const {
  auto it = keys_.find(k);
  return it != keys_.end() && it->second;
}

void VirtualDesktop::PumpMessages() {
  // The count lets tests check how often messages were pumped.
  ++pumpCount_;
  Platform::PumpMessages();
}

}  // namespace corvane
