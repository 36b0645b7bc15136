// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-scan --cut-templates run as a user runs it, on screenshots of the
// ordinary stand-in: every picture it cuts must be the embedded template of
// that id, pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/ImageFiles.h"
#include "pixels/Templates.h"
#include "recog/TextRecog.h"
#include "screen/TemplatePlaces.h"
#include "standin/Game.h"
#include "standin/Prompts.h"
#include "standin/Screenshots.h"
#include "standin/StandinBrowser.h"
#include "standin/Templates.h"
#include "tools/scan/ScanProgram.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using standin::Game;
using standin::GameOverForm;
using standin::PromptKind;
using standin::ScreenKind;

// A folder in the temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(fs::temp_directory_path() /
              ("corvane-cut-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

standin::Options Still() {
  standin::Options options;
  options.randomPrompts = false;
  options.opponent = false;
  return options;
}

Game At(ScreenKind screen) {
  Game game(Still());
  game.GoTo(screen);
  return game;
}

void Save(const Bitmap& picture, const std::string& path) {
  std::string error;
  ASSERT_TRUE(WritePngFile(path, picture, error)) << error;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if ((a.At(x, y) & 0xFFFFFFu) != (b.At(x, y) & 0xFFFFFFu)) return false;
    }
  }
  return true;
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The picture of `id` the cutter wrote equals the embedded one.
void ExpectCutEqualsEmbedded(const TempFolder& pack, int id) {
  SCOPED_TRACE(testing::Message() << "template " << id);
  Bitmap cut;
  std::string error;
  ASSERT_TRUE(ReadBmpFile(pack / (std::to_string(id) + ".bmp"), cut, error)) << error;
  const Bitmap* embedded = LoadTemplate(id);
  ASSERT_NE(embedded, nullptr);
  EXPECT_TRUE(SamePixels(cut, *embedded));
}

// Screenshots of every screen of the stand-in that shows a template picture.
std::vector<std::string> SaveEveryScreen(const TempFolder& shots, int score) {
  std::vector<std::string> paths;
  const auto save = [&](const Bitmap& picture, const std::string& name) {
    paths.push_back(shots / (name + ".png"));
    Save(picture, paths.back());
  };
  save(At(ScreenKind::kTitle).Render(), "title");
  save(At(ScreenKind::kLobby).Render(), "lobby");
  save(At(ScreenKind::kReady).Render(), "ready");
  {
    Game game = At(ScreenKind::kReady);
    game.MouseMove(game.Truth().origin);  // the button under the pointer
    save(game.Render(), "ready-hover");
  }
  save(At(ScreenKind::kPractice).Render(), "practice");
  {
    Game game = At(ScreenKind::kTable);
    game.SetLevel(0);  // the table that shows every wall
    save(game.Render(), "table-walls");
    game.MakeReady();
    game.AddPuck({200, 200}, false);
    game.AddPuck({260, 250}, true);
    save(game.Render(), "table-blue");
  }
  {
    Game game = At(ScreenKind::kTable);
    game.MakeReady(-1, true);
    save(game.Render(), "table-red");
    game.ShowOkButton();
    save(game.Render(), "table-ok");
  }
  {
    Game game = At(ScreenKind::kTable);
    game.SetScore(score);
    game.EndGame(GameOverForm::kPanel);
    save(game.Render(), "results");
  }
  for (int bar = 0; bar < 3; ++bar) {
    Game table = At(ScreenKind::kTable);
    table.EndGame(GameOverForm::kButton, bar);
    save(table.Render(), "over-button-" + std::to_string(bar));
    Game screen = At(ScreenKind::kTable);
    screen.EndGame(GameOverForm::kScreen, bar);
    save(screen.Render(), "over-screen-" + std::to_string(bar));
  }
  for (PromptKind kind : standin::kAllPrompts)
    save(standin::RenderPromptWindow(kind), "prompt-" + std::to_string(static_cast<int>(kind)));
  return paths;
}

