// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-demo: Corvane's core plays the stand-in game on the in-process
// virtual desktop. It presses AutoPlay, lets the play controller play N games
// (switching "always play again" off during the last one, so that AutoPlay
// stops by itself at its end), prints the statistics and a few figures, and
// saves screenshots of the browser window and of the whole screen.
//
// With --versus N it measures instead: Corvane plays one game of the
// stand-in for each seed 1..N (one session each), and a naive player (random
// admissible shots, rig/NaivePlayer.h) plays one game for each of the same
// seeds; it prints both average scores, their ratio, and the aim figures of
// Corvane's shots.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Statistics.h"
#include "image/ImageFiles.h"
#include "input/MoveExecution.h"
#include "rig/NaivePlayer.h"
#include "rig/StandinSession.h"
#include "settings/Settings.h"

namespace {

void Usage() {
  std::fputs(
      "usage: corvane-demo [--games N] [--seed S] [--out DIR]\n"
      "       corvane-demo --versus N\n"
      "  --games  games to play (default 3)\n"
      "  --seed   seed of the stand-in game and its prompts (default 1)\n"
      "  --out    folder for the screenshots (default corvane-demo)\n"
      "  --versus Corvane against a naive player, one game per seed 1..N each\n",
      stderr);
}

bool ParseNumber(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0';
}

// Corvane and the naive player over the seeds 1..n.
int Versus(long long n) {
  using namespace corvane;
  const auto wallStart = std::chrono::steady_clock::now();
  std::printf("corvane-demo: Corvane and a naive player, one game each for seeds 1..%lld\n", n);
  double corvaneSum = 0, naiveSum = 0;
  int corvaneGames = 0;
  std::vector<rig::ShotRecord> shots;
  for (long long seed = 1; seed <= n; ++seed) {
    rig::SessionOptions options;
    options.game.seed = static_cast<std::uint32_t>(seed);
    options.game.start = standin::ScreenKind::kTable;
    options.corvane.engineSeed = static_cast<std::uint64_t>(seed);
    options.corvane.inputSeed = static_cast<std::uint32_t>(seed) + 6;
    {
      rig::StandinSession session(options);
      if (session.Start() && session.PressAutoPlay() &&
          session.PlayGamesAndStop(1, 30 * 60 * 1000) && !session.Ends().empty()) {
        corvaneSum += session.Ends().front().score;
        ++corvaneGames;
        shots.insert(shots.end(), session.Shots().begin(), session.Shots().end());
      } else {
        std::fprintf(stderr, "corvane-demo: seed %lld: Corvane did not finish its game\n", seed);
      }
    }
    naiveSum += rig::PlayNaiveGame(options.game, static_cast<std::uint32_t>(seed)).score;
  }
  const double corvane = corvaneGames > 0 ? corvaneSum / corvaneGames : 0;
  const double naive = naiveSum / static_cast<double>(n);
  const rig::AimFigure aim = rig::AimAccuracy(shots);
  const rig::AimFigure open = rig::AimAccuracy(shots, true);
  std::printf("Corvane:       %.2f points per game over %d games\n", corvane, corvaneGames);
  std::printf("Naive player:  %.2f points per game over %lld games\n", naive, n);
  std::printf("Ratio:         %.2f\n", naive > 0 ? corvane / naive : 0.0);
  std::printf(
      "Corvane's shots at rest in the aimed cell: %d of %d (%.1f %%); on paths the "
      "engine judged open: %d of %d (%.1f %%)\n",
      aim.inCell, aim.shots, 100.0 * aim.Share(), open.inCell, open.shots, 100.0 * open.Share());
  std::printf("Run: %.1f s of wall time\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
  return corvaneGames == n ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  long long games = 3;
  long long seed = 1;
  std::string out = "corvane-demo";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--games" && i + 1 < argc) {
      if (!ParseNumber(argv[++i], games) || games < 1 || games > 10000) {
        Usage();
        return 2;
      }
    } else if (arg == "--seed" && i + 1 < argc) {
      if (!ParseNumber(argv[++i], seed) || seed < 0 || seed > 0xFFFFFFFFLL) {
        Usage();
        return 2;
      }
    } else if (arg == "--versus" && i + 1 < argc) {
      long long n = 0;
      if (!ParseNumber(argv[++i], n) || n < 1 || n > 10000) {
        Usage();
        return 2;
      }
      return Versus(n);
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else {
      Usage();
      return 2;
    }
  }

  using namespace corvane;
  rig::SessionOptions options;
  options.game.seed = static_cast<std::uint32_t>(seed);
  options.corvane.engineSeed = static_cast<std::uint64_t>(seed);
  options.corvane.inputSeed = static_cast<std::uint32_t>(seed) + 6;
  rig::StandinSession session(options);

  const auto wallStart = std::chrono::steady_clock::now();
  std::printf("corvane-demo: %lld game(s) of the stand-in, seed %lld\n", games, seed);
  if (!session.Start()) {
    std::fprintf(stderr, "corvane-demo: the game area was not found\n");
    return 1;
  }
  if (!session.PressAutoPlay()) {
    std::fprintf(stderr, "corvane-demo: AutoPlay did not start\n");
    return 1;
  }
  // A game takes a few virtual minutes at most; allow far more. In the last
  // game playing again is switched off, so AutoPlay stops at its end.
  const std::uint64_t limitMs = static_cast<std::uint64_t>(games) * 30 * 60 * 1000;
  const bool stopped = session.PlayGamesAndStop(static_cast<int>(games), limitMs);
  const double wallS =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double virtualS = static_cast<double>(session.Desktop().ElapsedMs()) / 1000.0;

  const rig::Durations& ticks = session.Ticks();
  const rig::Durations& searches = session.Searches();
  const rig::AimFigure aim = session.Aim();
  std::printf("AutoPlay %s after %d game(s)\n",
              stopped ? "stopped by itself" : "did not stop as planned",
              session.TheGame().GamesFinished());
  const std::vector<standin::EndRecord> ends = session.Ends();
  const rig::GameTotals own = rig::TotalsOf(ends);
  const rig::CountedByRules rules = rig::CountByRules(ends);
  const rig::AimFigure open = session.AimOnOpenPaths();
  std::printf("The stand-in: %d games finished, best score %d, tokens won %d\n", own.games,
              own.bestScore, own.tokens);
  std::printf("Corvane:      %s, %s, %s\n", GamesText(GamesCount).c_str(),
              HiScoreText(HighScore).c_str(), TokensText(TokensTotal).c_str());
  std::printf(
      "  by the counting rules from the stand-in's ends: %d games, best score %d, tokens %d "
      "(%s)\n",
      rules.games, rules.highScore, rules.tokens,
      rules == rig::CountedByRules{GamesCount, HighScore, TokensTotal} ? "equal" : "NOT EQUAL");
  std::printf("Average score per game: %.2f\n", own.averageScore);
  std::printf(
      "Shots at rest in the aimed cell: %d of %d (%.1f %%); on paths the engine judged "
      "open: %d of %d (%.1f %%)\n",
      aim.inCell, aim.shots, 100.0 * aim.Share(), open.inCell, open.shots, 100.0 * open.Share());
  std::printf("Prompt windows: %zu opened; shots played while one was open: %d\n",
              session.Prompts().size(), session.ShotsWhilePromptOpen());
  std::printf("Autoplay tick (scan, statistics, engine call): %.2f ms mean, %.2f ms max over %d\n",
              ticks.MeanMs(), ticks.maxMs, ticks.count);
  std::printf("Search: %.2f ms mean, %.2f ms max over %d\n", searches.MeanMs(), searches.maxMs,
              searches.count);
  std::printf("Shot (press to release): %.0f virtual ms mean\n", session.MeanDragMs());
  std::printf("Run: %.1f s of virtual time in %.2f s of wall time\n", virtualS, wallS);

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "corvane-demo: %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  std::string error;
  const std::string browserPng = (std::filesystem::path(out) / "browser.png").string();
  const std::string screenPng = (std::filesystem::path(out) / "screen.png").string();
  if (!WritePngFile(browserPng, session.CaptureBrowser(), error) ||
      !WritePngFile(screenPng, session.CaptureDesktop(), error)) {
    std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("Screenshots: %s, %s\n", browserPng.c_str(), screenPng.c_str());
  return stopped ? 0 : 1;
}
