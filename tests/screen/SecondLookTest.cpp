// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The stand-in's second look against the screen readers: the embedded
// template pictures find nothing of it, the digit recogniser reads none of its
// digits, and the templates cut from the second look itself, installed in
// place of the embedded ones, find every screen and prompt button again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/TableModel.h"
#include "pixels/TemplateSearch.h"
#include "pixels/Templates.h"
#include "platform/virtual/VirtualDesktop.h"
#include "recog/TextRecog.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"
#include "standin/Font.h"
#include "standin/Look.h"
#include "standin/Screens.h"
#include "standin/Screenshots.h"
#include "standin/StandinBrowser.h"
#include "standin/Templates.h"

namespace corvane {
namespace {

namespace sd = standin;

// The tolerance the readers search a template with: the game-over bars 35,
// the bumper 120, everything else 25 (some searches use less).
int ReaderTolerance(int id) {
  if (id == 998 || id == 997 || id == 996) return 35;
  if (id == 191) return 120;
  return 25;
}

void ResetAll() {
  ClearTemplateOverrides();
  ResetScreenReading();
  ResetTableModel();
  ConfirmedGameWindow = kNoWindow;
}

// One screen of the game, set up by script on a quiet game of level 0.
struct Screen {
  const char* name;
  sd::ScreenKind start;
  std::function<void(sd::Game&)> script;
  bool numbers = false;  // the results show the score and tokens won
  // The game-over button over the table is found by its bar, the anchor of
  // layout kind 4, before the table's own anchor.
  bool byBar = false;
};

void Pucks(sd::Game& g) {
  g.AddPuck({356, 232}, false);
  g.AddPuck({296, 55}, true);
}

std::vector<Screen> Screens() {
  const auto nothing = [](sd::Game&) {};
  std::vector<Screen> s = {
      {"title", sd::ScreenKind::kTitle, nothing},
      {"lobby", sd::ScreenKind::kLobby, nothing},
      {"ready", sd::ScreenKind::kReady, nothing},
      {"ready under the pointer", sd::ScreenKind::kReady,
       [](sd::Game& g) { g.MouseMove(sd::ReadyButtonFace().Center()); }},
      {"table waiting for GO", sd::ScreenKind::kTable, Pucks},
      {"table with a blue puck ready", sd::ScreenKind::kTable,
       [](sd::Game& g) {
         Pucks(g);
         g.MakeReady(295, false);
       }},
      {"table with a red puck ready", sd::ScreenKind::kTable,
       [](sd::Game& g) {
         Pucks(g);
         g.MakeReady(180, true);
       }},
      {"table waiting for OK", sd::ScreenKind::kTable,
       [](sd::Game& g) {
         Pucks(g);
         g.ShowOkButton();
       }},
      {"practice table", sd::ScreenKind::kPractice, nothing},
      {"results panel", sd::ScreenKind::kTable,
       [](sd::Game& g) {
         g.SetScore(47);
         g.EndGame(sd::GameOverForm::kPanel);
       },
       true},
  };
  for (int bar = 0; bar < 3; ++bar) {
    s.push_back({"game-over button", sd::ScreenKind::kTable,
                 [bar](sd::Game& g) {
                   g.SetScore(12);
                   g.EndGame(sd::GameOverForm::kButton, bar);
                 },
                 false, true});
    s.push_back({"game-over screen", sd::ScreenKind::kTable,
                 [bar](sd::Game& g) {
                   g.SetScore(305);
                   g.EndGame(sd::GameOverForm::kScreen, bar);
                 },
                 false});
  }
  return s;
}

sd::Options Quiet(sd::Look look, sd::ScreenKind start) {
  sd::Options o;
  o.randomPrompts = false;
  o.opponent = false;
  o.level = 0;
  o.seed = 7;
  o.start = start;
  o.look = look;
  // Game-over buttons in every look of theirs, game after game.
  o.gameOverLook = 0;
  return o;
}

class SecondLookTest : public ::testing::Test {
 protected:
  SecondLookTest() { ResetAll(); }
  ~SecondLookTest() override { ResetAll(); }

  // Installs the templates cut from `look` in place of the embedded ones.
  void UseCutOf(sd::Look look) {
    cut_ = sd::CutAllTemplates(look);
    for (const sd::CutTemplate& t : cut_)
      SetTemplateOverride(t.id, &t.picture);
  }

  // Scans the screen through every search phase; the last scan's state.
  static std::string ScanAllPhases(GameScreen& screen) {
    std::string state;
    for (int i = 0; i < 7 && !screen.IsAreaLocated(); ++i)
      state = screen.ScanScreen();
    return state;
  }