TEST(CutTemplates, EveryPictureCutFromTheStandInIsTheEmbeddedOne) {
  TempFolder shots("shots");
  TempFolder pack("pack");
  const int score = 1234;
  Game results = At(ScreenKind::kTable);
  results.SetScore(score);
  results.EndGame(GameOverForm::kPanel);
  const int tokens = results.TokensWon();

  std::vector<std::string> args{"--cut-templates", pack.Path().string(),
                                "--score",         std::to_string(score),
                                "--tokens",        std::to_string(tokens)};
  for (const std::string& shot : SaveEveryScreen(shots, score))
    args.push_back(shot);
  const ScanRun run = RunScanProgram(args);
  ASSERT_EQ(run.exitCode, 0) << run.output << RunScanProgram(args, true).output;

  for (int id : PlacedTemplateIds())
    ExpectCutEqualsEmbedded(pack, id);
  EXPECT_EQ(ReadText(pack / "missing.txt"), "") << run.output;
  EXPECT_NE(run.output.find("not in the pack yet (0)"), std::string::npos) << run.output;
  for (const char* shot : {"title", "results", "prompt-0", "table-walls"})
    EXPECT_TRUE(fs::exists(pack / (std::string(shot) + ".cuts.png"))) << shot;

  // The digit samples: every digit of the two numbers, each read by the
  // recogniser as the digit its name says.
  const std::string digits = std::to_string(score) + std::to_string(tokens);
  TextRecog recog;
  recog.Init(kNoWindow, 2001);
  int samples = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(pack.Path())) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with("digit-")) continue;
    ++samples;
    SCOPED_TRACE(name);
    Bitmap sample;
    std::string error;
    ASSERT_TRUE(ReadBmpFile(e.path().string(), sample, error)) << error;
    EXPECT_EQ(
        recog.RecognizeGlyph(sample, MakeColorRef(39, 33, 33), MakeColorRef(255, 255, 255), 25),
        name[6]);
    EXPECT_NE(digits.find(name[6]), std::string::npos);
  }
  // One sample per distinct picture: a digit shown twice alike is kept once.
  EXPECT_GE(samples, 4);
  EXPECT_LE(samples, static_cast<int>(digits.size()));
}

// The game at another place of a larger screen, and the same screen cut
// again: the pictures are the same, files of earlier runs stay, and samples
// already in the pack are not written twice.
TEST(CutTemplates, AGameElsewhereInALargerScreenIsFound) {
  TempFolder shots("shots");
  TempFolder pack("pack");
  Game game = At(ScreenKind::kTitle);
  const Bitmap picture = game.Render();
  Bitmap screen(1400, 1000, MakePixel(60, 70, 90));
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x)
      screen.Set(733 + x, 321 + y, picture.At(x, y));
  }
  Save(screen, shots / "desktop.png");
  std::ofstream(pack / "notes.txt") << "kept\n";
  std::ofstream(pack / "994.bmp") << "an earlier cut\n";

  const ScanRun run =
      RunScanProgram({"--cut-templates", pack.Path().string(), shots / "desktop.png"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const standin::Point o = game.Truth().origin;
  EXPECT_NE(
      run.output.find("origin " + std::to_string(733 + o.x) + "," + std::to_string(321 + o.y)),
      std::string::npos)
      << run.output;
  ExpectCutEqualsEmbedded(pack, 171);
  ExpectCutEqualsEmbedded(pack, 172);
  EXPECT_EQ(ReadText(pack / "notes.txt"), "kept\n");
  EXPECT_EQ(ReadText(pack / "994.bmp"), "an earlier cut\n");
  const std::string missing = ReadText(pack / "missing.txt");
  EXPECT_EQ(missing.find("994\t"), std::string::npos);
  EXPECT_NE(missing.find("995\tlobby (layout kind 1)"), std::string::npos) << missing;
  EXPECT_NE(missing.find("209\t\"Play Again?\" window"), std::string::npos) << missing;
}

// --origin places the game where the anchors alone do not: the title screen
// with its anchor painted over.
TEST(CutTemplates, TheOriginGivenIsUsed) {
  TempFolder shots("shots");
  TempFolder pack("pack");
  Game game = At(ScreenKind::kTitle);
  const Bitmap picture = game.Render();
  const standin::Point o = game.Truth().origin;
  Bitmap screen(1000, 800, MakePixel(128, 128, 128));
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x)
      screen.Set(400 + x, 200 + y, picture.At(x, y));
  }
  Save(screen, shots / "title.png");
  // The anchor's place in one flat colour: no origin is found by itself.
  Bitmap spoiled = screen;
  spoiled.FillRect(400 + o.x - 5, 200 + o.y - 10, 10, 20, MakePixel(128, 128, 128));
  Save(spoiled, shots / "spoiled.png");
  ScanRun run =
      RunScanProgram({"--cut-templates", pack.Path().string(), shots / "spoiled.png"}, true);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("no game origin found"), std::string::npos) << run.output;

  // Given the origin, the screen is told by the anchor at its place.
  const std::string origin = std::to_string(400 + o.x) + "," + std::to_string(200 + o.y);
  run = RunScanProgram(
      {"--cut-templates", pack.Path().string(), "--origin", origin, shots / "title.png"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("title screen (layout kind 5), origin " + origin), std::string::npos)
      << run.output;
  ExpectCutEqualsEmbedded(pack, 171);
  ExpectCutEqualsEmbedded(pack, 172);

  // An origin in the empty part of the screen shows no screen there.
  run = RunScanProgram(
      {"--cut-templates", pack.Path().string(), "--origin", "100,600", shots / "title.png"}, true);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("at the given origin"), std::string::npos) << run.output;
}

