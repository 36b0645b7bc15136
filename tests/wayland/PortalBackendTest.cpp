// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The portal backend on the Wayland test desktop: the stand-in game as a
// native Wayland window, shared through the desktop portal's RemoteDesktop
// session (the consent dialog answered as a user would). The backend sees
// that one window, captures it pixel for pixel as the game renders it, the
// scan reads the table as the stand-in's truth says, and a shot played
// through the session's pointer moves the puck.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#define CPPHTTPLIB_NO_EXCEPTIONS
#include <httplib.h>

#include "engine/Engine.h"
#include "input/MoveExecution.h"
#include "platform/portal/PortalPlatform.h"
#include "platform/portal/StreamFrame.h"
#include "rig/CorvaneState.h"
#include "screen/GameDiagnosis.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"
#include "wayland/Consent.h"
#include "wayland/GnomeShell.h"

namespace corvane {
namespace {

using nlohmann::json;

constexpr const char* kPageTitle = "Shuffle Bump - Pogo.com Games";
// The stand-in window's page: the game picture at (40, 60), 480 x 490.
constexpr int kPictureLeft = 40;
constexpr int kPictureTop = 60;

// Waits for `done`, letting the event loop run; false on time-out.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return done();
}

// One stand-in window and one portal session for all tests: every session
// start shows the consent dialog.
struct Shared {
  QProcess window;
  int port = 0;
  std::unique_ptr<wayland::ConsentAnswerer> answerer;
  std::unique_ptr<PortalPlatform> platform;
  std::string failure;
};
Shared* shared = nullptr;

class PortalBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared = new Shared;
    QString why;
    if (!wayland::InTestDesktop(&why)) {
      shared->failure = "skip: " + why.toStdString();
      return;
    }
    shared->window.setProgram(wayland::HelperProgram("standin-window", STANDIN_WINDOW_PATH));
    shared->window.setArguments({"--port", "0", "--quiet", "--start", "table", "--seed", "3"});
    shared->window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shared->window.start();
    if (!shared->window.waitForStarted(10000) || !shared->window.waitForReadyRead(20000)) {
      shared->failure = "the stand-in window did not start";
      return;
    }
    const QString line = QString::fromUtf8(shared->window.readLine()).trimmed();
    shared->port = line.section(':', -1).remove('/').toInt();
    // The shell lists the window, placed.
    const bool listed = WaitFor(
        [] {
          QString error;
          for (const wayland::ShellWindow& w : wayland::ShellWindows(&error)) {
            if (w.title == kPageTitle && !w.frame.isEmpty()) return true;
          }
          return false;
        },
        20000);
    if (!listed) {
      shared->failure = "the shell never listed the stand-in window";
      return;
    }
    shared->answerer = std::make_unique<wayland::ConsentAnswerer>(
        [](const QString& text) { std::fprintf(stderr, "consent: %s\n", qPrintable(text)); });
    QString error;
    if (!shared->answerer->Start(&error)) {
      shared->failure = "consent answerer: " + error.toStdString();
      return;
    }
    std::string openError;
    shared->platform = PortalPlatform::Open({}, &openError);
    if (!shared->platform) {
      shared->failure = "PortalPlatform::Open: " + openError;
    } else if (!WaitForWindowPicture()) {
      shared->failure = "the shared window sent no picture";
    }
  }

  // Frames come on damage only, and the first may be black (the window not
  // yet drawn into it) or, on a busy machine, none at all: a new game makes
  // the window paint again until a frame shows it.
  static bool WaitForWindowPicture() {
    for (int waited = 0; waited < 30000; waited += 3000) {
      if (WaitFor([] { return shared->platform->IsWindow(PortalPlatform::kSharedWindow); }, 3000))
        return true;
      Control("do=newgame");
    }
    return false;
  }

  static void TearDownTestSuite() {
    shared->platform.reset();
    shared->answerer.reset();
    if (shared->window.state() != QProcess::NotRunning) {
      shared->window.terminate();
      if (!shared->window.waitForFinished(5000)) shared->window.kill();
    }
    delete shared;
    shared = nullptr;
  }

  void SetUp() override {
    if (shared->failure.rfind("skip: ", 0) == 0) GTEST_SKIP() << shared->failure;
    ASSERT_TRUE(shared->platform) << shared->failure;
    scope_.emplace(*shared->platform);
    rig::ResetCorvaneState();
  }
  void TearDown() override {
    AutoPlayOn = false;
    rig::ResetCorvaneState();
    scope_.reset();
  }

  static PortalPlatform& Platform() { return *shared->platform; }

  static httplib::Result Get(const std::string& path) {
    httplib::Client client("127.0.0.1", shared->port);
    return client.Get(path);
  }
  static bool Control(const std::string& query) {
    httplib::Client client("127.0.0.1", shared->port);
    const auto r = client.Post("/control?" + query, "", "text/plain");
    return r && r->status == 200;
  }
  static json Truth() {
    const auto r = Get("/truth");
    return r ? json::parse(r->body) : json();
  }
  // The game picture as the game renders it (the stand-in's /frame, RGBA).
  static Bitmap GamePicture(std::string* version) {
    const auto r = Get("/frame");
    if (!r || r->status != 200) return {};
    const int w = std::stoi(r->get_header_value("X-Width"));
    const int h = std::stoi(r->get_header_value("X-Height"));
    *version = r->get_header_value("X-Version");
    Bitmap out(w, h);
    if (r->body.size() != static_cast<std::size_t>(w) * h * 4) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(r->body.data());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x, p += 4)
        out.Set(x, y, MakePixel(p[0], p[1], p[2]));
    }
    return out;
  }
  // Waits until the window's capture shows the game picture exactly at the
  // page's place (the window draws a moment after the game changes).
  static bool CaptureShowsGame(int ms, std::string* detail) {
    return WaitFor(
        [&] {
          std::string before;
          std::string after;
          const Bitmap game = GamePicture(&before);
          const Bitmap shot = Platform().CaptureWindow(PortalPlatform::kSharedWindow);
          GamePicture(&after);
          if (game.IsNull() || shot.IsNull() || before != after) return false;
          int differ = 0;
          for (int y = 0; y < game.Height(); ++y) {
            for (int x = 0; x < game.Width(); ++x) {
              const int sx = x + kPictureLeft;
              const int sy = y + kPictureTop;
              if (!shot.Contains(sx, sy) || shot.At(sx, sy) != game.At(x, y)) ++differ;
            }
          }
          *detail = std::to_string(differ) + " pixels differ";
          return differ == 0;
        },
        ms);
  }

  // A new game with the player's puck waiting, the game settled on it (the
  // truth says so) and the window's capture showing it.
  static bool ReadyTable(std::string* detail) {
    if (!Control("do=newgame") || !Control("do=ready")) {
      *detail = "the stand-in refused the new game";
      return false;
    }
    const bool ready = WaitFor(
        [] {
          const json truth = Truth();
          if (!truth.is_object() || truth["readyPuck"].is_null()) return false;
          const std::string state = truth["state"].get<std::string>();
          return state.size() > kPosReadyPuck && state[kPosReadyPuck] == 'X';
        },
        10000);
    if (!ready) {
      *detail = "the puck never became ready: " + Truth().dump();
      return false;
    }
    return CaptureShowsGame(10000, detail);
  }

  std::optional<PlatformScope> scope_;
};