  std::vector<sd::CutTemplate> cut_;
};

TEST_F(SecondLookTest, NoEmbeddedTemplateMatchesAScreenshotOfTheSecondLook) {
  // The same search on the standard look's screenshots finds every template:
  // the shots show every picture, and the search works.
  for (sd::Look look : sd::kAllLooks) {
    SCOPED_TRACE(sd::LookName(look));
    const std::vector<sd::Screenshot> shots = sd::UserScreenshots(look);
    for (const sd::CutTemplate& t : sd::CutAllTemplates()) {
      const Bitmap* embedded = LoadTemplate(t.id);
      ASSERT_NE(embedded, nullptr) << t.id;
      ToleranceScope tolerance(ReaderTolerance(t.id));
      std::string where;
      for (const sd::Screenshot& shot : shots) {
        Point at;
        if (FindTemplate(shot.picture, *embedded, at))
          where += " " + shot.name + "@" + std::to_string(at.x) + "," + std::to_string(at.y);
      }
      if (look == sd::Look::kSecond)
        EXPECT_EQ(where, "") << "template " << t.id;
      else
        EXPECT_NE(where, "") << "template " << t.id;
    }
  }
}

TEST_F(SecondLookTest, TheScanFindsNoGameInTheSecondLook) {
  for (const Screen& s : Screens()) {
    SCOPED_TRACE(s.name);
    ResetAll();
    VirtualDesktop desktop(1280, 1024);
    PlatformScope scope(desktop);
    sd::StandinBrowser browser(desktop, Quiet(sd::Look::kSecond, s.start));
    s.script(browser.TheGame());
    browser.Sync();
    GameScreen screen;
    EXPECT_EQ(ScanAllPhases(screen), kBlankScreenState);
    EXPECT_FALSE(screen.IsAreaLocated());
    EXPECT_EQ(LayoutKind, 0);
  }
}

// The glyph as the recogniser cuts it: the inked rows, one empty column on
// each side, ink on white.
Bitmap GlyphPicture(const sd::DigitSample& s, Pixel ink) {
  int rows = 0;
  while (rows < 13 && s.rows[rows] != nullptr)
    ++rows;
  const int width = static_cast<int>(std::string(s.rows[0]).size());
  Bitmap glyph(width, rows, MakePixel(255, 255, 255));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      if (s.rows[y][x] == '#') glyph.Set(x, y, ink);
  return glyph;
}

TEST_F(SecondLookTest, TheDigitRecogniserReadsNoneOfTheSecondLooksDigits) {
  constexpr std::int32_t kDigitFont = 2001;
  const ColorRef ink = MakeColorRef(39, 33, 33);
  const ColorRef white = MakeColorRef(255, 255, 255);
  TextRecog recog;
  recog.Init(kNoWindow, kDigitFont);
  const sd::Palette& second = sd::PaletteOf(sd::Look::kSecond);
  std::set<std::vector<std::string>> shapes;
  for (const sd::DigitSample& d : sd::kBlockDigits) {
    SCOPED_TRACE(d.ch);
    EXPECT_EQ(recog.RecognizeGlyph(GlyphPicture(d, second.digitInk), ink, white, 25), '.');
    // Every digit has a shape of its own.
    std::vector<std::string> rows;
    for (int y = 0; y < 13 && d.rows[y] != nullptr; ++y)
      rows.emplace_back(d.rows[y]);
    EXPECT_TRUE(shapes.insert(rows).second);
  }
  // The standard look's digits read as themselves.
  const sd::Palette& standard = sd::PaletteOf(sd::Look::kStandard);
  for (const sd::DigitSample& d : sd::kDigitSamples)
    EXPECT_EQ(recog.RecognizeGlyph(GlyphPicture(d, standard.digitInk), ink, white, 25), d.ch)
        << "sample " << d.index;
}

// What the table reader reads equals the truth: cell values, how many
// blockers, and the resting pucks' centres.
void ExpectTableAsTruth(const sd::GroundTruth& truth) {
  std::vector<int> values;
  for (std::size_t i = 0; i<TableSpots.size(); i += TableSpots[i].value> 0 ? 5 : 1)
    values.push_back(TableSpots[i].value);
  EXPECT_EQ(values, std::vector<int>(truth.cellValues.begin(), truth.cellValues.end()));
  EXPECT_EQ(BlockerRects.size(), truth.blockers.size());
  std::set<std::pair<int, int>> pucks, expected;
  for (const Rect& p : PuckRects)
    pucks.emplace(p.left + 10, p.top + 10);
  for (const sd::Point& p : truth.pucks)
    expected.emplace(p.x, p.y);
  EXPECT_EQ(pucks, expected);
}

// Each look read with the templates cut from it: every screen is located
// where the truth says, shows what the truth says, and the table reads as
// the truth. (The standard look's cut is the embedded set.) The numbers of
// the results read right only in the standard look: the digit samples are
// the standard look's.
TEST_F(SecondLookTest, EachLooksOwnCutFindsEveryScreen) {
  for (sd::Look look : sd::kAllLooks) {
    for (const Screen& s : Screens()) {
      SCOPED_TRACE(std::string(sd::LookName(look)) + ": " + s.name);
      ResetAll();
      UseCutOf(look);
      VirtualDesktop desktop(1280, 1024);
      PlatformScope scope(desktop);
      sd::StandinBrowser browser(desktop, Quiet(look, s.start));
      s.script(browser.TheGame());
      browser.Sync();
      const sd::GroundTruth truth = browser.Truth();
      GameScreen screen;
      const std::string state = ScanAllPhases(screen);
      ASSERT_TRUE(screen.IsAreaLocated());
      if (s.byBar) {
        const sd::Point bar = sd::TableGameOverBar();
        EXPECT_EQ(LayoutKind, 4);
        EXPECT_EQ(screen.GameOrigin, (Point{bar.x + sd::StandinBrowser::kGameLeft,
                                            bar.y + sd::StandinBrowser::kGameTop}));
      } else {
        EXPECT_EQ(LayoutKind, truth.layoutKind);
        EXPECT_EQ(screen.GameOrigin, (Point{truth.origin.x, truth.origin.y}));
      }
      EXPECT_EQ(state, truth.state);
      if (LayoutKind == 3 && !truth.overlay) ExpectTableAsTruth(truth);
      if (s.numbers) {
        EXPECT_EQ(screen.ReadScore() == truth.score, look == sd::Look::kStandard);
        EXPECT_EQ(screen.ReadTokensWon() == truth.tokensWon, look == sd::Look::kStandard);
      }
    }
  }
}

// In every scene the templates are cut from, each template's first match
// at its reader's tolerance is where it was cut: the pictures of each look
// tell their places apart.
TEST_F(SecondLookTest, EachCutTemplateIsFoundFirstWhereItWasCut) {
  for (sd::Look look : sd::kAllLooks) {
    for (const sd::CutScene& scene : sd::TemplateScenes(look)) {
      for (const sd::CutScene::Cut& c : scene.cuts) {
        SCOPED_TRACE(std::string(sd::LookName(look)) + ": " + scene.name + " " +
                     std::to_string(c.id));
        const Bitmap picture =
            scene.picture.Copy(c.rect.x1, c.rect.y1, c.rect.Width(), c.rect.Height());
        ToleranceScope tolerance(ReaderTolerance(c.id));
        Point at;
        ASSERT_TRUE(FindTemplate(scene.picture, picture, at));
        EXPECT_EQ(at, (Point{c.rect.x1 + c.rect.Width() / 2, c.rect.y1 + c.rect.Height() / 2}));
      }
    }
  }
}

// Every button of every prompt window, with the settings that ask for it.
TEST_F(SecondLookTest, EachLooksOwnCutFindsEveryPromptButton) {
  struct Button {
    sd::PromptKind prompt;
    int position;
    bool joining, missing, extend;
  };
  const Button buttons[] = {
      {sd::PromptKind::kPlayAgain, kPosPlayAgain, true, true, true},
      {sd::PromptKind::kJoiningPlayer, kPosYes, true, true, true},
      {sd::PromptKind::kJoiningPlayer, kPosNo, false, true, true},
      {sd::PromptKind::kWaitingForPlayer, kPosStartGame, true, true, true},
      {sd::PromptKind::kWaitingForPlayer, kPosResume, true, true, true},
      {sd::PromptKind::kExtendTurnTime, kPosExtend, true, true, true},
      {sd::PromptKind::kExtendTurnTime, kPosDontExtend, true, true, false},
      {sd::PromptKind::kMissingPlayer, kPosUseComputer, true, true, true},
      {sd::PromptKind::kMissingPlayer, kPosWaitFor, true, false, true},
  };
  const bool joining = JoiningPlayer, missing = MissingPlayer, extend = outoftime;
  for (sd::Look look : sd::kAllLooks) {
    for (const Button& b : buttons) {
      SCOPED_TRACE(std::string(sd::LookName(look)) + ": " + sd::TitleOf(b.prompt) + " " +
                   std::to_string(b.position));
      ResetAll();
      UseCutOf(look);
      JoiningPlayer = b.joining;
      MissingPlayer = b.missing;
      outoftime = b.extend;
      VirtualDesktop desktop(1280, 1024);
      PlatformScope scope(desktop);
      sd::StandinBrowser browser(desktop, Quiet(look, sd::ScreenKind::kTable));
      browser.TheGame().OpenPrompt(b.prompt);
      browser.Sync();
      GameScreen screen;
      const std::string state = ScanAllPhases(screen);
      ASSERT_TRUE(screen.IsAreaLocated());
      EXPECT_EQ(state[static_cast<std::size_t>(b.position)], 'X');
    }
  }
  JoiningPlayer = joining;
  MissingPlayer = missing;
  outoftime = extend;
}

}  // namespace
}  // namespace corvane
