// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Corvane's core against the stand-in game in a real browser on a private X
// server (Xvfb with openbox): the page shows the game's pictures pixel for
// pixel, the scan through the X11 backend reads what the stand-in's ground
// truth says, Ctrl+0 undoes a zoom, a shot and a prompt answer go through
// XTest and the browser, and a finished game is counted.
//
// The same tests are built once per browser: CORVANE_TEST_BROWSER names the
// stage's browser (kChromium, kFirefox) of the binary.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/PlayController.h"
#include "app/Statistics.h"
#include "browser/RealTimerHost.h"
#include "engine/Engine.h"
#include "input/MoveExecution.h"
#include "model/TableModel.h"
#include "rig/ControllerFakes.h"
#include "rig/CorvaneState.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"
#include "stage/BrowserDesktop.h"
#include "standin/Prompts.h"
#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"

namespace corvane::browsertest {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr stage::Browser kBrowser = stage::Browser::CORVANE_TEST_BROWSER;

Rect ToRect(const json& r, int dx, int dy) {
  return {r[0].get<int>() + dx, r[1].get<int>() + dy, r[2].get<int>() + dx, r[3].get<int>() + dy};
}

class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest() : desktop_(BrowserDesktop::Instance(kBrowser)), scope_(desktop_.Platform()) {
    Reset();
  }
  ~BrowserTest() override {
    AutoPlayOn = false;
    for (int kind = 0; kind < 5; ++kind)
      desktop_.Control("do=close&kind=" + std::to_string(kind));
    Reset();
  }
  static void Reset() { rig::ResetCorvaneState(); }

  void SetUp() override {
    // A fresh table with the player's puck waiting, the browser in front.
    ASSERT_TRUE(desktop_.Control("do=newgame"));
    ASSERT_TRUE(desktop_.Control("do=ready"));
    ThePlatform().SetForegroundWindow(desktop_.GameWindow());
    ASSERT_TRUE(PictureAt().has_value()) << "the page does not show the game picture";
  }

  Bitmap PromptFrame(int kind) const {
    return desktop_.Frame(nullptr, "/prompt-frame?kind=" + std::to_string(kind) + "&");
  }

  // The table model the last scan left equals the truth, moved by (dx, dy):
  // blockers (as a set: their order is the table reader's own business,
  // tested on its own), cell values and pucks.
  static void ExpectTableAsTruth(const json& truth, int dx, int dy) {
    std::vector<std::tuple<int, int, int, int>> expected, found;
    for (const json& b : truth["blockers"]) {
      const Rect r = ToRect(b["reader"], dx, dy);
      expected.emplace_back(r.left, r.top, r.right, r.bottom);
    }
    for (const Rect& r : BlockerRects)
      found.emplace_back(r.left, r.top, r.right, r.bottom);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(expected.empty());

    std::vector<int> values;
    for (std::size_t i = 0; i<TableSpots.size(); i += TableSpots[i].value> 0 ? 5 : 1)
      values.push_back(TableSpots[i].value);
    EXPECT_EQ(values, truth["cellValues"].get<std::vector<int>>());

    std::vector<std::pair<int, int>> pucks, expectedPucks;
    for (const Rect& p : PuckRects)
      pucks.emplace_back(p.left + 10, p.top + 10);
    for (const json& p : truth["pucks"])
      expectedPucks.emplace_back(p[0].get<int>() + dx, p[1].get<int>() + dy);
    std::sort(pucks.begin(), pucks.end());
    std::sort(expectedPucks.begin(), expectedPucks.end());
    EXPECT_EQ(pucks, expectedPucks);
  }

  json Truth() const { return json::parse(desktop_.Get("/truth").body); }

  ScreenRect WindowRect(WindowId w) const {
    return ThePlatform().WindowRect(w).value_or(ScreenRect{});
  }

  // Where the window shows `picture` unchanged (window coordinates), waiting
  // up to `limit` for the page to draw it.
  std::optional<ScreenPoint> FindInWindow(WindowId w, const std::function<Bitmap()>& picture,
                                          std::chrono::milliseconds limit = 5000ms) const {
    std::optional<ScreenPoint> found;
    xsession::WaitFor(
        [&] {
          const ScreenRect r = WindowRect(w);
          const Bitmap expected = picture();
          found = FindPicture(ThePlatform().CaptureScreen(r.left, r.top, r.Width(), r.Height()),
                              expected);
          return found.has_value();
        },
        limit);
    return found;
  }
  // Where the game window shows the current game picture.
  std::optional<ScreenPoint> PictureAt(std::chrono::milliseconds limit = 5000ms) const {
    return FindInWindow(
        desktop_.GameWindow(), [&] { return desktop_.Frame(); }, limit);
  }

