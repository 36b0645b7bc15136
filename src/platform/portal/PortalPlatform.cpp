// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/portal/PortalPlatform.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <algorithm>
#include <array>

#include "platform/SystemClock.h"
#include "platform/portal/PipeWireStream.h"
#include "platform/portal/PortalSession.h"
#include "platform/portal/RestoreToken.h"
#include "platform/portal/StreamFrame.h"

namespace corvane {

namespace {

// evdev codes (linux/input-event-codes.h).
constexpr int kBtnLeft = 0x110;
constexpr int kBtnRight = 0x111;
constexpr int kKeyEsc = 1;
constexpr int kKey0 = 11;
constexpr int kKeyLeftCtrl = 29;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyLeftAlt = 56;

std::size_t ButtonIndex(MouseButton b) {
  return b == MouseButton::kLeft ? 0 : 1;
}

std::size_t KeyIndex(Key k) {
  return static_cast<std::size_t>(k);
}

// Between a motion and its repetition.
constexpr std::uint32_t kRepeatedMotionGapMs = 20;

constexpr std::array<Key, 5> kAllKeys = {Key::kControl, Key::kShift, Key::kAlt, Key::kEscape,
                                         Key::kDigit0};

}  // namespace

int EvdevButton(MouseButton b) {
  return b == MouseButton::kLeft ? kBtnLeft : kBtnRight;
}

int EvdevKey(Key k) {
  switch (k) {
    case Key::kControl:
      return kKeyLeftCtrl;
    case Key::kShift:
      return kKeyLeftShift;
    case Key::kAlt:
      return kKeyLeftAlt;
    case Key::kEscape:
      return kKeyEsc;
    case Key::kDigit0:
      return kKey0;
  }
  return 0;
}

struct PortalPlatform::State {
  std::unique_ptr<PortalSession> session;
  std::unique_ptr<PipeWireStream> stream;
  PortalStart start;
  ScreenPoint cursor;
  std::array<bool, 2> buttons{};
  std::array<bool, kAllKeys.size()> keys{};
  bool moved = false;  // a motion has been sent
  // The window's region in the frame of `regionSequence`.
  mutable std::uint64_t regionSequence = 0;
  mutable ScreenRect region;
  mutable std::string lastMethod = "stream";

