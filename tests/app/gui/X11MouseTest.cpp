// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Who holds the mouse, on a real X server (Xvfb with openbox) with real XTest
// state, against the stand-in's table in a plain X window: the hold watchdog
// in wall-clock time at three play speeds, a hand on the mouse during a shot,
// the program ending on a signal in the middle of a shot, and one instance
// per display.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/gui/CBaseTemplateDlg.h"
#include "app/gui/FakeGameWindow.h"
#include "input/MoveExecution.h"
#include "platform/x11/X11Platform.h"
#include "screen/Placement.h"
#include "settings/CConfig.h"
#include "settings/Settings.h"
#include "support/QtOnPrivateX.h"
#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::FakeGameWindow;
using testing::QueryPointer;

// Sends one XTest event on `c` and waits until the server has it.
void Fake(xcb_connection_t* c, std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Runs the event loop until `done` holds or `limit` has passed.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class X11MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    platform_ = X11Platform::Connect(corvane::testing::PrivateXServer()->Display(), &error);
    ASSERT_NE(platform_, nullptr) << error;
    scope_ = std::make_unique<PlatformScope>(*platform_);
    ASSERT_TRUE(dir_.isValid());
    const std::string path = dir_.filePath(QStringLiteral("Tessaro.ini")).toStdString();
    std::ofstream(path) << "[GENERAL]\nAlwaysOnTop:=0\n"
                        << "[NEWS]\nTickerUrl=http://127.0.0.1:9/ticker.txt\n";
    SetConfigPathOverride(path);
    client_ = std::make_unique<xsession::TestClient>(Display());
    ASSERT_TRUE(client_->Ok());
  }
  void TearDown() override {
    if (AutoPlayOn && window_) window_->Controller().OnAutoPlay();
    window_.reset();
    game_.reset();
    SetConfigPathOverride("");
    RestoreDefaultSettings();
    for (QWidget* w : QApplication::topLevelWidgets())
      w->close();
    QTest::qWait(50);
  }

  static std::string Display() { return corvane::testing::PrivateXServer()->Display(); }

  // The game and Corvane's window beside it, the game located.
  void ShowCorvaneBesideTheGame(bool puckReady) {
    game_ = std::make_unique<FakeGameWindow>(*client_, puckReady);
    window_ = std::make_unique<CBaseTemplateDlg>();
    window_->SetDensityForTests(96);
    window_->OnInitDialog();
    window_->move(900, 100);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(RunUntil([&] { return window_->Screen().IsAreaLocated(); }, 20s))
        << window_->SlotText(kSlotStatus).toStdString();
  }

  // Corvane's window beside the game, with AutoPlay running at `speed`.
  void StartAutoPlay(int speed, bool puckReady = true) {
    PlaySpeed = speed;
    ShowCorvaneBesideTheGame(puckReady);
    if (::testing::Test::HasFatalFailure()) return;
    window_->Controller().OnAutoPlay();
    ASSERT_TRUE(AutoPlayOn);
  }

  QTemporaryDir dir_;
  std::unique_ptr<X11Platform> platform_;
  std::unique_ptr<PlatformScope> scope_;
  std::unique_ptr<xsession::TestClient> client_;
  std::unique_ptr<FakeGameWindow> game_;
  std::unique_ptr<CBaseTemplateDlg> window_;
};

