// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-showcase: Corvane playing the stand-in game in a real browser.
//
//   corvane-showcase [--games N] [--seed S] [--monitor-seconds S] [--out DIR]
//                    [--browser chromium|firefox]
//       Headless when no display is set (a private Xvfb with openbox), or on
//       the current display: starts the stand-in in Chromium (or Firefox ESR),
//       Corvane's window beside it, watches Corvane monitor the game, then
//       clicks AutoPlay, lets it play N games, clicks Stop, prints the
//       statistics and the figures, saves screenshots into DIR, and ends,
//       stopping everything it started.
//   corvane-showcase --watch [--browser chromium|firefox|default] [--seed S]
//       On the desktop: the stand-in in a browser and the corvane program
//       beside it, for a person to use; ends when Corvane's window closes.

#include <sys/wait.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "app/Statistics.h"
#include "input/MoveExecution.h"
#include "screen/WindowFinder.h"
#include "showcase/Showcase.h"
#include "skin/ResourcePixmap.h"
#include "xsession/ChildProcess.h"
#include "xsession/XServer.h"

namespace {

using namespace corvane;
using namespace std::chrono_literals;

struct Arguments {
  int games = 3;
  int seed = 5;
  int monitorSeconds = 60;
  std::string out = "showcase";
  bool watch = false;
  std::string look = "standard";  // the stand-in's look (--watch only)
  stage::Browser browser = stage::Browser::kChromium;
};

void Usage() {
  std::fputs(
      "usage: corvane-showcase [--games N] [--seed S] [--monitor-seconds S] [--out DIR]\n"
      "                        [--browser chromium|firefox]\n"
      "       corvane-showcase --watch [--browser chromium|firefox|default] [--seed S]\n"
      "                        [--look standard|second]\n",
      stderr);
}

// A whole decimal number in [lo, hi].
bool ParseInt(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < lo || value > hi) return false;
  out = static_cast<int>(value);
  return true;
}

bool Parse(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--watch") {
      a.watch = true;
    } else if (arg == "--games" && hasValue) {
      if (!ParseInt(argv[++i], 1, 10000, a.games)) return false;
    } else if (arg == "--seed" && hasValue) {
      if (!ParseInt(argv[++i], 0, std::numeric_limits<int>::max(), a.seed)) return false;
    } else if (arg == "--monitor-seconds" && hasValue) {
      if (!ParseInt(argv[++i], 0, 24 * 3600, a.monitorSeconds)) return false;
    } else if (arg == "--look" && hasValue) {
      a.look = argv[++i];
      if (a.look != "standard" && a.look != "second") return false;
    } else if (arg == "--out" && hasValue) {
      a.out = argv[++i];
    } else if (arg == "--browser" && hasValue) {
      const std::string b = argv[++i];
      const auto known = {stage::Browser::kChromium, stage::Browser::kFirefox,
                          stage::Browser::kDefault};
      const auto it = std::find_if(known.begin(), known.end(),
                                   [&](stage::Browser k) { return b == stage::BrowserName(k); });
      if (it == known.end()) return false;
      a.browser = *it;
    } else {
      return false;
    }
  }
  // The embedded pictures find nothing of the second look: only watching
  // makes sense without a template pack.
  return a.watch || a.look == "standard";
}

std::vector<std::string> ServerArgs(const Arguments& a) {
  // Eight shots a game with the game's own prompt windows and opponent.
  return {"--start",      "table", "--seed", std::to_string(a.seed),
          "--exit-after", "3600",  "--look", a.look};
}

int Watch(const Arguments& a) {
  std::string error;
  std::unique_ptr<stage::StandinStage> stage =
      stage::StandinStage::Start({.serverPath = STANDIN_SERVER_PATH,
                                  .serverArgs = ServerArgs(a),
                                  .browser = a.browser,
                                  .display = {},
                                  .windowPosition = "0,0",
                                  .windowSize = "760,700"},
                                 &error);
  if (!stage) {
    std::fprintf(stderr, "corvane-showcase: %s\n", error.c_str());
    return 1;
  }
  std::printf("The stand-in game: %s\nCorvane runs beside it; close its window to end.\n",
              stage->PageUrl().c_str());
  std::fflush(stdout);
  // Corvane starts once the browser shows the page (and stands where asked:
  // Firefox is placed only once its window shows).
  if (const std::unique_ptr<X11Platform> desktop = X11Platform::Connect("", &error)) {
    stage->WaitForGameWindow(*desktop, 60s);
  }
  pid_t corvane = xsession::SpawnProcess({CORVANE_PROGRAM}, "", 1);
  int status = 0;
  waitpid(corvane, &status, 0);
  return 0;
}

