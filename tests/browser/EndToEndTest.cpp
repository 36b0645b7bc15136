// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Corvane's real window beside the stand-in in a real browser (Chromium and
// Firefox ESR, one instance of the test each), on a private Xvfb with
// openbox, driven by real clicks: Show Hint draws its markers, Play
// Hint plays one shot, the options dialog's change takes effect after OK, AutoPlay plays three
// games (ending on the results panel, only through "Play Again?", and on the game-over screen in
// the window's left third) and answers the stand-in's prompt windows as the settings say, the
// statistics slots equal the stand-in's ends by the counting rules, Stop ends AutoPlay, and
// holding the mouse button still for three seconds ends it too.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "app/Statistics.h"
#include "display/VornikDisplay.h"
#include "input/MoveExecution.h"
#include "rig/StandinSession.h"
#include "settings/CConfig.h"
#include "settings/Settings.h"
#include "settings/dialog/CProgramOptions.h"
#include "showcase/Showcase.h"
#include "skin/ControlIds.h"
#include "support/QtOnPrivateX.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// The new answers in the truth since `from`: (prompt kind, position).
std::vector<std::pair<int, int>> AnswersSince(const nlohmann::json& truth, std::size_t from) {
  std::vector<std::pair<int, int>> out;
  const auto answers = truth.value("answers", nlohmann::json::array());
  for (std::size_t i = from; i < answers.size(); ++i)
    out.emplace_back(answers[i][0], answers[i][1]);
  return out;
}

class EndToEnd : public ::testing::TestWithParam<stage::Browser> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const std::string ini = dir_.filePath(QStringLiteral("Tessaro.ini")).toStdString();
    std::ofstream(ini) << "[SPEED]\nPlaySpeed:=1\n[GENERAL]\nAlwaysOnTop:=0\n"
                       << "[NEWS]\nTickerUrl=http://127.0.0.1:9/ticker.txt\n";
    SetConfigPathOverride(ini);
    std::string error;
    show_ = showcase::Showcase::Start(
        {.serverPath = STANDIN_SERVER_PATH,
         .serverArgs = {"--start", "table", "--quiet", "--seed", "3", "--shots", "3", "--game-over",
                        "panel", "--exit-after", "900"},
         .browser = GetParam()},
        &error);
    ASSERT_NE(show_, nullptr) << error;
  }
  void TearDown() override {
    show_.reset();
    SetConfigPathOverride("");
    RestoreDefaultSettings();
    ResetStatistics();
  }

  // Opens a prompt window of the game and waits until it is answered.
  bool PromptAnswered(standin::PromptKind kind) {
    if (!show_->Stage().Control("do=prompt&kind=" + std::to_string(static_cast<int>(kind)))) {
      return false;
    }
    return show_->RunUntil([&] { return show_->Truth()["prompts"].empty(); }, 30s);
  }

  QTemporaryDir dir_;
  std::unique_ptr<showcase::Showcase> show_;
};