TEST_F(PortalBackendTest, SeesTheSharedWindowAlone) {
  const std::vector<WindowId> windows = Platform().TopLevelWindows();
  ASSERT_EQ(windows, std::vector<WindowId>{PortalPlatform::kSharedWindow});
  const WindowId w = windows[0];
  EXPECT_TRUE(IsBrowserWindow(w));
  EXPECT_EQ(Platform().WindowText(w), kSharedWindowTitle);
  // The window stream: monitor-size frames, the undecorated window at the
  // top left.
  EXPECT_EQ(Platform().ScreenWidth(), 1280);
  EXPECT_EQ(Platform().ScreenHeight(), 1024);
  EXPECT_EQ(Platform().WindowRect(w), (ScreenRect{0, 0, 560, 590}));
  EXPECT_EQ(FindTargetWindow({0, 0}), w);
  // What Wayland does not give is said, not pretended.
  const PlatformAbilities a = Platform().Abilities();
  EXPECT_FALSE(a.seesAllWindows);
  EXPECT_FALSE(a.raisesWindows);
  EXPECT_FALSE(a.seesUserInput);
  EXPECT_FALSE(Platform().SetForegroundWindow(w));
  EXPECT_EQ(Platform().ForegroundWindow(), w);
  EXPECT_TRUE(Platform().HasPointer());
  EXPECT_TRUE(Platform().HasKeyboard());
}

TEST_F(PortalBackendTest, CapturesTheGamePictureExactly) {
  std::string detail;
  ASSERT_TRUE(ReadyTable(&detail)) << detail;
  EXPECT_EQ(Platform().LastCaptureMethod(), "stream");
  // The screen capture reads the same frame.
  const Bitmap screen = Platform().CaptureScreen(kPictureLeft, kPictureTop, 10, 10);
  const Bitmap window = Platform().CaptureWindow(PortalPlatform::kSharedWindow);
  ASSERT_FALSE(screen.IsNull());
  EXPECT_EQ(screen.At(3, 4), window.At(kPictureLeft + 3, kPictureTop + 4));
}