  std::shared_ptr<const StreamFrame> Frame() const { return stream ? stream->Latest() : nullptr; }
  bool Alive() const { return session && session->IsRunning() && stream && stream->IsAlive(); }
  // The shared window's region in the latest frame; empty while unknown.
  ScreenRect Region(const StreamFrame* frame) const {
    if (frame == nullptr) return {};
    if (frame->sequence != regionSequence) {
      region = WindowRegion(*frame);
      regionSequence = frame->sequence;
    }
    return region;
  }
};

PortalPlatform::PortalPlatform(std::unique_ptr<State> state) : s_(std::move(state)) {}

PortalPlatform::~PortalPlatform() {
  // Whatever this program still holds goes up before the session ends.
  if (s_->Alive()) {
    for (MouseButton b : {MouseButton::kLeft, MouseButton::kRight}) {
      if (s_->buttons[ButtonIndex(b)]) s_->session->PointerButton(EvdevButton(b), false);
    }
    for (Key k : kAllKeys) {
      if (s_->keys[KeyIndex(k)]) s_->session->KeyboardKeycode(EvdevKey(k), false);
    }
  }
  s_->stream.reset();
  if (s_->session) s_->session->Close();
}

std::unique_ptr<PortalPlatform> PortalPlatform::Open(const PortalOptions& options,
                                                     std::string* error) {
  if (QCoreApplication::instance() == nullptr) {
    *error = "The desktop portal can only be used once the program's window system is up.";
    return nullptr;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    *error = "No D-Bus session bus: the desktop portal cannot be reached.";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->session = std::make_unique<PortalSession>(bus);
  if (!state->session->Start(ReadRestoreToken(options.tokenPath), &state->start, error)) {
    return nullptr;
  }
  if (!state->start.restoreToken.empty()) {
    WriteRestoreToken(options.tokenPath, state->start.restoreToken);
  }
  state->stream = PipeWireStream::Open(state->start.pipeWireFd, state->start.node, error);
  state->start.pipeWireFd = -1;  // the stream owns it now
  if (!state->stream) return nullptr;
  // The first frame normally comes at once; a busy compositor may take a
  // while, and until it comes the window is not seen (the status line says
  // so). Only a stream that ended already is a failure.
  const auto first = state->stream->WaitNewer(0, options.firstFrameMs);
  if (!first && !state->stream->IsAlive()) {
    *error = "The shared window's stream ended at once: " + state->stream->Failure() + ".";
    return nullptr;
  }
  // A new session's first key can be lost on its way (the compositor sets
  // the virtual keyboard up with it): a Shift tap, harmless wherever the
  // focus is, goes first, so that the zoom reset's keys arrive.
  if (state->start.keyboard) {
    state->session->KeyboardKeycode(EvdevKey(Key::kShift), true);
    state->session->KeyboardKeycode(EvdevKey(Key::kShift), false);
  }
  return std::unique_ptr<PortalPlatform>(new PortalPlatform(std::move(state)));
}

bool PortalPlatform::IsSharing() const {
  return s_->Alive();
}

std::string PortalPlatform::Problem() const {
  if (s_->Alive()) return {};
  if (!s_->session || !s_->session->IsRunning()) return "the desktop ended the sharing session";
  const std::string why = s_->stream ? s_->stream->Failure() : std::string();
  return why.empty() ? "the shared window's stream ended" : why;
}

bool PortalPlatform::HasPointer() const {
  return s_->start.pointer;
}

bool PortalPlatform::HasKeyboard() const {
  return s_->start.keyboard;
}

std::shared_ptr<const StreamFrame> PortalPlatform::LatestFrame() const {
  return s_->Frame();
}

std::shared_ptr<const StreamFrame> PortalPlatform::WaitForFrameAfter(std::uint64_t sequence,
                                                                     std::uint32_t ms) const {
  return s_->stream ? s_->stream->WaitNewer(sequence, ms) : nullptr;
}

std::uint64_t PortalPlatform::StreamCopyMicros() const {
  return s_->stream ? s_->stream->CopyMicros() : 0;
}

std::uint64_t PortalPlatform::StreamFramesCopied() const {
  return s_->stream ? s_->stream->FramesCopied() : 0;
}

// ---- Windows ---------------------------------------------------------------

std::vector<WindowId> PortalPlatform::TopLevelWindows() const {
  if (!IsWindow(kSharedWindow)) return {};
  return {kSharedWindow};
}

bool PortalPlatform::IsWindow(WindowId w) const {
  if (w == kDesktop) return true;
  if (w != kSharedWindow || !s_->Alive()) return false;
  const auto frame = s_->Frame();
  return !s_->Region(frame.get()).IsEmpty();
}

bool PortalPlatform::IsVisible(WindowId w) const {
  return IsWindow(w);
}

bool PortalPlatform::IsMinimized(WindowId /*w*/) const {
  // A minimised window sends no new frames; the stream cannot tell.
  return false;
}

std::string PortalPlatform::WindowText(WindowId w) const {
  return w == kSharedWindow && IsWindow(w) ? kSharedWindowTitle : "";
}

std::string PortalPlatform::ClassName(WindowId w) const {
  return w == kSharedWindow && IsWindow(w) ? kPickedBrowserClass : "";
}

WindowType PortalPlatform::TypeOf(WindowId w) const {
  return w == kDesktop ? WindowType::kDesktop : WindowType::kNormal;
}

std::optional<ScreenRect> PortalPlatform::WindowRect(WindowId w) const {
  const auto frame = s_->Frame();
  if (!frame) return std::nullopt;
  if (w == kDesktop) return ScreenRect{0, 0, frame->width, frame->height};
  if (w != kSharedWindow || !s_->Alive()) return std::nullopt;
  const ScreenRect r = s_->Region(frame.get());
  if (r.IsEmpty()) return std::nullopt;
  return r;
}

WindowId PortalPlatform::Parent(WindowId /*w*/) const {
  return kNoWindow;
}

std::vector<WindowId> PortalPlatform::ChildWindows(WindowId /*w*/) const {
  return {};
}

WindowId PortalPlatform::WindowAt(ScreenPoint p) const {
  const auto r = WindowRect(kSharedWindow);
  return r && r->Contains(p) ? kSharedWindow : kDesktop;
}

WindowId PortalPlatform::ForegroundWindow() const {
  // The compositor tells no focus. The shared window is the one the session
  // reads and drives, at its own coordinates: it counts as the foreground.
  return IsWindow(kSharedWindow) ? kSharedWindow : kNoWindow;
}

bool PortalPlatform::SetForegroundWindow(WindowId /*w*/) {
  // The portal offers no way to raise or focus a window.
  return false;
}

WindowId PortalPlatform::DesktopWindow() const {
  return kDesktop;
}

// ---- Screen ----------------------------------------------------------------

Bitmap PortalPlatform::CaptureScreen(int x, int y, int width, int height) const {
  const auto frame = s_->Frame();
  if (!frame || !s_->Alive()) return Bitmap();
  return CopyFrameRect(*frame, x, y, width, height, 0);
}

Bitmap PortalPlatform::CaptureWindow(WindowId w, int margin) const {
  const auto frame = s_->Frame();
  const ScreenRect r = w == kSharedWindow && s_->Alive() ? s_->Region(frame.get()) : ScreenRect{};
  if (!frame || r.IsEmpty() || margin < 0) {
    s_->lastMethod = "failed";
    return Bitmap();
  }
  s_->lastMethod = "stream";
  Bitmap window = CopyFrameRect(*frame, r.left, r.top, r.Width(), r.Height(), kNoPixel);
  if (margin == 0) return window;
  Bitmap out(r.Width() + margin, r.Height() + margin, kNoPixel);
  for (int y = 0; y < r.Height(); ++y) {
    std::copy(window.Row(y), window.Row(y) + r.Width(), out.Row(y));
  }
  return out;
}

std::string PortalPlatform::LastCaptureMethod() const {
  return s_->lastMethod;
}

int PortalPlatform::ScreenWidth() const {
  const auto frame = s_->Frame();
  return frame ? frame->width : s_->start.streamWidth;
}

int PortalPlatform::ScreenHeight() const {
  const auto frame = s_->Frame();
  return frame ? frame->height : s_->start.streamHeight;
}

PlatformAbilities PortalPlatform::Abilities() const {
  return {.seesAllWindows = false, .raisesWindows = false, .seesUserInput = false};
}

// ---- Input -----------------------------------------------------------------

bool PortalPlatform::MoveCursor(ScreenPoint p) {
  const auto frame = s_->Frame();
  const auto at = frame ? ToStreamPoint(p, frame->width, frame->height)
                        : ToStreamPoint(p, s_->start.streamWidth, s_->start.streamHeight);
  if (!at || !s_->Alive() || !s_->start.pointer) return false;
  // Like the first key, the first motion of a new session can be lost: it
  // goes twice (to the same place, so a second arrival changes nothing).
  if (!s_->moved && s_->session->PointerMotionAbsolute(s_->start.node, at->x, at->y)) {
    s_->moved = true;
    Sleep(kRepeatedMotionGapMs);
  }
  if (!s_->session->PointerMotionAbsolute(s_->start.node, at->x, at->y)) return false;
  s_->cursor = {static_cast<int>(at->x), static_cast<int>(at->y)};
  return true;
}

bool PortalPlatform::ButtonDown(MouseButton b) {
  if (!s_->Alive() || !s_->start.pointer) return false;
  // A motion lost on its way would put the press where the pointer was
  // before: the last place goes once more first (arriving twice changes
  // nothing).
  if (s_->moved) {
    s_->session->PointerMotionAbsolute(s_->start.node, s_->cursor.x, s_->cursor.y);
    Sleep(kRepeatedMotionGapMs);
  }
  if (!s_->session->PointerButton(EvdevButton(b), true)) return false;
  s_->buttons[ButtonIndex(b)] = true;
  return true;
}

bool PortalPlatform::ButtonUp(MouseButton b) {
  if (!s_->Alive() || !s_->start.pointer) return false;
  if (!s_->session->PointerButton(EvdevButton(b), false)) return false;
  s_->buttons[ButtonIndex(b)] = false;
  return true;
}

bool PortalPlatform::KeyDown(Key k) {
  if (!s_->Alive() || !s_->start.keyboard) return false;
  if (!s_->session->KeyboardKeycode(EvdevKey(k), true)) return false;
  s_->keys[KeyIndex(k)] = true;
  return true;
}

bool PortalPlatform::KeyUp(Key k) {
  if (!s_->Alive() || !s_->start.keyboard) return false;
  if (!s_->session->KeyboardKeycode(EvdevKey(k), false)) return false;
  s_->keys[KeyIndex(k)] = false;
  return true;
}

ScreenPoint PortalPlatform::CursorPos() const {
  return s_->cursor;
}

bool PortalPlatform::IsButtonHeld(MouseButton b) const {
  return s_->buttons[ButtonIndex(b)];
}

bool PortalPlatform::IsKeyHeld(Key k) const {
  return s_->keys[KeyIndex(k)];
}

// ---- Time ------------------------------------------------------------------

std::uint32_t PortalPlatform::TickCount() const {
  return SystemTickCount();
}

void PortalPlatform::Sleep(std::uint32_t ms) {
  SystemSleep(ms);
}

LocalDateTime PortalPlatform::LocalTime() const {
  return SystemLocalTime();
}

}  // namespace corvane
