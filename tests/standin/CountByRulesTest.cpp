// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The expectation the run checks take from the stand-in's ends (the
// statistics' counting rules applied to the truth), and the naive player
// that Corvane's average score is compared with.

#include <gtest/gtest.h>

#include "rig/Figures.h"
#include "rig/NaivePlayer.h"

namespace corvane::rig {
namespace {

using standin::EndForm;
using standin::EndRecord;

TEST(CountByRules, EachEndFormCountsAsTheRulesSay) {
  struct Case {
    const char* name;
    std::vector<EndRecord> ends;
    CountedByRules expected;
  };
  const Case cases[] = {
      {"none", {}, {0, 0, 0}},
      {"results panel", {{EndForm::kPanel, 12, 24}}, {1, 12, 24}},
      {"panel, then the button", {{EndForm::kPanelThenButton, 30, 60}}, {1, 30, 60}},
      {"panel, then the screen", {{EndForm::kPanelThenScreen, 8, 16}}, {1, 8, 16}},
      {"only Play Again?", {{EndForm::kPlayAgainOnly, 40, 80}}, {0, 0, 0}},
      {"screen in the left third", {{EndForm::kScreenLeftThird, 40, 80}}, {0, 0, 0}},
      {"button at once: counted, no numbers", {{EndForm::kButton, 40, 80}}, {1, 0, 0}},
      {"screen at once: counted, no numbers", {{EndForm::kScreen, 40, 80}}, {1, 0, 0}},
      {"a run",
       {{EndForm::kPanel, 12, 24},
        {EndForm::kPlayAgainOnly, 50, 100},
        {EndForm::kPanelThenScreen, 31, 62},
        {EndForm::kScreenLeftThird, 45, 90},
        {EndForm::kPanelThenButton, 3, 6}},
       {3, 31, 92}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountByRules(c.ends), c.expected) << c.name;
  const GameTotals totals = TotalsOf(cases[8].ends);
  EXPECT_EQ(totals.games, 5);
  EXPECT_EQ(totals.bestScore, 50);
  EXPECT_EQ(totals.tokens, 282);
  EXPECT_DOUBLE_EQ(totals.averageScore, 141.0 / 5);
}

TEST(NaivePlayer, PlaysEveryShotOfAGameAndIsReproducible) {
  standin::Options options;
  options.seed = 3;
  const EndRecord a = PlayNaiveGame(options, 3);
  const EndRecord b = PlayNaiveGame(options, 3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.tokens, 2 * a.score);
  // Its games end as ordinary play ends.
  EXPECT_TRUE(a.form == EndForm::kPanel || a.form == EndForm::kPanelThenButton ||
              a.form == EndForm::kPanelThenScreen);
  // Over a few seeds it scores now and then, as random shots do.
  int total = 0;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    options.seed = seed;
    total += PlayNaiveGame(options, seed).score;
  }
  EXPECT_GT(total, 0);
}

}  // namespace
}  // namespace corvane::rig