void SaveScreenshot(const Bitmap& picture, const std::filesystem::path& path) {
  if (!picture.IsNull() && ToQImage(picture).save(QString::fromStdString(path.string()))) {
    std::printf("  saved %s\n", path.c_str());
  }
}

int Play(const Arguments& a) {
  std::string error;
  auto show = showcase::Showcase::Start(
      {.serverPath = STANDIN_SERVER_PATH, .serverArgs = ServerArgs(a), .browser = a.browser},
      &error);
  if (!show) {
    std::fprintf(stderr, "corvane-showcase: %s\n", error.c_str());
    return 1;
  }
  CBaseTemplateDlg& window = show->Window();
  if (!show->RunUntil([&] { return window.Screen().IsAreaLocated(); }, 60s)) {
    std::fprintf(stderr, "corvane-showcase: Corvane did not find the game (status: %s)\n",
                 window.SlotText(kSlotStatus).toUtf8().constData());
    return 1;
  }
  std::printf("Corvane found the game in the browser.\n");

  // Monitoring alone: the 500 ms poll, hints on the board display.
  double monitorCpu = -1;
  if (a.monitorSeconds > 0) {
    std::printf("Monitoring for %d s ...\n", a.monitorSeconds);
    std::fflush(stdout);
    const double cpu = showcase::ProcessCpuSeconds();
    show->RunProgramAlone(std::chrono::seconds(a.monitorSeconds));
    monitorCpu = (showcase::ProcessCpuSeconds() - cpu) / a.monitorSeconds * 100.0;
  }
  // One scan alone (capture through X11 and reading), timed 20 times.
  showcase::Durations scan;
  const double scanCpu = showcase::ProcessCpuSeconds();
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    window.Screen().ScanScreen();
    scan.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count());
  }
  const double scanCpuMs = (showcase::ProcessCpuSeconds() - scanCpu) * 1000.0 / 20;
  const auto monitorPoll = show->TimerDurations().find(104);
  const showcase::Durations monitorTick =
      monitorPoll == show->TimerDurations().end() ? showcase::Durations{} : monitorPoll->second;
  show->ResetFigures();

  const nlohmann::json before = show->Truth();
  const int finishedBefore = before.value("gamesFinished", 0);
  std::printf("Clicking AutoPlay; playing %d games ...\n", a.games);
  std::fflush(stdout);
  show->Click(window.autoPlayButton);
  if (!AutoPlayOn) {
    std::fprintf(stderr, "corvane-showcase: AutoPlay did not start\n");
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  // Ends early when AutoPlay stops by itself or by the user's hand (Stop,
  // or holding the mouse button still).
  const bool played = show->RunUntil(
      [&] {
        return !AutoPlayOn || show->Truth().value("gamesFinished", 0) >= finishedBefore + a.games;
      },
      std::chrono::minutes(4 * a.games));
  const bool stoppedByUser = !AutoPlayOn;
  const double playSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  show->RunFor(2s);  // the last game-over screen is read
  if (AutoPlayOn) show->Click(window.autoPlayButton);
  const bool stopped = !AutoPlayOn;
  if (stoppedByUser) std::printf("AutoPlay was stopped before the games were played.\n");

  const std::filesystem::path out = a.out;
  std::filesystem::create_directories(out);
  SaveScreenshot(show->ScreenshotOf(show->GameWindow()), out / "browser.png");
  SaveScreenshot(show->ScreenshotOf(window), out / "corvane.png");
  SaveScreenshot(
      ThePlatform().CaptureScreen(0, 0, ThePlatform().ScreenWidth(), ThePlatform().ScreenHeight()),
      out / "screen.png");

  const nlohmann::json truth = show->Truth();
  std::vector<standin::EndRecord> ends = showcase::EndsOf(truth);
  ends.erase(ends.begin(), ends.begin() + std::min<std::ptrdiff_t>(finishedBefore, ends.size()));
  const rig::GameTotals own = rig::TotalsOf(ends);
  const rig::CountedByRules rules = rig::CountByRules(ends);
  std::printf("\nThe stand-in: %d games finished, best score %d, tokens won %d\n", own.games,
              own.bestScore, own.tokens);
  std::printf("Corvane:      %s, %s, %s\n", window.SlotText(kSlotGames).toUtf8().constData(),
              window.SlotText(kSlotHiScore).toUtf8().constData(),
              window.SlotText(kSlotTokens).toUtf8().constData());
  std::printf(
      "  by the counting rules from the stand-in's ends: %d games, best score %d, tokens %d "
      "(%s)\n",
      rules.games, rules.highScore, rules.tokens,
      rules == rig::CountedByRules{GamesCount, HighScore, TokensTotal} ? "equal" : "NOT EQUAL");

  std::printf("\nFigures\n");
  const auto timer = [&](int id) {
    const auto it = show->TimerDurations().find(id);
    return it == show->TimerDurations().end() ? showcase::Durations{} : it->second;
  };
  const showcase::Durations step = timer(105), finish = timer(112), poll = timer(104);
  std::printf("  scan (capture through X11 and reading): %.2f ms mean wall, %.2f ms CPU\n",
              scan.MeanMs(), scanCpuMs);
  std::printf(
      "  autoplay tick (scan, statistics, engine call, a prompt's click): %.2f ms mean, %.2f ms "
      "max, %d ticks\n",
      step.MeanMs(), step.maxMs, step.count);
  std::printf("  engine search: %.2f ms mean, %.2f ms max, %d searches\n",
              show->Searches().MeanMs(), show->Searches().maxMs, show->Searches().count);
  std::printf("  shot (rescan and the drag, press to cursor back): %.0f ms mean, %d shots\n",
              finish.MeanMs(), finish.count);
  if (monitorTick.count > 0) {
    std::printf("  monitor tick (scan, statistics, display, hint): %.2f ms mean, %.2f ms max\n",
                monitorTick.MeanMs(), monitorTick.maxMs);
  }
  if (poll.count > 0) std::printf("  poll tick while playing: %.2f ms mean\n", poll.MeanMs());
  if (monitorCpu >= 0) {
    std::printf("  CPU while monitoring for %d s: %.2f %% of a core\n", a.monitorSeconds,
                monitorCpu);
  }
  std::printf("  resident memory: %.1f MiB\n", showcase::ResidentMiB());
  const rig::AimFigure aim = rig::AimAccuracy(show->Shots());
  const rig::AimFigure open = rig::AimAccuracy(show->Shots(), true);
  if (own.games > 0) {
    std::printf("  average score per game: %.2f over %d games (%.0f s of play)\n", own.averageScore,
                own.games, playSeconds);
  }
  if (aim.shots > 0) {
    std::printf(
        "  shots at rest in the aimed cell: %d of %d (%.1f %%); on paths the engine judged open: "
        "%d of %d (%.1f %%)\n",
        aim.inCell, aim.shots, 100.0 * aim.Share(), open.inCell, open.shots, 100.0 * open.Share());
  }
  if (!played) std::fprintf(stderr, "corvane-showcase: fewer games than asked for in time\n");
  if (!stopped) std::fprintf(stderr, "corvane-showcase: Stop did not end AutoPlay\n");
  return played && stopped ? 0 : 1;
}