// Corvane put on the game moves beside it once (the window manager moves its
// frame where the program asked); put back, it stays and says so.
TEST_F(X11MouseTest, CorvaneOnTheGameMovesBesideItOnceAndThenStays) {
  ASSERT_NO_FATAL_FAILURE(ShowCorvaneBesideTheGame(false));
  const auto game = window_->Screen().GamePictureOnScreen();
  ASSERT_TRUE(game.has_value());
  const WindowId own = ThePlatform().MainWindow();
  auto ownRect = [&] { return ThePlatform().WindowRect(own).value_or(ScreenRect{}); };

  // The user drags Corvane onto the lower part of the table.
  const QPoint onGame(game->left + 120, game->bottom - 200);
  window_->move(onGame);
  ASSERT_TRUE(RunUntil([&] { return Overlaps(ownRect(), *game); }, 5s));
  EXPECT_TRUE(RunUntil([&] { return !Overlaps(ownRect(), *game); }, 10s))
      << window_->SlotText(kSlotStatus).toStdString();
  const ScreenRect moved = ownRect();
  EXPECT_GE(moved.left, 0);
  EXPECT_GE(moved.top, 0);
  EXPECT_LE(moved.right, ThePlatform().ScreenWidth());
  EXPECT_LE(moved.bottom, ThePlatform().ScreenHeight());

  // Put back on the game, it stays there and the status line says so.
  window_->move(onGame);
  ASSERT_TRUE(RunUntil([&] { return Overlaps(ownRect(), *game); }, 5s));
  EXPECT_TRUE(RunUntil(
      [&] {
        return window_->SlotText(kSlotStatus)
            .endsWith(QStringLiteral(" - Corvane covers the game"));
      },
      10s))
      << window_->SlotText(kSlotStatus).toStdString();
  EXPECT_TRUE(Overlaps(ownRect(), *game));
}

// Three seconds of the primary button held still stop AutoPlay, 2.8 s do
// not, whatever the play speed. The figures are printed; the bound on the
// late side leaves room for a loaded machine (the virtual-time test holds
// the exact one). No puck is ready, so no shot of AutoPlay's meets the
// test's hand.
TEST_F(X11MouseTest, HoldingThreeSecondsStopsAutoPlayAtPlaySpeedsOneSevenAndTen) {
  for (int speed : {1, 7, 10}) {
    SCOPED_TRACE(speed);
    ASSERT_NO_FATAL_FAILURE(StartAutoPlay(speed, false));
    RunUntil([] { return false; }, 1500ms);
    xcb_connection_t* c = client_->Connection();
    // A spot on the bare desktop, away from both windows.
    Fake(c, XCB_MOTION_NOTIFY, 0, 1200, 900);

    Fake(c, XCB_BUTTON_PRESS, 1);
    RunUntil([] { return !AutoPlayOn; }, 2800ms);
    Fake(c, XCB_BUTTON_RELEASE, 1);
    EXPECT_TRUE(AutoPlayOn) << "a 2.8 s hold stopped AutoPlay";
    RunUntil([] { return false; }, 300ms);

    QElapsedTimer held;
    Fake(c, XCB_BUTTON_PRESS, 1);
    held.start();
    const bool stopped = RunUntil([] { return !AutoPlayOn; }, 6s);
    const qint64 ms = held.elapsed();
    Fake(c, XCB_BUTTON_RELEASE, 1);
    EXPECT_TRUE(stopped);
    std::printf("hold at PlaySpeed %d: AutoPlay stopped %lld ms after the press\n", speed,
                static_cast<long long>(ms));
    EXPECT_GE(ms, 3000);
    EXPECT_LE(ms, 3000 + 700);
    window_.reset();
    game_.reset();
  }
}

// The user moves the mouse while Corvane drags a shot: the button goes up at
// once, AutoPlay stops, and the click on Stop that follows does not start it
// again; the cursor stays where the user put it.
TEST_F(X11MouseTest, AHandOnTheMouseDuringAShotWins) {
  ASSERT_NO_FATAL_FAILURE(StartAutoPlay(1));
  const QPoint stop = window_->autoPlayButton.mapToGlobal(QPoint(51, 15));
  std::atomic<bool> done{false};
  std::atomic<long long> releaseMs{-1};
  std::atomic<int> pressesAfter{0};
  std::thread user([&] {
    xsession::TestClient hand(Display());
    xcb_connection_t* c = hand.Connection();
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!QueryPointer(c).Button1() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(120ms);  // well into the drag
    const auto moved = std::chrono::steady_clock::now();
    Fake(c, XCB_MOTION_NOTIFY, 0, 700, 850);
    while (QueryPointer(c).Button1() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(1ms);
    releaseMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - moved)
                    .count();
    // On to Stop, as the user meant to, and click it.
    std::this_thread::sleep_for(300ms);
    Fake(c, XCB_MOTION_NOTIFY, 0, stop.x(), stop.y());
    std::this_thread::sleep_for(100ms);
    Fake(c, XCB_BUTTON_PRESS, 1);
    std::this_thread::sleep_for(60ms);
    Fake(c, XCB_BUTTON_RELEASE, 1);
    // Nothing presses the button any more.
    for (int i = 0; i < 300; ++i) {
      if (QueryPointer(c).Button1()) ++pressesAfter;
      std::this_thread::sleep_for(10ms);
    }
    done = true;
  });
  RunUntil([&] { return done.load(); }, 40s);
  user.join();
  std::printf("a hand on the mouse: button released %lld ms after the move\n", releaseMs.load());
  EXPECT_GE(releaseMs.load(), 0);
  EXPECT_LE(releaseMs.load(), 250);
  EXPECT_FALSE(AutoPlayOn) << "the click on Stop started AutoPlay again";
  EXPECT_EQ(pressesAfter.load(), 0);
  const testing::PointerState pointer = QueryPointer(client_->Connection());
  EXPECT_EQ(pointer.x, stop.x());
  EXPECT_EQ(pointer.y, stop.y());
}

