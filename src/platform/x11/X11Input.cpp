// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Synthetic input through XTest, the pointer and keyboard state, and time.
#include <xcb/xtest.h>

#include <algorithm>

#include "platform/SystemClock.h"
#include "platform/x11/X11State.h"

namespace corvane {

namespace {

using State = X11Platform::State;

// Physical button numbers: the left button is 1, the right button 3.
std::uint8_t PhysicalButton(MouseButton b) {
  return b == MouseButton::kLeft ? 1 : 3;
}

// The keysym sent for a key, and a second one that counts as the same key
// when reading its state (the right-hand modifier keys).
struct KeySyms {
  xcb_keysym_t sent;
  xcb_keysym_t also;
};

KeySyms SymsOf(Key k) {
  switch (k) {
    case Key::kControl:
      return {0xFFE3, 0xFFE4};  // Control_L, Control_R
    case Key::kShift:
      return {0xFFE1, 0xFFE2};  // Shift_L, Shift_R
    case Key::kAlt:
      return {0xFFE9, 0xFFEA};  // Alt_L, Alt_R
    case Key::kEscape:
      return {0xFF1B, 0xFF1B};
    case Key::kDigit0:
      return {0x0030, 0x0030};  // '0'
  }
  return {0, 0};
}

// Keycodes that produce `sym`, those with it in the first (unshifted)
// column first. The keyboard mapping is read afresh: it can change at any
// time and keys are sent rarely.
std::vector<xcb_keycode_t> KeycodesFor(const State& s, xcb_keysym_t sym) {
  std::vector<xcb_keycode_t> first;
  std::vector<xcb_keycode_t> other;
  const xcb_setup_t* setup = xcb_get_setup(s.c);
  const int min = setup->min_keycode;
  const int count = setup->max_keycode - min + 1;
  xcb_generic_error_t* error = nullptr;
  auto mapping = s.Take(
      xcb_get_keyboard_mapping_reply(s.c,
                                     xcb_get_keyboard_mapping(s.c, static_cast<xcb_keycode_t>(min),
                                                              static_cast<std::uint8_t>(count)),
                                     &error),
      &error);
  if (!mapping) return first;
  const int per = mapping->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
  for (int i = 0; i < count && (i + 1) * per <= length; ++i) {
    for (int j = 0; j < per; ++j) {
      if (syms[i * per + j] != sym) continue;
      (j == 0 ? first : other).push_back(static_cast<xcb_keycode_t>(min + i));
      break;
    }
  }
  first.insert(first.end(), other.begin(), other.end());
  return first;
}

std::vector<std::uint8_t> PointerMapping(const State& s) {
  xcb_generic_error_t* error = nullptr;
  auto reply =
      s.Take(xcb_get_pointer_mapping_reply(s.c, xcb_get_pointer_mapping(s.c), &error), &error);
  std::vector<std::uint8_t> map;
  if (reply) {
    const std::uint8_t* data = xcb_get_pointer_mapping_map(reply.get());
    map.assign(data, data + xcb_get_pointer_mapping_map_length(reply.get()));
  }
  return map;
}

x11::Reply<xcb_query_pointer_reply_t> QueryPointer(const State& s) {
  xcb_generic_error_t* error = nullptr;
  return s.Take(xcb_query_pointer_reply(s.c, xcb_query_pointer(s.c, s.root), &error), &error);
}

// Sends one fake event and waits until the server has processed it, so that
// the pointer and key state read next already include it.
bool FakeInput(const State& s, std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
  const auto clamp16 = [](int v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
  };
  return s.Check(xcb_test_fake_input_checked(s.c, type, detail, XCB_CURRENT_TIME, s.root,
                                             clamp16(x), clamp16(y), XCB_NONE));
}

bool SendKey(const State& s, Key k, bool down) {
  const std::vector<xcb_keycode_t> codes = KeycodesFor(s, SymsOf(k).sent);
  if (codes.empty()) return false;
  const xcb_keycode_t code = codes.front();
  if (!down) {
    const bool sent = FakeInput(s, XCB_KEY_RELEASE, code);
    for (auto& held : s.heldKeys) {
      std::uint8_t expected = code;
      held.compare_exchange_strong(expected, 0);
    }
    return sent;
  }
  bool noted = std::any_of(s.heldKeys.begin(), s.heldKeys.end(),
                           [&](const auto& held) { return held.load() == code; });
  for (auto& held : s.heldKeys) {
    if (noted) break;
    std::uint8_t free = 0;
    noted = held.compare_exchange_strong(free, code);
  }
  return FakeInput(s, XCB_KEY_PRESS, code);
}

}  // namespace

bool X11Platform::MoveCursor(ScreenPoint p) {
  // Detail 0: absolute coordinates on the root window's screen.
  return FakeInput(*s_, XCB_MOTION_NOTIFY, 0, p.x, p.y);
}

bool X11Platform::ButtonDown(MouseButton b) {
  s_->heldButtons.fetch_or(1u << PhysicalButton(b));
  return FakeInput(*s_, XCB_BUTTON_PRESS, PhysicalButton(b));
}

bool X11Platform::ButtonUp(MouseButton b) {
  const bool sent = FakeInput(*s_, XCB_BUTTON_RELEASE, PhysicalButton(b));
  s_->heldButtons.fetch_and(~(1u << PhysicalButton(b)));
  return sent;
}

bool X11Platform::KeyDown(Key k) {
  return SendKey(*s_, k, true);
}

bool X11Platform::KeyUp(Key k) {
  return SendKey(*s_, k, false);
}

ScreenPoint X11Platform::CursorPos() const {
  auto pointer = QueryPointer(*s_);
  if (!pointer) return {};
  return {pointer->root_x, pointer->root_y};
}

bool X11Platform::IsButtonHeld(MouseButton b) const {
  // The pointer state names logical buttons; the mapping tells which logical
  // button the physical one is now.
  int logical = PhysicalButton(b);
  const std::vector<std::uint8_t> map = PointerMapping(*s_);
  if (static_cast<int>(map.size()) >= logical) logical = map[logical - 1];
  if (logical < 1 || logical > 5) return false;
  auto pointer = QueryPointer(*s_);
  return pointer && (pointer->mask & (XCB_BUTTON_MASK_1 << (logical - 1))) != 0;
}

bool X11Platform::IsKeyHeld(Key k) const {
  const KeySyms syms = SymsOf(k);
  std::vector<xcb_keycode_t> codes = KeycodesFor(*s_, syms.sent);
  if (syms.also != syms.sent) {
    const std::vector<xcb_keycode_t> more = KeycodesFor(*s_, syms.also);
    codes.insert(codes.end(), more.begin(), more.end());
  }
  if (codes.empty()) return false;
  xcb_generic_error_t* error = nullptr;
  auto keymap = s_->Take(xcb_query_keymap_reply(s_->c, xcb_query_keymap(s_->c), &error), &error);
  if (!keymap) return false;
  return std::any_of(codes.begin(), codes.end(), [&](xcb_keycode_t code) {
    return (keymap->keys[code / 8] & (1u << (code % 8))) != 0;
  });
}

bool X11Platform::ButtonsSwapped() const {
  // Swapped when the physical right button acts as logical button 1.
  const std::vector<std::uint8_t> map = PointerMapping(*s_);
  return map.size() >= 3 && map[2] == 1;
}

// ---- Time ---------------------------------------------------------------------------

std::uint32_t X11Platform::TickCount() const {
  return SystemTickCount();
}

void X11Platform::Sleep(std::uint32_t ms) {
  SystemSleep(ms);
}

LocalDateTime X11Platform::LocalTime() const {
  return SystemLocalTime();
}

}  // namespace corvane
