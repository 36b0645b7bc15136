// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The command line of standin-server and standin-window.

#include "standin/server/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::standin {
namespace {

// The expected results for one argument list. The fields after ok are checked only when ok is
// true; gameOver is -1 when no option sets it.
struct Case {
  long long port;
  std::vector<std::string> args;
  std::uint32_t seed;
  ScreenKind start;
  int shots;
  int gameOver;
  bool ok;
  bool quiet;
};

// The program name is put first. The argv pointers point into the copied args, which outlive the
// parse call; no null entry ends the array.
bool Parse(std::vector<std::string> args, ServerCommandLine& line) {
  args.insert(args.begin(), "standin-server");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  return ParseServerCommandLine(static_cast<int>(argv.size()), argv.data(), "standin-server", line);
}

TEST(ServerCommandLine, TakesEachOptionAndRefusesBadOnes) {
  // From these cases: with no --port, a fresh line gives 8480; 65536 and a missing value are
  // refused; --quiet turns off both random prompts and the opponent; the shot count defaults to 8
  // and 0 is refused; "screen" gives game-over form 2.
  const Case cases[] = {
      {8480, {}, 1, ScreenKind::kTitle, 8, -1, true, false},
      {0, {"--port", "0"}, 1, ScreenKind::kTitle, 8, -1, true, false},
      {0, {"--port", "65536"}, 0, ScreenKind::kTitle, 0, 0, false, false},
      {0, {"--port"}, 0, ScreenKind::kTitle, 0, 0, false, false},
      {8480, {"--seed", "7", "--quiet"}, 7, ScreenKind::kTitle, 8, -1, true, true},
      {0, {"--seed", "x"}, 0, ScreenKind::kTitle, 0, 0, false, false},
      {8480, {"--start", "table", "--shots", "3"}, 1, ScreenKind::kTable, 3, -1, true, false},
      {0, {"--start", "nowhere"}, 0, ScreenKind::kTitle, 0, 0, false, false},
      {0, {"--shots", "0"}, 0, ScreenKind::kTitle, 0, 0, false, false},
      {8480, {"--game-over", "screen"}, 1, ScreenKind::kTitle, 8, 2, true, false},
      {0, {"--frobnicate", "1"}, 0, ScreenKind::kTitle, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args)
      joined += a + ' ';
    SCOPED_TRACE(joined);
    ServerCommandLine line;
    ASSERT_EQ(Parse(c.args, line), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(line.port, c.port);
    EXPECT_EQ(line.options.seed, c.seed);
    EXPECT_EQ(line.options.start, c.start);
    EXPECT_EQ(line.options.randomPrompts, !c.quiet);
    EXPECT_EQ(line.options.opponent, !c.quiet);
    EXPECT_EQ(line.options.shotsPerGame, c.shots);
    EXPECT_EQ(line.options.gameOverForm, c.gameOver);
  }
}

// Without --port the parser leaves the port the caller set in place.
TEST(ServerCommandLine, KeepsTheCallersDefaultPort) {
  ServerCommandLine line;
  line.port = 0;  // standin-window's default
  ASSERT_TRUE(Parse({"--seed", "3"}, line));
  EXPECT_EQ(line.port, 0);
}

}  // namespace
}  // namespace corvane::standin