TEST_P(EndToEnd, PlaysThreeGamesByRealClicksAndEveryControlWorks) {
  CBaseTemplateDlg& window = show_->Window();
  ASSERT_TRUE(show_->RunUntil([&] { return window.Screen().IsAreaLocated(); }, 60s))
      << window.SlotText(kSlotStatus).toStdString();

  // Show Hint: the board display gets the shot's markers.
  show_->Click(window.showHintButton);
  ASSERT_TRUE(show_->RunUntil(
      [&] {
        for (const Point& p : window.Display().Points()) {
          if (p.x > -1 && p.y > -1) return true;
        }
        return false;
      },
      10s))
      << "no marker after Show Hint";

  // Play Hint performs one action list (the table's button, then a shot)
  // and ends by itself each time.
  const int shotsAtStart = show_->Truth().value("playerShots", 0);
  const auto shotPlayed = [&] { return show_->Truth().value("playerShots", 0) > shotsAtStart; };
  for (int press = 0; press < 4 && !shotPlayed(); ++press) {
    show_->Click(window.playHintButton);
    EXPECT_TRUE(show_->RunUntil([] { return !AutoPlayOn; }, 10s)) << "Play Hint did not end";
    show_->RunUntil(shotPlayed, 3s);
  }
  EXPECT_TRUE(shotPlayed()) << "Play Hint never played a shot";

  // The options dialog: Deny joining players, then OK.
  QTimer::singleShot(500ms, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* deny = dialog->findChild<QRadioButton*>(ControlName(kIdJoinDeny));
    auto* ok = dialog->findChild<QAbstractButton*>(ControlName(kIdOptionsOk));
    ASSERT_TRUE(deny && ok);
    show_->Click(*deny, QPoint(8, deny->height() / 2));  // on the indicator
    EXPECT_TRUE(deny->isChecked());
    show_->Click(*ok);
  });
  window.MainMenu()->actions().at(0)->menu()->actions().at(0)->trigger();
  EXPECT_FALSE(JoiningPlayer) << "the change did not take effect after OK";

  // AutoPlay by a real click; three games with prompt windows on the way.
  const nlohmann::json before = show_->Truth();
  const int finishedBefore = before.value("gamesFinished", 0);
  const std::size_t answersBefore = before.value("answers", nlohmann::json::array()).size();
  show_->Click(window.autoPlayButton);
  ASSERT_TRUE(AutoPlayOn);
  EXPECT_EQ(window.autoPlayButton.ShownBitmapId(), window.autoPlayButton.IsHovered() ? 154 : 153);
  EXPECT_FALSE(window.showHintButton.isEnabled());

  const int shotsBefore = before.value("playerShots", 0);
  ASSERT_TRUE(
      show_->RunUntil([&] { return show_->Truth().value("playerShots", 0) > shotsBefore; }, 60s));
  EXPECT_TRUE(PromptAnswered(standin::PromptKind::kJoiningPlayer));
  ASSERT_TRUE(show_->RunUntil(
      [&] { return show_->Truth().value("gamesFinished", 0) > finishedBefore; }, 120s));
  EXPECT_TRUE(PromptAnswered(standin::PromptKind::kMissingPlayer));
  // The second game ends only through "Play Again?", the third on the
  // game-over screen in the window's left third: neither is counted.
  const auto endForm = [&](standin::EndForm f) {
    return show_->Stage().Control("do=endform&form=" + std::to_string(static_cast<int>(f)));
  };
  ASSERT_TRUE(endForm(standin::EndForm::kPlayAgainOnly));
  ASSERT_TRUE(show_->RunUntil(
      [&] { return show_->Truth().value("gamesFinished", 0) >= finishedBefore + 2; }, 120s))
      << "status: " << window.SlotText(kSlotStatus).toStdString();
  ASSERT_TRUE(endForm(standin::EndForm::kScreenLeftThird));
  ASSERT_TRUE(show_->RunUntil(
      [&] { return show_->Truth().value("gamesFinished", 0) >= finishedBefore + 3; }, 120s))
      << "status: " << window.SlotText(kSlotStatus).toStdString();
  show_->RunFor(2s);  // the last game-over screen is read

  const nlohmann::json truth = show_->Truth();
  for (const auto& [kind, position] : AnswersSince(truth, answersBefore)) {
    EXPECT_EQ(position, rig::ExpectedAnswer(static_cast<standin::PromptKind>(kind)))
        << "prompt kind " << kind;
  }
  // Joining Player, Missing Player and the second game's "Play Again?".
  EXPECT_EQ(AnswersSince(truth, answersBefore).size(), 3u);
  std::vector<standin::EndRecord> ends = showcase::EndsOf(truth);
  ASSERT_EQ(static_cast<int>(ends.size()), finishedBefore + 3);
  ends.erase(ends.begin(), ends.begin() + finishedBefore);
  EXPECT_EQ(ends[1].form, standin::EndForm::kPlayAgainOnly);
  EXPECT_EQ(ends[2].form, standin::EndForm::kScreenLeftThird);
  const rig::CountedByRules expected = rig::CountByRules(ends);
  EXPECT_EQ(expected.games, 1);
  EXPECT_EQ(window.SlotText(kSlotGames), QString::fromStdString(GamesText(expected.games)));
  EXPECT_EQ(window.SlotText(kSlotHiScore), QString::fromStdString(HiScoreText(expected.highScore)));
  EXPECT_EQ(window.SlotText(kSlotTokens), QString::fromStdString(TokensText(expected.tokens)));

  // Stop.
  show_->Click(window.autoPlayButton);
  EXPECT_FALSE(AutoPlayOn);
  EXPECT_TRUE(window.playHintButton.isEnabled());

  // AutoPlay again, then the mouse button held still over the board display
  // for three seconds stops it.
  show_->Click(window.autoPlayButton);
  ASSERT_TRUE(AutoPlayOn);
  Platform& p = ThePlatform();
  const QPoint hold = window.Display().mapToGlobal(window.Display().rect().center());
  p.MoveCursor({hold.x(), hold.y()});
  p.ButtonDown(MouseButton::kLeft);
  const bool heldStop = show_->RunUntil([] { return !AutoPlayOn; }, 8s);
  p.ButtonUp(MouseButton::kLeft);
  EXPECT_TRUE(heldStop) << "holding the button did not stop AutoPlay";
}

INSTANTIATE_TEST_SUITE_P(Browsers, EndToEnd,
                         ::testing::Values(stage::Browser::kChromium, stage::Browser::kFirefox),
                         [](const ::testing::TestParamInfo<stage::Browser>& param) {
                           return std::string(stage::BrowserName(param.param));
                         });

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::testing::RunQtTestsOnPrivateX(argc, argv);
}