// A prompt window on its own is told by its buttons; so is one in a larger
// screenshot.
TEST(CutTemplates, APromptWindowIsCutByItsButtons) {
  TempFolder shots("shots");
  TempFolder pack("pack");
  const Bitmap window = standin::RenderPromptWindow(PromptKind::kExtendTurnTime);
  Bitmap screen(900, 700, MakePixel(230, 230, 230));
  for (int y = 0; y < window.Height(); ++y) {
    for (int x = 0; x < window.Width(); ++x)
      screen.Set(411 + x, 203 + y, window.At(x, y));
  }
  Save(screen, shots / "extend.png");
  const ScanRun run =
      RunScanProgram({"--cut-templates", pack.Path().string(), shots / "extend.png"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\"Extend Turn Time\" window"), std::string::npos) << run.output;
  ExpectCutEqualsEmbedded(pack, 217);
  ExpectCutEqualsEmbedded(pack, 218);
  EXPECT_FALSE(fs::exists(pack / "215.bmp"));
}

TEST(CutTemplates, BadFilesAndFoldersAreReportedClearly) {
  TempFolder shots("shots");
  TempFolder pack("pack");
  std::ofstream(shots / "garbage.png") << "this is no picture";
  Save(At(ScreenKind::kLobby).Render(), shots / "lobby.png");

  // A file that is no picture is named; the others are still cut.
  ScanRun run = RunScanProgram({"--cut-templates", pack.Path().string(), shots / "garbage.png",
                                shots / "missing.png", shots / "lobby.png"},
                               true);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("garbage.png"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("missing.png"), std::string::npos) << run.output;
  ExpectCutEqualsEmbedded(pack, 994);
  ExpectCutEqualsEmbedded(pack, 995);

  // A plain picture holds no game.
  Save(Bitmap(300, 200, MakePixel(10, 200, 30)), shots / "plain.png");
  run = RunScanProgram({"--cut-templates", pack.Path().string(), shots / "plain.png"}, true);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("no game origin found"), std::string::npos) << run.output;

  // OUTDIR below a file cannot be made.
  run = RunScanProgram({"--cut-templates", shots / "lobby.png/pack", shots / "lobby.png"}, true);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("cannot create the folder"), std::string::npos) << run.output;

  // Arguments.
  EXPECT_EQ(RunScanProgram({"--cut-templates", pack.Path().string()}).exitCode, 2);
  EXPECT_EQ(RunScanProgram(
                {"--cut-templates", pack.Path().string(), "--origin", "12", shots / "lobby.png"})
                .exitCode,
            2);
  EXPECT_EQ(
      RunScanProgram({"--cut-templates", pack.Path().string(), "--score", "x", shots / "lobby.png"})
          .exitCode,
      2);
  run = RunScanProgram({"--help"}, true);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("--cut-templates OUTDIR"), std::string::npos);
}