// ---- The program itself ---------------------------------------------------------

// The Corvane window of the program on the display, once shown.
WindowId ProgramWindow(Platform& p) {
  for (WindowId w : p.TopLevelWindows()) {
    if (p.ClassName(w) == "corvane" && p.WindowText(w) == "Corvane 1.0 - Pogo version" &&
        p.IsVisible(w)) {
      return w;
    }
  }
  return kNoWindow;
}

// The AutoPlay button: the one child window of the main window (102 × 30).
std::optional<ScreenPoint> AutoPlayButtonCentre(Platform& p, WindowId main) {
  for (WindowId child : p.ChildWindows(main)) {
    const auto r = p.WindowRect(child);
    if (r && r->Width() == 102 && r->Height() == 30 && p.IsVisible(child)) {
      return ScreenPoint{r->left + 51, r->top + 15};
    }
  }
  return std::nullopt;
}

class X11ProgramTest : public X11MouseTest {
 protected:
  // Starts the program with its own runtime folder; waits for its window.
  pid_t StartProgram(WindowId* window) {
    const pid_t pid = xsession::SpawnProcess(
        {"env", "XDG_RUNTIME_DIR=" + dir_.path().toStdString(), CORVANE_PROGRAM}, Display());
    *window = kNoWindow;
    xsession::WaitFor(
        [&] {
          *window = ProgramWindow(ThePlatform());
          return *window != kNoWindow;
        },
        20s);
    return pid;
  }
  static bool Exited(pid_t pid, int* status, std::chrono::milliseconds limit) {
    return xsession::WaitFor([&] { return waitpid(pid, status, WNOHANG) == pid; }, limit);
  }
};

// A signal in the middle of a shot: the button goes up, the cursor goes back
// to where the user left it, and the program ends by that signal.
TEST_F(X11ProgramTest, EverySignalMidDragReleasesTheButtonAndPutsTheCursorBack) {
  game_ = std::make_unique<FakeGameWindow>(*client_);
  xcb_connection_t* c = client_->Connection();
  const struct {
    int signal;
    const char* name;
  } exitSignals[] = {
      {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGABRT, "SIGABRT"}};
  for (const auto& [signal, name] : exitSignals) {
    SCOPED_TRACE(name);
    WindowId main = kNoWindow;
    pid_t program = StartProgram(&main);
    ASSERT_NE(main, kNoWindow) << "no Corvane window";
    // Start AutoPlay with a real click on its button.
    std::optional<ScreenPoint> button;
    ASSERT_TRUE(xsession::WaitFor([&] {
      button = AutoPlayButtonCentre(ThePlatform(), main);
      return button.has_value();
    }));
    // The program must have found the game first (and, opened on it, moved
    // beside it): the button is where the window is then.
    std::this_thread::sleep_for(1500ms);
    button = AutoPlayButtonCentre(ThePlatform(), main);
    ASSERT_TRUE(button.has_value());
    Fake(c, XCB_MOTION_NOTIFY, 0, button->x, button->y);
    Fake(c, XCB_BUTTON_PRESS, 1);
    Fake(c, XCB_BUTTON_RELEASE, 1);
    // AutoPlay lifts the cursor by 25 pixels: that is where the user's
    // cursor is.
    ASSERT_TRUE(xsession::WaitFor([&] { return QueryPointer(c).y == button->y - 25; }, 5s));
    const testing::PointerState user = QueryPointer(c);
    ASSERT_TRUE(xsession::WaitFor([&] { return QueryPointer(c).Button1(); }, 30s))
        << "no shot was dragged";
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(QueryPointer(c).Button1());
    const auto sent = std::chrono::steady_clock::now();
    kill(program, signal);
    ASSERT_TRUE(xsession::WaitFor([&] { return !QueryPointer(c).Button1(); }, 5s))
        << "button 1 stays down";
    const auto released = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    int status = 0;
    EXPECT_TRUE(Exited(program, &status, 10s));
    const testing::PointerState after = QueryPointer(c);
    std::printf(
        "%s mid-drag: button 1 up after %lld ms; afterwards button 1 %s, cursor at "
        "(%d, %d), the user left it at (%d, %d)\n",
        name, static_cast<long long>(released.count()), after.Button1() ? "down" : "up", after.x,
        after.y, user.x, user.y);
    EXPECT_FALSE(after.Button1());
    EXPECT_EQ(after.x, user.x);
    EXPECT_EQ(after.y, user.y);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    if (waitpid(program, &status, WNOHANG) == 0) xsession::StopProcess(program);
  }
}