// DISPLAY as set at start, or empty. Read before any other thread runs.
std::string DisplayVariable() {
  const char* display = std::getenv("DISPLAY");  // NOLINT(concurrency-mt-unsafe)
  return display != nullptr ? display : "";
}

int Run(int argc, char** argv) {
  Arguments a;
  if (!Parse(argc, argv, a)) {
    Usage();
    return 2;
  }
  if (a.watch) {
    if (DisplayVariable().empty()) {
      std::fprintf(stderr, "corvane-showcase: --watch needs a desktop (DISPLAY)\n");
      return 2;
    }
    return Watch(a);
  }
  // Without a display, a private one.
  std::unique_ptr<xsession::XServer> server;
  if (DisplayVariable().empty()) {
    std::string error;
    server = xsession::XServer::Start({.windowManager = true, .extra = {}}, &error);
    if (!server) {
      std::fprintf(stderr, "corvane-showcase: %s\n", error.c_str());
      return 1;
    }
    // No other thread runs yet.
    setenv("DISPLAY", server->Display().c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    std::printf("No display: running on a private Xvfb (%s) with openbox.\n",
                server->Display().c_str());
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  int result = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kOwnWindowClass));
    QApplication::setQuitOnLastWindowClosed(false);
    result = Play(a);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane-showcase: %s\n", e.what());
    return 1;
  }
}