// A game whose pictures are not ours (the stand-in's second look): the
// embedded anchors find none of its screens, so the user says what each
// screenshot shows (--screen, --shows) and where (--origin), one run per
// screenshot. Each run cuts that screen's pictures, each equal to the second
// look's own, and none that the screen does not show.
TEST(CutTemplates, EachScreenTheUserNamesIsCutThere) {
  struct Case {
    const char* shot;
    std::vector<int> cut;     // among the pictures cut
    std::vector<int> notCut;  // not cut
    int digits = 0;           // digit samples written
  };
  const Case cases[] = {
      {"title", {171, 172}, {}},
      {"lobby", {994, 995}, {}},
      {"table-ready", {173}, {174}},
      {"table-ready-hover", {174}, {173}},
      // Walls and both puck faces by their outlines, the bumper where the
      // user points at it, the GO marker only.
      {"game-table-go", {157, 176, 187, 188, 213, 224, 179, 185, 192, 193, 191}, {212, 178, 214}},
      {"game-table-ready-blue", {178}, {214, 176, 212}},
      {"game-table-ready-red", {214}, {178}},
      {"game-table-ok", {212}, {176}},
      {"practice-table", {177}, {}},
      {"game-over-button", {998}, {157, 997, 996}},
      {"game-over-screen-997", {997}, {998, 996}},
      {"game-over-results", {211}, {}, 3},
      {"prompt-joining-player", {215, 216}, {}},
      {"prompt-missing-player", {220, 221}, {}},
  };
  std::map<int, Bitmap> truth;
  for (standin::CutTemplate& t : standin::CutAllTemplates(standin::Look::kSecond))
    truth[t.id] = std::move(t.picture);
  TempFolder shots("second-shots");
  std::map<std::string, standin::Screenshot> byName;
  for (standin::Screenshot& shot : standin::UserScreenshots(standin::Look::kSecond)) {
    Save(shot.picture, shots / (shot.name + ".png"));
    byName[shot.name] = std::move(shot);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    ASSERT_EQ(byName.count(c.shot), 1u);
    const standin::Screenshot& shot = byName[c.shot];
    TempFolder pack(std::string("second-") + c.shot);
    std::vector<std::string> args = {
        "--cut-templates", pack.Path().string(),
        "--origin",        std::to_string(shot.origin.x) + "," + std::to_string(shot.origin.y),
        "--screen",        shot.screen};
    if (!shot.shows.empty()) args.insert(args.end(), {"--shows", shot.shows});
    std::istringstream places(shot.places);
    for (std::string place; std::getline(places, place, ';');)
      args.insert(args.end(), {"--place", place});
    if (shot.score >= 0) {
      args.insert(args.end(),
                  {"--score", std::to_string(shot.score), "--tokens", std::to_string(shot.tokens)});
    }
    args.push_back(shots / (std::string(c.shot) + ".png"));
    const ScanRun run = RunScanProgram(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (int id : c.cut) {
      SCOPED_TRACE(testing::Message() << "template " << id);
      Bitmap cut;
      std::string error;
      ASSERT_TRUE(ReadBmpFile(pack / (std::to_string(id) + ".bmp"), cut, error)) << run.output;
      EXPECT_TRUE(SamePixels(cut, truth[id]));
    }
    for (int id : c.notCut)
      EXPECT_FALSE(fs::exists(pack / (std::to_string(id) + ".bmp"))) << id << "\n" << run.output;
    int digits = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(pack.Path()))
      digits += e.path().filename().string().starts_with("digit-") ? 1 : 0;
    EXPECT_EQ(digits, c.digits);
  }
}