  // The top-level window whose title starts with `title`, waiting for it.
  WindowId WaitWindow(const std::string& title) const {
    WindowId found = kNoWindow;
    xsession::WaitFor(
        [&] {
          for (WindowId w : ThePlatform().TopLevelWindows()) {
            if (ThePlatform().WindowText(w).rfind(title, 0) == 0 && ThePlatform().IsVisible(w)) {
              found = w;
              return true;
            }
          }
          return false;
        },
        10000ms);
    return found;
  }

  std::string ScanUntilLocated(GameScreen& screen) {
    std::string state;
    for (int i = 0; i < 8 && !screen.IsAreaLocated(); ++i)
      state = screen.ScanScreen();
    return state;
  }

  // Sends a key combination through XTest on a connection of its own.
  void PressKeys(const std::vector<xcb_keysym_t>& keysyms) {
    xsession::TestClient client(desktop_.Display());
    ASSERT_TRUE(client.Ok());
    std::vector<xcb_keycode_t> codes;
    for (xcb_keysym_t sym : keysyms) {
      const auto found = client.Keycodes(sym);
      ASSERT_FALSE(found.empty()) << sym;
      codes.push_back(found[0]);
    }
    for (xcb_keycode_t code : codes)
      xcb_test_fake_input(client.Connection(), XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                          0, 0);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
      xcb_test_fake_input(client.Connection(), XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0,
                          0, 0);
    client.Sync();
  }

  BrowserDesktop& desktop_;
  PlatformScope scope_;
};

TEST_F(BrowserTest, TheGameWindowIsTheBrowsersWindow) {
  const WindowId w = desktop_.GameWindow();
  EXPECT_EQ(ThePlatform().WindowText(w), stage::WindowTitle(kBrowser, stage::kGamePageTitle));
  EXPECT_EQ(ThePlatform().ClassName(w), stage::WindowClass(kBrowser));
  EXPECT_TRUE(IsBrowserWindow(w));
  const ScreenRect r = WindowRect(w);
  EXPECT_GT(r.Width(), 450);
  EXPECT_GT(r.Height(), 400);
  // The window finder takes it.
  EXPECT_EQ(FindTargetWindow({0, 0}), w);
}

TEST_F(BrowserTest, PromptPopUpShowsThePromptExactlyAndClosesWithIt) {
  ASSERT_TRUE(desktop_.Control("do=prompt&kind=1"));
  const WindowId popup = WaitWindow("Joining Player");
  ASSERT_NE(popup, kNoWindow);
  EXPECT_EQ(ThePlatform().WindowText(popup), stage::WindowTitle(kBrowser, "Joining Player"));
  EXPECT_EQ(ThePlatform().ClassName(popup), stage::WindowClass(kBrowser));
  EXPECT_TRUE(FindInWindow(popup, [&] { return PromptFrame(1); }).has_value());
  // The title search of the scan finds it.
  EXPECT_EQ(FindWindowByTitle("joining player", false, true, false), popup);

  ASSERT_TRUE(desktop_.Control("do=close&kind=1"));
  EXPECT_TRUE(xsession::WaitFor([&] { return !ThePlatform().IsWindow(popup); }, 10000ms));
}

TEST_F(BrowserTest, ScanThroughX11ReadsTheTableAsTheGroundTruth) {
  const std::optional<ScreenPoint> picture = PictureAt();
  ASSERT_TRUE(picture.has_value());
  GameScreen screen;
  const std::string state = ScanUntilLocated(screen);
  ASSERT_TRUE(screen.IsAreaLocated());
  EXPECT_EQ(screen.TargetWindow(), desktop_.GameWindow());
  const json truth = Truth();

  // The game picture lies where the capture found it; everything the truth
  // says in picture coordinates moves by that much.
  const int dx = picture->x, dy = picture->y;
  EXPECT_EQ(LayoutKind, truth["layoutKind"].get<int>());
  EXPECT_EQ(screen.GameOrigin,
            (Point{truth["origin"][0].get<int>() + dx, truth["origin"][1].get<int>() + dy}));
  EXPECT_EQ(state, truth["state"].get<std::string>());
  EXPECT_EQ(state[kPosReadyPuck], 'X');

  ExpectTableAsTruth(truth, dx, dy);
}

