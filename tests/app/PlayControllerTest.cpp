// The play controller's loop and commands on the virtual desktop, in virtual
// time.
#include <gtest/gtest.h>

#include "app/ControllerFixture.h"
#include "input/MoveExecution.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane::testing {
namespace {

using Kind = DesktopEvent::Kind;

class PlayControllerTest : public ControllerTest {};

TEST_F(PlayControllerTest, StartUpShowsZeroStatisticsAndNoStatusUntilTheFirstPoll) {
  EXPECT_EQ(window_.slots[kSlotGames], "Games: 0");
  EXPECT_EQ(window_.slots[kSlotHiScore], "HiScore: 0");
  EXPECT_EQ(window_.slots[kSlotTokens], "Tokens: 0");
  EXPECT_TRUE(host_.IsRunning(kTimerPoll));
  EXPECT_EQ(host_.Period(kTimerClockEnable), 60'000u);
  Run(499);
  EXPECT_EQ(window_.Writes(kSlotStatus), 0);
  Run(1);
  EXPECT_EQ(window_.Writes(kSlotStatus), 1);
}

}  // namespace
}  // namespace corvane::testing