TEST_F(PortalBackendTest, ScanReadsTheTableAsTheTruth) {
  // The game keeps drawing (its clock runs) and the stream shows it a frame
  // later: the scan is compared with the truth only when the game's picture
  // stayed the same over the scan and the window showed that picture.
  std::string detail;
  std::string state;
  json truth;
  bool steady = false;
  std::optional<GameScreen> screen;
  for (int attempt = 0; attempt < 5 && !steady; ++attempt) {
    rig::ResetCorvaneState();
    ASSERT_TRUE(ReadyTable(&detail)) << detail;
    std::string before;
    std::string after;
    GamePicture(&before);
    screen.emplace();
    for (int i = 0; i < 8 && !screen->IsAreaLocated(); ++i)
      state = screen->ScanScreen();
    truth = Truth();
    GamePicture(&after);
    steady = before == after && CaptureShowsGame(0, &detail);
  }
  ASSERT_TRUE(steady) << "the game never stood still over a scan";
  ASSERT_TRUE(screen->IsAreaLocated());
  EXPECT_EQ(LayoutKind, truth["layoutKind"].get<int>());
  EXPECT_EQ(screen->GameOrigin, (Point{truth["origin"][0].get<int>() + kPictureLeft,
                                       truth["origin"][1].get<int>() + kPictureTop}));
  EXPECT_EQ(state, truth["state"].get<std::string>());
}

TEST_F(PortalBackendTest, AShotIsPlayedThroughTheSession) {
  std::string detail;
  ASSERT_TRUE(ReadyTable(&detail)) << detail;
  GameScreen screen;
  std::string state;
  for (int i = 0; i < 8 && !screen.IsAreaLocated(); ++i)
    state = screen.ScanScreen();
  ASSERT_TRUE(screen.IsAreaLocated());
  ASSERT_EQ(state[kPosReadyPuck], 'X');
  const json truthBefore = Truth();
  const int shotsBefore = truthBefore["shotsLeft"].get<int>();

  Engine engine;
  ActionList actions = engine.Evaluate(state);
  ASSERT_TRUE(WaitFor([] { return !EngineBusy.load(); }, 10000));
  state = screen.ScanScreen();
  actions = engine.Evaluate(state);
  ASSERT_EQ(actions, ActionList{MoveCode});

  // Where the shell has the pointer and the window (desktop coordinates).
  auto where = [] {
    QString error;
    const auto pointer = wayland::ShellPointer(&error);
    std::string text = pointer ? "pointer (" + std::to_string(pointer->x()) + "," +
                                     std::to_string(pointer->y()) + ")"
                               : "pointer unknown: " + error.toStdString();
    for (const wayland::ShellWindow& w : wayland::ShellWindows(&error)) {
      if (w.title == kPageTitle) {
        text +=
            " window at (" + std::to_string(w.frame.x()) + "," + std::to_string(w.frame.y()) + ")";
      }
    }
    return text;
  };
  const std::string before = where();
  const std::uint32_t playedBefore = ShotsPlayed;
  const auto hint = HintPoints.Get();
  AutoPlayOn = true;
  PerformActions(screen, actions);
  AutoPlayOn = false;
  const std::string sent = "shots played " + std::to_string(ShotsPlayed - playedBefore) +
                           ", user took the mouse " + std::to_string(UserTookMouse) + ", grab (" +
                           std::to_string(hint[0].x) + "," + std::to_string(hint[0].y) + ") to (" +
                           std::to_string(hint[1].x) + "," + std::to_string(hint[1].y) +
                           "), cursor now (" + std::to_string(Platform().CursorPos().x) + "," +
                           std::to_string(Platform().CursorPos().y) + "); before: " + before +
                           "; after: " + where();
  // The drag went through the session: the puck left the launch zone, the
  // turn is counted, and nothing is held.
  EXPECT_TRUE(WaitFor([&] { return Truth()["shotsLeft"].get<int>() < shotsBefore; }, 10000))
      << sent << "\n"
      << Truth().dump();
  EXPECT_FALSE(Platform().IsButtonHeld(MouseButton::kLeft));
  // The window's picture follows the game.
  constexpr int kDragging = 2, kMoving = 3, kOpponent = 4;
  ASSERT_TRUE(WaitFor(
      [&] {
        const int phase = Truth()["phase"].get<int>();
        return phase != kDragging && phase != kMoving && phase != kOpponent;
      },
      20000));
  EXPECT_TRUE(CaptureShowsGame(10000, &detail)) << detail;
}

// Last of the suite, since it ends the shared window: a closed window is
// gone, and the status line says so instead of searching on.
TEST_F(PortalBackendTest, AClosedWindowIsGone) {
  shared->window.terminate();
  ASSERT_TRUE(shared->window.waitForFinished(10000));
  EXPECT_TRUE(WaitFor([] { return !Platform().IsSharing(); }, 10000)) << "still sharing";
  EXPECT_FALSE(Platform().Problem().empty());
  EXPECT_TRUE(Platform().TopLevelWindows().empty());
  EXPECT_FALSE(Platform().IsWindow(PortalPlatform::kSharedWindow));
  EXPECT_TRUE(Platform().CaptureWindow(PortalPlatform::kSharedWindow).IsNull());
  EXPECT_EQ(Platform().LastCaptureMethod(), "failed");
  EXPECT_FALSE(Platform().MoveCursor({10, 10}));
  GameScreen screen;
  screen.ScanScreen();
  EXPECT_FALSE(screen.IsAreaLocated());
  EXPECT_EQ(DiagnoseGame(CollectEvidence(screen, 0.0)), GameProblem::kSharingEnded);
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