TEST_F(BrowserTest, CtrlZeroAfterAZoomRestoresExactPixels) {
  const std::optional<ScreenPoint> before = PictureAt();
  ASSERT_TRUE(before.has_value());
  ASSERT_EQ(ThePlatform().ForegroundWindow(), desktop_.GameWindow());

  PressKeys({0xffe3 /* Control_L */, 0x3d /* equal: zoom in */});
  ASSERT_TRUE(xsession::WaitFor([&] { return !PictureAt(0ms).has_value(); }, 5000ms))
      << "the zoom did not change the page";

  // The window finder's zoom reset: Ctrl+0 through the platform.
  ResetBrowserZoom(desktop_.GameWindow());
  const std::optional<ScreenPoint> after = PictureAt();
  ASSERT_TRUE(after.has_value()) << "Ctrl+0 did not restore the picture";
  EXPECT_EQ(*after, *before);
}

TEST_F(BrowserTest, AShotIsPlayedThroughXTestAndTheBrowser) {
  GameScreen screen;
  std::string state = ScanUntilLocated(screen);
  ASSERT_EQ(state[kPosReadyPuck], 'X');
  const int shotsBefore = Truth()["shotsLeft"].get<int>();

  Engine engine;
  ActionList actions = engine.Evaluate(state);
  ASSERT_TRUE(xsession::WaitFor([] { return !EngineBusy.load(); }, 10000ms));
  state = screen.ScanScreen();
  actions = engine.Evaluate(state);
  ASSERT_EQ(actions, ActionList{MoveCode});

  AutoPlayOn = true;
  PerformActions(screen, actions);
  AutoPlayOn = false;
  // The shot leaves the launch zone and the turn is counted.
  EXPECT_TRUE(
      xsession::WaitFor([&] { return Truth()["shotsLeft"].get<int>() < shotsBefore; }, 10000ms));
  EXPECT_FALSE(ThePlatform().IsButtonHeld(MouseButton::kLeft));

  // Once the pucks rest, the next scan reads the table with the shot puck on
  // it (or without it, when it left the table) as the truth says.
  constexpr int kDragging = 2, kMoving = 3, kOpponent = 4;
  ASSERT_TRUE(xsession::WaitFor(
      [&] {
        const int phase = Truth()["phase"].get<int>();
        return phase != kDragging && phase != kMoving && phase != kOpponent;
      },
      20000ms));
  const json truth = Truth();
  const std::optional<ScreenPoint> picture = PictureAt();  // the page shows the still table
  ASSERT_TRUE(picture.has_value());
  state = screen.ScanScreen();
  EXPECT_EQ(state, truth["state"].get<std::string>());
  ExpectTableAsTruth(truth, picture->x, picture->y);
}

// The scan finds the pop-up by its title and the button the settings ask for
// inside it; move execution clicks it, the prompt is answered and the pop-up
// closes.
TEST_F(BrowserTest, APromptPopUpIsAnsweredByTheScanAndAClick) {
  GameScreen screen;
  ScanUntilLocated(screen);
  ASSERT_TRUE(screen.IsAreaLocated());
  ASSERT_TRUE(desktop_.Control("do=prompt&kind=1"));  // "Joining Player": Yes / No
  const WindowId popup = WaitWindow("Joining Player");
  ASSERT_NE(popup, kNoWindow);
  ASSERT_TRUE(FindInWindow(popup, [&] { return PromptFrame(1); }).has_value());

  JoiningPlayer = true;
  std::string state;
  ASSERT_TRUE(xsession::WaitFor(
      [&] {
        state = screen.ScanScreen();
        return state[kPosYes] == 'X';
      },
      10000ms))
      << state;
  EXPECT_EQ(screen.TargetWindow(), popup);
  ThePlatform().SetForegroundWindow(popup);
  SeedInputRandom(1);
  AutoPlayOn = true;
  PerformActions(screen, {kPosYes});
  AutoPlayOn = false;
  EXPECT_TRUE(xsession::WaitFor([&] { return Truth()["prompts"].empty(); }, 10000ms));
  EXPECT_TRUE(xsession::WaitFor([&] { return !ThePlatform().IsWindow(popup); }, 10000ms));
}

