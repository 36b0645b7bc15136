// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/StandinBrowser.h"

#include "standin/Font.h"
#include "standin/Paint.h"

namespace corvane::standin {

// One client per prompt kind, forwarding painting and mouse events to the game under that kind.
class StandinBrowser::PromptClient : public VirtualWindowClient {
 public:
  PromptClient(StandinBrowser& owner, PromptKind kind) : owner_(owner), kind_(kind) {}

  void Paint(Bitmap& surface) override { surface.Blit(owner_.game_.RenderPrompt(kind_), 0, 0); }

  void OnMouse(WindowId, const VirtualMouseEvent& e) override {
    // Moves always pass through, while downs and ups need the primary button.
    if (!e.primary && e.kind != VirtualMouseEvent::Kind::kMove) return;
    if (e.kind == VirtualMouseEvent::Kind::kDown) owner_.game_.PromptMouseDown(kind_, {e.x, e.y});
    if (e.kind == VirtualMouseEvent::Kind::kUp) owner_.game_.PromptMouseUp(kind_, {e.x, e.y});
    // Syncs after each event, so a click that closes the prompt destroys its window at once.
    owner_.Sync();
  }

 private:
  StandinBrowser& owner_;
  PromptKind kind_;
};

StandinBrowser::StandinBrowser(VirtualDesktop& desktop, const Options& options, ScreenPoint topLeft)
    : desktop_(desktop), game_(options), thread_(std::this_thread::get_id()) {
  VirtualWindowSpec spec;
  spec.title = kTitle;
  spec.className = kClassName;
  spec.rect = {topLeft.x, topLeft.y, topLeft.x + kWidth, topLeft.y + kHeight};
  spec.client = this;
  window_ = desktop_.AddWindow(spec);
  desktop_.SetForegroundWindow(window_);
  // Prompt clients are made before the final Sync, which opens windows for any prompt already
  // open.
  for (PromptKind k : kAllPrompts)
    promptClients_[static_cast<int>(k)] = std::make_unique<PromptClient>(*this, k);
  startMs_ = desktop_.ElapsedMs();
  clockHook_ = desktop_.AddClockHook([this](std::uint32_t) { Advance(); });
  Sync();
}

StandinBrowser::~StandinBrowser() {
  // Removes the clock hook first, so Advance cannot run while the windows are being destroyed.
  desktop_.RemoveClockHook(clockHook_);
  for (WindowId w : promptWindows_)
    if (w != kNoWindow) desktop_.DestroyWindow(w);
  desktop_.DestroyWindow(window_);
}

WindowId StandinBrowser::PromptWindow(PromptKind kind) const {
  return promptWindows_[static_cast<int>(kind)];
}

GroundTruth StandinBrowser::Truth() const {
  // Shifts game coordinates into the browser window's: game point (0, 0) becomes (kGameLeft,
  // kGameTop).
  return game_.Truth().Shifted(kGameLeft, kGameTop);
}

ScreenPoint StandinBrowser::GameToScreen(Point p) const {
  // If the window is gone, a default ScreenRect is used in place of its rect.
  const ScreenRect r = desktop_.WindowRect(window_).value_or(ScreenRect{});
  return {r.left + kGameLeft + p.x, r.top + kGameTop + p.y};
}

ScreenPoint StandinBrowser::PromptToScreen(PromptKind kind, Point p) const {
  const ScreenRect r = desktop_.WindowRect(PromptWindow(kind)).value_or(ScreenRect{});
  return {r.left + p.x, r.top + p.y};
}

void StandinBrowser::Advance() {
  // Another thread that sleeps on the virtual clock (a worker of the program)
  // runs the hooks too; the game catches up on the desktop's own thread.
  if (std::this_thread::get_id() != thread_) return;
  // Frames due since start; with 30 frames a second, 1000 ms gives 30. Truncation leaves a partial
  // frame for the next tick.
  const std::uint64_t due = (desktop_.ElapsedMs() - startMs_) * kFramesPerSecond / 1000;
  // Steps only the frames not yet taken, so repeated hooks never replay a frame.
  if (due > frames_) {
    game_.Step(static_cast<int>(due - frames_));
    frames_ = due;
  }
  Sync();
}

void StandinBrowser::Sync() {
  // Reconciles prompt windows with the game: it opens a window for each newly open prompt and
  // destroys one for each closed prompt.
  bool closed = false;
  for (PromptKind k : kAllPrompts) {
    WindowId& w = promptWindows_[static_cast<int>(k)];
    const bool open = game_.PromptOpen(k);
    if (open && w == kNoWindow) {
      // A prompt opens centred over the game picture and takes the focus.
      const PromptLayout& l = LayoutOf(k);
      // Centred across the game picture's width and 120 rows below its top.
      const ScreenPoint at = GameToScreen({(kGameWidth - l.width) / 2, 120});
      VirtualWindowSpec spec;
      spec.title = l.title;
      spec.className = kPromptClassName;
      spec.rect = {at.x, at.y, at.x + l.width, at.y + l.height};
      spec.type = WindowType::kDialog;
      spec.topmost = true;  // stays above the browser, as the game's own windows do
      spec.client = promptClients_[static_cast<int>(k)].get();
      w = desktop_.AddWindow(spec);
      desktop_.SetForegroundWindow(w);
    } else if (!open && w != kNoWindow) {
      desktop_.DestroyWindow(w);
      w = kNoWindow;
      closed = true;
    }
  }
  // Focus returns to the browser only once the last prompt window is gone.
  if (closed) {
    bool anyOpen = false;
    for (WindowId w : promptWindows_)
      anyOpen = anyOpen || w != kNoWindow;
    if (!anyOpen) desktop_.SetForegroundWindow(window_);
  }
}

void StandinBrowser::OnMouse(WindowId, const VirtualMouseEvent& e) {
  // Converts window coordinates to game coordinates by removing the game's offset.
  const Point p{e.x - kGameLeft, e.y - kGameTop};
  switch (e.kind) {
    case VirtualMouseEvent::Kind::kMove:
      game_.MouseMove(p);
      break;
    case VirtualMouseEvent::Kind::kDown:
      if (e.primary) game_.MouseDown(p);
      break;
    case VirtualMouseEvent::Kind::kUp:
      if (e.primary) game_.MouseUp(p);
      break;
  }
  Sync();
}

void StandinBrowser::Paint(Bitmap& s) {
  const int w = s.Width(), h = s.Height();
  const Pixel frame = MakePixel(120, 120, 125);
  // Light background first, then the chrome and the outer frame; the game picture is blitted last,
  // over whatever lies beneath its area.
  Fill(s, {0, 0, w - 1, h - 1}, MakePixel(245, 245, 245));
  // Title bar, tab strip and address bar.
  Fill(s, {0, 0, w - 1, 27}, MakePixel(50, 50, 55));
  DrawText(s, 10, 10, kTitle, MakePixel(230, 230, 230));
  Fill(s, {0, 28, w - 1, 55}, MakePixel(225, 225, 230));
  Fill(s, {8, 32, 200, 55}, MakePixel(250, 250, 250));
  DrawText(s, 16, 40, "Shuffle Bump", MakePixel(30, 30, 30));
  Fill(s, {0, 56, w - 1, 89}, MakePixel(250, 250, 250));
  Fill(s, {60, 62, w - 60, 83}, MakePixel(255, 255, 255));
  Frame(s, {60, 62, w - 60, 83}, MakePixel(180, 180, 185));
  DrawText(s, 70, 69, "https://www.pogo.com/games/shufflebump", MakePixel(60, 60, 60));
  Fill(s, {0, 89, w - 1, 89}, MakePixel(200, 200, 205));
  DrawText(s, 20, 100, "pogo", MakePixel(80, 80, 90), 2);
  Frame(s, {0, 0, w - 1, h - 1}, frame);
  // The game renders into the reused picture_, which is then copied in at the game's offset.
  game_.Render(picture_);
  s.Blit(picture_, kGameLeft, kGameTop);
}

}  // namespace corvane::standin