// Without --screen a prompt window of the second look is no screen at all:
// its edge beside a button is not taken for the game-over bar.
TEST(CutTemplates, APromptWindowIsNotTakenForTheGameOverScreen) {
  TempFolder shots("prompts");
  TempFolder pack("prompts-pack");
  for (const standin::Screenshot& shot : standin::UserScreenshots(standin::Look::kSecond)) {
    if (!shot.name.starts_with("prompt-")) continue;
    SCOPED_TRACE(shot.name);
    Save(shot.picture, shots / (shot.name + ".png"));
    const ScanRun run =
        RunScanProgram({"--cut-templates", pack.Path().string(), shots / (shot.name + ".png")});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output.find(", origin"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cut 0 pictures"), std::string::npos) << run.output;
  }
}

// --templates: the anchors of a pack find the game the embedded ones do not.
TEST(CutTemplates, ThePackGivenFindsItsGame) {
  TempFolder shots("pack-given");
  TempFolder first("pack-given-first");
  TempFolder second("pack-given-second");
  for (const standin::Screenshot& shot : standin::UserScreenshots(standin::Look::kSecond)) {
    if (shot.name != "title") continue;
    Save(shot.picture, shots / "title.png");
    const std::string origin = std::to_string(shot.origin.x) + "," + std::to_string(shot.origin.y);
    ASSERT_EQ(RunScanProgram({"--cut-templates", first.Path().string(), "--origin", origin,
                              "--screen", "title", shots / "title.png"})
                  .exitCode,
              0);
    // Found by itself with the pack just made; not with the embedded pictures.
    ScanRun run = RunScanProgram({"--cut-templates", second.Path().string(), "--templates",
                                  first.Path().string(), shots / "title.png"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("title screen (layout kind 5), origin " + origin), std::string::npos)
        << run.output;
    run = RunScanProgram({"--cut-templates", second.Path().string(), shots / "title.png"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
  }
}

TEST(CutTemplates, ScreenShowsAndTemplatesAreCheckedOnTheCommandLine) {
  TempFolder shots("screen-args");
  TempFolder pack("screen-args-pack");
  Save(At(ScreenKind::kTitle).Render(), shots / "title.png");
  const std::string shot = shots / "title.png";
  const std::string out = pack.Path().string();
  ScanRun run = RunScanProgram({"--cut-templates", out, "--screen", "bridge", shot}, true);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("unknown screen \"bridge\""), std::string::npos) << run.output;
  for (const char* shows : {"x", "176,", "0", ""}) {
    run = RunScanProgram({"--cut-templates", out, "--shows", shows, shot}, true);
    EXPECT_EQ(run.exitCode, 2) << shows;
    EXPECT_NE(run.output.find("--shows wants picture ids"), std::string::npos) << run.output;
  }
  for (const char* place : {"191", "191@", "x@1,2", "191@1", "0@1,2"}) {
    run = RunScanProgram({"--cut-templates", out, "--place", place, shot}, true);
    EXPECT_EQ(run.exitCode, 2) << place;
    EXPECT_NE(run.output.find("--place wants ID@X,Y"), std::string::npos) << run.output;
  }
  run = RunScanProgram({"--cut-templates", out, "--templates", shots / "none", shot}, true);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("no template pack there"), std::string::npos) << run.output;
  // The screen named, as its message name too, is the only answer.
  run = RunScanProgram({"--cut-templates", out, "--screen", "lobby", shot}, true);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("no lobby (layout kind 1) found"), std::string::npos) << run.output;
  run = RunScanProgram({"--cut-templates", out, "--screen", "title screen (layout kind 5)", shot});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  ExpectCutEqualsEmbedded(pack, 171);
}

}  // namespace
}  // namespace corvane