TEST_F(BrowserTest, AFinishedGameIsCounted) {
  rig::FakeWindow window;
  ResetStatistics();
  GameScreen screen;
  std::string state = ScanUntilLocated(screen);
  UpdateStatistics(state, screen, window);  // a game on screen arms the count
  ASSERT_EQ(GamesCount, 0);

  ASSERT_TRUE(desktop_.Control("do=end&form=0"));  // the results panel
  const json truth = Truth();
  ASSERT_TRUE(PictureAt().has_value());
  state = screen.ScanScreen();
  ASSERT_EQ(state[kPosGameOver], 'X') << state;
  UpdateStatistics(state, screen, window);
  EXPECT_EQ(GamesCount, 1);
  EXPECT_EQ(HighScore, truth["score"].get<int>());
  EXPECT_EQ(TokensTotal, truth["tokensWon"].get<int>());
  ResetStatistics();
}

// The processes of "/proc" whose command line contains `text`.
std::vector<pid_t> ProcessesWith(const std::string& text) {
  std::vector<pid_t> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "cmdline");
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.find(text) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// A stage of its own (a second browser on the same desktop) ends with
// everything it started: the browser's whole process group, helpers that
// left the group but name the browser (Firefox's crash helper), and the
// profile folder.
TEST_F(BrowserTest, AStageLeavesNoProcessOrProfileBehind) {
  std::string error;
  auto stage = stage::StandinStage::Start({.serverPath = STANDIN_SERVER_PATH,
                                           .serverArgs = {"--quiet", "--exit-after", "120"},
                                           .browser = kBrowser,
                                           .display = desktop_.Display(),
                                           .windowPosition = {},
                                           .windowSize = {}},
                                          &error);
  ASSERT_NE(stage, nullptr) << error;
  const pid_t browser = stage->BrowserProcess();
  const std::string profile = stage->ProfileFolder();
  ASSERT_GT(browser, 0);
  ASSERT_FALSE(profile.empty());
  // Started: the browser writes its profile.
  ASSERT_TRUE(xsession::WaitFor(
      [&] {
        std::error_code ignored;
        const auto entries = std::distance(std::filesystem::directory_iterator(profile, ignored),
                                           std::filesystem::directory_iterator());
        return entries > 2;
      },
      60000ms));

  stage.reset();
  EXPECT_NE(kill(-browser, 0), 0) << "the browser's process group outlived the stage";
  EXPECT_TRUE(xsession::WaitFor(
      [&] { return ProcessesWith(" " + std::to_string(browser) + " ").empty(); }, 5000ms))
      << "a helper naming the browser outlived it";
  EXPECT_FALSE(std::filesystem::exists(profile));
}

// AutoPlay plays the game in the browser to its end (three shots, the
// table's buttons answered on the way), counts it from the results panel
// and, playing again being off, stops.
TEST_F(BrowserTest, AutoPlayPlaysAGameToItsEndAndCountsIt) {
  ResetControllerState();
  AlwaysPlayAgain = false;
  const int finishedBefore = Truth()["gamesFinished"].get<int>();
  Engine engine;
  GameScreen screen;
  rig::FakeWindow window;
  rig::FakeDisplay display;
  PlayController* controller = nullptr;
  RealTimerHost timers([&](int id) { controller->OnTimer(id); });
  PlayController play(engine, screen, timers, window, display);
  controller = &play;
  play.Start();
  play.OnAutoPlay();
  ASSERT_TRUE(AutoPlayOn);

  const bool stopped = timers.RunUntil([] { return !AutoPlayOn; }, 120000ms);
  AutoPlayOn = false;
  AlwaysPlayAgain = SettingsValues{}.AlwaysPlayAgain;
  const json truth = Truth();
  EXPECT_TRUE(stopped) << "status: " << window.slotTexts[kSlotStatus];
  EXPECT_EQ(truth["gamesFinished"].get<int>(), finishedBefore + 1);
  EXPECT_EQ(GamesCount, 1) << truth.dump() << " state " << ScreenState << " layout " << LayoutKind
                           << " armed " << GameOverArmed << " fg " << screen.IsGameForeground();
  for (const auto& [slot, text] : window.writes)
    std::fprintf(stderr, "slot %d: %s\n", slot, text.c_str());
  EXPECT_EQ(HighScore, truth["score"].get<int>());
  EXPECT_EQ(TokensTotal, truth["tokensWon"].get<int>());
  EXPECT_EQ(window.slotTexts[kSlotGames], GamesText(1));
  ResetControllerState();
}

}  // namespace
}  // namespace corvane::browsertest