// A second start brings the running window to the front (here: back from
// being minimised) and ends; a start after the first has gone runs.
TEST_F(X11ProgramTest, OneCorvanePerDisplay) {
  WindowId first = kNoWindow;
  pid_t program = StartProgram(&first);
  ASSERT_NE(first, kNoWindow);
  // Asked again until it holds: a window manager busy managing the new
  // window may miss the first request.
  ASSERT_TRUE(xsession::WaitFor([&] {
    if (ThePlatform().IsMinimized(first)) return true;
    client_->Iconify(static_cast<xcb_window_t>(first));
    return false;
  }));

  pid_t second = xsession::SpawnProcess(
      {"env", "XDG_RUNTIME_DIR=" + dir_.path().toStdString(), CORVANE_PROGRAM}, Display());
  int status = -1;
  ASSERT_TRUE(Exited(second, &status, 15s)) << "the second start did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_TRUE(xsession::WaitFor([&] { return !ThePlatform().IsMinimized(first); }, 5s))
      << "the running window did not come back";
  int windows = 0;
  for (WindowId w : ThePlatform().TopLevelWindows()) {
    if (ThePlatform().ClassName(w) == "corvane" &&
        ThePlatform().WindowText(w) == "Corvane 1.0 - Pogo version") {
      ++windows;
    }
  }
  EXPECT_EQ(windows, 1);

  // A Corvane killed outright leaves its lock file; the next start takes it.
  kill(program, SIGKILL);
  ASSERT_TRUE(Exited(program, &status, 5s));
  WindowId next = kNoWindow;
  program = StartProgram(&next);
  EXPECT_NE(next, kNoWindow) << "a stale lock kept Corvane from starting";
  kill(program, SIGTERM);
  EXPECT_TRUE(Exited(program, &status, 10s));
}

// Without any display, not even a Wayland compositor that answers, the
// program says why (neither the portal nor X11 can be reached) and ends with
// code 1; it does not abort.
TEST(X11Program, AWaylandSessionWithoutAnyCompositorSaysWhyAndEnds) {
  QTemporaryDir runtime;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t program =
      xsession::SpawnProcess({"env", "-u", "DISPLAY", "WAYLAND_DISPLAY=corvane-test-no-compositor",
                              "XDG_RUNTIME_DIR=" + runtime.path().toStdString(), "sh", "-c",
                              std::string(CORVANE_PROGRAM) + " 2>&1"},
                             "", out[1]);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = -1;
  waitpid(program, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << "\n" << text;
  EXPECT_NE(text.find("corvane: Corvane can reach neither"), std::string::npos) << text;
  EXPECT_NE(text.find("desktop portal"), std::string::npos) << text;
  EXPECT_NE(text.find("Corvane needs X11"), std::string::npos) << text;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::testing::RunQtTestsOnPrivateX(argc, argv);
}
