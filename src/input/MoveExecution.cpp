// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "input/MoveExecution.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

#include "model/ActionList.h"
#include "platform/ExitSignals.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane {

bool AutoPlayOn = false;
bool PlayHintPending = false;
bool UserTookMouse = false;
std::uint32_t ShotsPlayed = 0;
Point LastShotAim{-1, -1};

namespace {

std::mt19937& Random() {
  static std::mt19937 random(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return random;
}

// 0 .. n-1; 0 for n <= 0.
int RandomBelow(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(Random()() % static_cast<std::uint32_t>(n));
}

// The primary button: the right one when the buttons are swapped.
MouseButton PrimaryButton() {
  return ThePlatform().ButtonsSwapped() ? MouseButton::kRight : MouseButton::kLeft;
}

constexpr int kEndOfGamePrompts[] = {11, 14};

bool IsEndOfGamePrompt(std::int32_t code) {
  for (int prompt : kEndOfGamePrompts) {
    if (code == prompt) return true;
  }
  return false;
}

// How often a pause of a drag or click looks at the pointer.
constexpr std::uint32_t kWatchSliceMs = 5;
// How long a move may take to reach the pointer's position.
constexpr std::uint32_t kCursorSettleMs = 50;

// Why the mouse goes back to the user before the action is done.
enum class GiveBack { kNo, kUserHand, kExit };

// The mouse while a drag or click holds it: where the program last put the
// cursor and which button it presses.
class BorrowedMouse {
 public:
  BorrowedMouse(Platform& platform, MouseButton button)
      : platform_(platform), button_(button), user_(platform.CursorPos()) {
    platform_.SetCursorReturnPoint(user_);
  }
  ~BorrowedMouse() {
    if (pressed_) platform_.ButtonUp(button_);
    platform_.SetCursorReturnPoint(std::nullopt);
  }
  BorrowedMouse(const BorrowedMouse&) = delete;
  BorrowedMouse& operator=(const BorrowedMouse&) = delete;

  // Moves the cursor and notes where it went.
  void MoveTo(ScreenPoint p) {
    MoveMouseTo(p.x, p.y);
    expected_ = SettledCursor(p);
  }
  // Presses, unless the user holds the button already.
  GiveBack Press() {
    if (const GiveBack why = Check(); why != GiveBack::kNo) return why;
    if (platform_.IsButtonHeld(button_)) return GiveBack::kUserHand;
    pressed_ = true;
    platform_.ButtonDown(button_);
    return GiveBack::kNo;
  }
  void Release() {
    pressed_ = false;
    platform_.ButtonUp(button_);
  }
  // Sleeps `ms`, looking at the pointer every few milliseconds (at least
  // once, also for 0 ms).
  GiveBack Pause(std::uint32_t ms) {
    const std::uint32_t start = platform_.TickCount();
    for (;;) {
      if (const GiveBack why = Check(); why != GiveBack::kNo) return why;
      const std::uint32_t elapsed = platform_.TickCount() - start;
      if (elapsed >= ms) return GiveBack::kNo;
      platform_.Sleep(std::min(kWatchSliceMs, ms - elapsed));
    }
  }
  // Gives the mouse back: the button up at once; on an exit request the
  // cursor goes back to where the user left it, for a user's hand it stays.
  bool Return(GiveBack why) {
    if (pressed_) Release();
    if (why == GiveBack::kExit) {
      MoveMouseTo(user_.x, user_.y);
    } else if (why == GiveBack::kUserHand) {
      UserTookMouse = true;
    }
    return true;
  }
  // The action is done: the cursor goes back to the user's place.
  void Restore() { MoveMouseTo(user_.x, user_.y); }

 private:
  // An X server may move the pointer a moment after the request (it queues
  // synthetic input like a device's), and it keeps the pointer on the
  // screen: wait briefly for the cursor to arrive, else take where it is.
  ScreenPoint SettledCursor(ScreenPoint target) const {
    const std::uint32_t start = platform_.TickCount();
    ScreenPoint at = platform_.CursorPos();
    while (at != target && platform_.TickCount() - start < kCursorSettleMs) {
      platform_.Sleep(1);
      at = platform_.CursorPos();
    }
    return at;
  }

  GiveBack Check() const {
    if (ExitSignal() != 0) return GiveBack::kExit;
    if (platform_.CursorPos() != expected_) return GiveBack::kUserHand;
    const MouseButton other =
        button_ == MouseButton::kLeft ? MouseButton::kRight : MouseButton::kLeft;
    if (platform_.IsButtonHeld(other)) return GiveBack::kUserHand;
    return GiveBack::kNo;
  }

  Platform& platform_;
  MouseButton button_;
  ScreenPoint user_;
  ScreenPoint expected_;
  bool pressed_ = false;
};

// A grab point can be played when it is present, not (0, 0), and at least
// 3 pixels inside the window.
bool PlayableGrabPoint(WindowId window, Point g) {
  if (IsAbsent(g) || (g.x == 0 && g.y == 0)) return false;
  return PointInWindow(window, g.x - 3, g.y - 3) && PointInWindow(window, g.x + 3, g.y + 3);
}

}  // namespace

bool TakeUserTookMouse() {
  const bool took = UserTookMouse;
  UserTookMouse = false;
  return took;
}

void SeedInputRandom(std::uint32_t seed) {
  Random().seed(seed);
}

int MoveMouseTo(int x, int y) {
  return ThePlatform().MoveCursor(ScreenPoint{x, y}) ? 1 : 0;
}

bool DragMouse(WindowId window, Point from, Point to, std::uint32_t restoreDelay,
               std::uint32_t extraHold, std::uint32_t pressDelay) {
  Platform& platform = ThePlatform();
  const MouseButton button = PrimaryButton();
  if (!platform.IsWindow(window)) return false;
  const ScreenPoint a = WindowPointToScreen(window, from.x, from.y);
  const ScreenPoint b = WindowPointToScreen(window, to.x, to.y);
  // The press must land on the game's window, not on one that lies on it.
  if (TopLevelAncestor(platform.WindowAt(a)) != TopLevelAncestor(window)) return false;
  BorrowedMouse mouse(platform, button);

  mouse.MoveTo(a);
  GiveBack why = mouse.Pause(pressDelay);
  if (why == GiveBack::kNo) why = mouse.Press();
  if (why != GiveBack::kNo) return mouse.Return(why);

  const int stepX = std::abs(b.x - a.x) / 2;
  const int stepY = std::abs(b.y - a.y) / 2;
  mouse.MoveTo({a.x + (b.x > a.x ? stepX : -stepX), a.y + (b.y > a.y ? stepY : -stepY)});
  if (why = mouse.Pause(50); why != GiveBack::kNo) return mouse.Return(why);
  mouse.MoveTo({b.x + 1, b.y - 1});
  if (why = mouse.Pause(50); why != GiveBack::kNo) return mouse.Return(why);
  mouse.MoveTo(b);
  if (why = mouse.Pause(100); why != GiveBack::kNo) return mouse.Return(why);
  why = mouse.Pause(8 + static_cast<std::uint32_t>(RandomBelow(8)) + extraHold);
  if (why != GiveBack::kNo) return mouse.Return(why);
  mouse.Release();

  if (why = mouse.Pause(restoreDelay); why != GiveBack::kNo) return mouse.Return(why);
  mouse.Restore();
  return true;
}

bool ClickInRect(WindowId window, const Rect& rect, std::uint32_t restoreDelay,
                 std::uint32_t pressDelay) {
  Platform& platform = ThePlatform();
  const MouseButton button = PrimaryButton();
  // An empty rectangle is clicked at its top-left corner.
  const Point target{rect.left + RandomBelow(rect.right - rect.left),
                     rect.top + RandomBelow(rect.bottom - rect.top)};
  if (!platform.IsWindow(window)) return false;
  // A click lands on whatever window lies there: never on another one (the
  // program's own window or one the user put over the game).
  const ScreenPoint at = WindowPointToScreen(window, target.x, target.y);
  if (TopLevelAncestor(platform.WindowAt(at)) != TopLevelAncestor(window)) return false;
  BorrowedMouse mouse(platform, button);
  mouse.MoveTo(at);
  GiveBack why = mouse.Pause(pressDelay);
  if (why == GiveBack::kNo) why = mouse.Press();
  if (why == GiveBack::kNo) why = mouse.Pause(8 + static_cast<std::uint32_t>(RandomBelow(8)));
  if (why != GiveBack::kNo) return mouse.Return(why);
  mouse.Release();
  if (why = mouse.Pause(restoreDelay); why != GiveBack::kNo) return mouse.Return(why);
  mouse.Restore();
  return true;
}

void WaitPumping(std::uint32_t ms) {
  Platform& platform = ThePlatform();
  const std::uint32_t start = platform.TickCount();
  while (platform.TickCount() - start < ms && ExitSignal() == 0) {
    PumpMessages();
    platform.Sleep(1);
  }
}

void PumpMessages() {
  ThePlatform().PumpMessages();
}

bool PerformActions(GameScreen& screen, const ActionList& actions) {
  if (!screen.IsAreaLocated() || MouseButtonHeld(false) || actions.empty()) return true;
  const WindowId window = screen.TargetWindow();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const std::int32_t code = actions[i];
    if (!AutoPlayOn || UserTookMouse || ExitSignal() != 0) return true;
    if (!AlwaysPlayAgain && IsEndOfGamePrompt(code) && !PlayHintPending) return true;
    if (!screen.IsGameForeground()) return true;

    if (code == MoveCode) {
      const auto points = HintPoints.Get();
      if (PlayableGrabPoint(window, points[0])) {
        DragMouse(window, points[0], points[1], 100, 100, 500);
        ++ShotsPlayed;
        LastShotAim = points[2];
      }
    } else if (code >= 0 && code < kScreenStateLength) {
      const Rect& r = screen.PositionRects[static_cast<std::size_t>(code)];
      if (PointInWindow(window, r.left, r.top) && PointInWindow(window, r.right, r.bottom)) {
        ClickInRect(window, r, 20, 0);
      }
    }
    if (i + 1 < actions.size()) WaitPumping(static_cast<std::uint32_t>(PlaySpeed) * 301);
  }
  return true;
}

}  // namespace corvane
