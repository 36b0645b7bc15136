#include "input/MoveExecution.h"

#include <chrono>
#include <cstdlib>
#include <random>

#include "model/ActionList.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane {

bool AutoPlayOn = false;
bool PlayHintPending = false;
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

// A grab point can be played when it is present, not (0, 0), and at least
// 3 pixels inside the window.
bool PlayableGrabPoint(WindowId window, Point g) {
  if (IsAbsent(g) || (g.x == 0 && g.y == 0)) return false;
  return PointInWindow(window, g.x - 3, g.y - 3) && PointInWindow(window, g.x + 3, g.y + 3);
}

}  // namespace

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
  const ScreenPoint userCursor = platform.CursorPos();
  const ScreenPoint a = WindowPointToScreen(window, from.x, from.y);
  const ScreenPoint b = WindowPointToScreen(window, to.x, to.y);

  MoveMouseTo(a.x, a.y);
  platform.Sleep(pressDelay);
  platform.ButtonDown(button);

  const int stepX = std::abs(b.x - a.x) / 2;
  const int stepY = std::abs(b.y - a.y) / 2;
  MoveMouseTo(a.x + (b.x > a.x ? stepX : -stepX), a.y + (b.y > a.y ? stepY : -stepY));
  platform.Sleep(50);
  MoveMouseTo(b.x + 1, b.y - 1);
  platform.Sleep(50);
  MoveMouseTo(b.x, b.y);
  platform.Sleep(100);
  platform.Sleep(8 + static_cast<std::uint32_t>(RandomBelow(8)) + extraHold);
  platform.ButtonUp(button);

  platform.Sleep(restoreDelay);
  MoveMouseTo(userCursor.x, userCursor.y);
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
  const ScreenPoint userCursor = platform.CursorPos();
  const ScreenPoint at = WindowPointToScreen(window, target.x, target.y);
  MoveMouseTo(at.x, at.y);
  platform.Sleep(pressDelay);
  platform.ButtonDown(button);
  platform.Sleep(8 + static_cast<std::uint32_t>(RandomBelow(8)));
  platform.ButtonUp(button);
  platform.Sleep(restoreDelay);
  MoveMouseTo(userCursor.x, userCursor.y);
  return true;
}

void WaitPumping(std::uint32_t ms) {
  Platform& platform = ThePlatform();
  const std::uint32_t start = platform.TickCount();
  while (platform.TickCount() - start < ms) {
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
    if (!AutoPlayOn) return true;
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
