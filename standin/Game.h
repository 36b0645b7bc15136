// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The stand-in for Shuffle Bump: a small puck-shooting game that shows its
// screens at fixed offsets from their anchors, reads mouse input as the real
// game does, and reports the truth about every frame for tests.
//
// Coordinates are pixels of the game picture (kGameWidth × kGameHeight); the
// front end places that picture inside a browser-like window. Time advances
// only through Step (one call = one animation frame at 60 frames a second),
// and every random choice comes from the seed, so a game is reproducible.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "image/Bitmap.h"
#include "standin/Geometry.h"
#include "standin/Look.h"
#include "standin/Physics.h"
#include "standin/Prompts.h"
#include "standin/Table.h"

namespace corvane::standin {

constexpr int kGameWidth = 480;
constexpr int kGameHeight = 490;
constexpr int kFramesPerSecond = 60;

// The six screens; LayoutKindOf gives the number the screen reader uses.
enum class ScreenKind { kTitle, kLobby, kReady, kTable, kPractice, kGameOver };
int LayoutKindOf(ScreenKind s);
// The game origin of each screen (the anchor point the screen reader finds).
Point OriginOf(ScreenKind s);

// The game-over forms a finished game shows.
enum class GameOverForm {
  kPanel,   // results panel on the table: marker 211, score, tokens won, button
  kButton,  // the game-over button drawn over the table (bar 998 beside a dark button)
  kScreen,  // the game-over screen of its own (bar 998, 997 or 996, and the results)
};

// How a game's end went on screen. In ordinary play every end shows the
// results panel first, for Options::panelFrames, and only then may the
// game-over button or screen replace it or a "Play Again?" window open. The
// other forms are scripted only: shown at once (pictures for the screen
// tests), or the two ends that the counting rules pass over.
enum class EndForm {
  kPanel,            // the results panel until it is answered
  kPanelThenButton,  // the results panel, then the game-over button over the table
  kPanelThenScreen,  // the results panel, then the game-over screen of its own
  kButton,           // scripted: the game-over button at once, no numbers
  kScreen,           // scripted: the game-over screen at once
  kPlayAgainOnly,    // scripted: no form; "Play Again?" opens with the end
  kScreenLeftThird,  // scripted: the game-over screen at once, its anchor in the left third
};
constexpr int kEndFormCount = 7;

// One finished game: how its end was shown and its numbers.
struct EndRecord {
  EndForm form = EndForm::kPanel;
  int score = 0;
  int tokens = 0;
  bool operator==(const EndRecord&) const = default;
};

// Phases of the table screens.
enum class TablePhase {
  kWaitGo,    // the GO button (marker 176) waits for a click
  kReady,     // the player's puck waits in the launch zone
  kDragging,  // the player holds the puck
  kMoving,    // pucks are moving after the player's shot
  kOpponent,  // the opponent's puck is moving
  kWaitOk,    // the OK button (marker 212) waits for a click
  kOver,      // the game has ended (table shows its end)
};

struct Options {
  std::uint32_t seed = 1;
  ScreenKind start = ScreenKind::kTitle;
  int shotsPerGame = 8;
  // Random prompt windows and opponent turns from the seed; off gives a
  // fully scripted game (prompts only through OpenPrompt).
  bool randomPrompts = true;
  bool opponent = true;
  // Frames the ready puck may wait before "Extend Turn Time" opens, and
  // frames that prompt waits before it counts as declined.
  int turnFrames = 60 * kFramesPerSecond;
  int promptFrames = 20 * kFramesPerSecond;
  // -1: chosen from the seed per game.
  // The form the end settles on after the results panel (GameOverForm as
  // int): the panel stays, or the game-over button or screen follows it.
  int gameOverForm = -1;
  int gameOverBar = -1;  // 0: bar 998, 1: 997, 2: 996
  // The game-over button's look (both pass the screen reader's colour
  // tests): 0 a dark grey button with orange all round, 1 a black button,
  // 2 orange only above the bar.
  int gameOverLook = -1;
  // Every end (EndForm as int), scripted ends included; -1 for ordinary play.
  int endForm = -1;
  // How long the results panel shows before anything else happens.
  int panelFrames = 3 * kFramesPerSecond;
  // Digit size of the results panel's numbers (DigitSize as int); -1 takes
  // the three sizes in turn, game after game.
  int panelDigits = -1;
  int level = -1;  // table level index
  // The style the game is drawn in (Look.h); the rules, places and sizes
  // are the same in every look.
  Look look = Look::kStandard;
};

// What a placed template covers (the rectangle it is cut from).
struct TemplatePlacement {
  int id = 0;
  Rect rect;
};

// One blocker as drawn and as the table reader reports it.
struct BlockerTruth {
  int templateId = 0;  // wall or bumper template; 0 for a blocked cell
  int probe = 0;       // blocked-cell probe 1..5; 0 for walls
  Rect drawn;          // the pixels it covers
  Rect reader;         // the rectangle the table reader appends for it
};

struct GroundTruth {
  ScreenKind screen = ScreenKind::kTitle;
  int layoutKind = 0;
  Point origin;
  // Positions of the screen-state string that the game picture shows
  // ('X' or '.'); prompt windows are listed separately.
  std::string state = std::string(19, '.');
  // For each position shown: the area a click must land in.
  std::array<Rect, 19> clickRects{};
  // Table screens only.
  std::array<int, 30> cellValues{};
  std::array<int, 30> cellProbe{};  // blocked-cell probe 1..5 or 0
  std::vector<BlockerTruth> blockers;
  std::vector<Point> pucks;
  std::vector<bool> puckRed;
  std::optional<Point> readyPuck;  // centre of the waiting puck
  bool readyPuckRed = false;
  std::optional<Rect> overlay;  // a panel over the table that hides cells
  int score = 0;
  int tokensWon = 0;
  int shotsLeft = 0;
  int gamesFinished = 0;
  std::vector<int> finishedScores;  // the score of each finished game, in order
  std::vector<EndRecord> ends;      // each finished game's end, in order
  int playerShots = 0;              // the player's shots that came to rest (not in practice)
  int lastRestCell = -1;            // the cell (0..29) the last of them rested in; -1 off the cells
  // Every prompt answered, in order: the prompt and the button's position.
  std::vector<std::pair<PromptKind, int>> answers;
  std::vector<TemplatePlacement> placements;
  std::vector<PromptKind> prompts;  // open prompt windows, oldest first

  // The same truth with every game-picture coordinate moved by (dx, dy).
  GroundTruth Shifted(int dx, int dy) const;
};

class Game {
 public:
  explicit Game(const Options& options = {});

  // ---- Time -----------------------------------------------------------------
  void Step(int frames = 1);
  std::uint64_t Frame() const { return frame_; }

  // ---- Input (game-picture coordinates) ---------------------------------------
  void MouseMove(Point p);
  void MouseDown(Point p);
  void MouseUp(Point p);
  // A click in a prompt window's own coordinates (its outer rectangle).
  void PromptMouseDown(PromptKind kind, Point p);
  void PromptMouseUp(PromptKind kind, Point p);

  // ---- Pictures -------------------------------------------------------------------
  Bitmap Render() const;
  void Render(Bitmap& out) const;  // out is resized to the game picture
  Bitmap RenderPrompt(PromptKind kind) const;
  GroundTruth Truth() const;

  // ---- Scripting (tests, template cutting) ------------------------------------
  void GoTo(ScreenKind screen);
  void NewGame();            // table, GO button, fresh level
  void SetLevel(int level);  // the table's layout
  void SetLevel(const Level& level);
  void OpenPrompt(PromptKind kind);  // no effect when already open
  void ClosePrompt(PromptKind kind);
  bool PromptOpen(PromptKind kind) const;
  const std::vector<PromptKind>& OpenPrompts() const { return prompts_; }
  // Puts the player's puck in the launch zone (centre x) at once.
  void MakeReady(int x = -1, bool red = false);
  // Places a resting puck on the table.
  void AddPuck(Point center, bool red);
  void ClearPucks();
  // Ends the game now showing `form` at once (EndForm kPanel, kButton or
  // kScreen), with bar `bar` for the button and the screen.
  void EndGame(GameOverForm form, int bar = 0);
  // Ends the game now the way `form` says.
  void EndGameAs(EndForm form);
  void SetScore(int score) { score_ = score; }
  void ShowOkButton();

  ScreenKind Screen() const { return screen_; }
  TablePhase Phase() const { return phase_; }
  const Level& CurrentLevel() const { return level_; }
  const std::vector<Puck>& Pucks() const { return pucks_; }
  int Score() const { return score_; }
  int TokensWon() const { return tokensWon_; }
  int ShotsLeft() const { return shotsLeft_; }
  int GamesFinished() const { return gamesFinished_; }
  const std::vector<EndRecord>& Ends() const { return ends_; }
  // How many pucks have been put in the launch zone for the player so far
  // (tells one waiting puck from the next).
  int ReadyPucks() const { return readyPucks_; }
  // The way later games end (EndForm as int; -1 for ordinary play).
  void SetEndForm(int form) { options_.endForm = form; }
  // The result of the player's last shot: where its puck came to rest (or
  // nullopt when it left the table) and the points it scored.
  std::optional<Point> LastRest() const { return lastRest_; }
  int LastPoints() const { return lastPoints_; }

  // The launch line and zone of the table screens.
  static Rect LaunchZone();
  static int LaunchLineY();
  // How far a pull of `pull` pixels sends the puck on an open table, by the
  // table's own physics (the practice table's band is half as stiff).
  static double Reach(double pull, bool practice);
  // The obstacles of the current table as the pucks meet them.
  std::vector<physics::Obstacle> Obstacles() const;

  // Shoots the ready puck as a press at grab, drag and release at release:
  // it leaves from where it waits along (grab - release), as fast as the
  // pull's length asks. (Through the mouse, a press must hit the puck; the
  // waiting puck slides under the pointer along the launch line while the
  // pointer is over the launch zone.)
  void Shoot(Point grab, Point release);

 private:
  void Launch(Puck& p, double dirX, double dirY, double speed);
  void PhysicsFrame();
  void SlideReadyPuck();
  void Settle();
  void NextTurn();
  void OpponentShot();
  void FinishGame(EndForm form);
  void AdvanceEnd();
  Point GameOverBar() const;
  void PressButton(int position);
  void AnswerPrompt(PromptKind kind, int position);
  bool HoverReadyButton() const;
  std::optional<Rect> ButtonRect(int position) const;
  void RenderInto(Bitmap& bmp, GroundTruth* truth) const;
  void RenderTable(Bitmap& bmp, GroundTruth* truth) const;
  int Random(int lo, int hi);  // inclusive
  bool Chance(double p);

  Options options_;
  std::mt19937 rng_;
  std::uint64_t frame_ = 0;
  ScreenKind screen_ = ScreenKind::kTitle;
  TablePhase phase_ = TablePhase::kWaitGo;
  Level level_;
  std::vector<Puck> pucks_;
  int shotPuck_ = -1;  // index into pucks_ of the puck in play
  bool playerRed_ = false;
  int readyX_ = 0;
  Point grab_;
  Point dragPos_;
  Point cursor_{-1, -1};
  int score_ = 0;
  int tokensWon_ = 0;
  int shotsLeft_ = 0;
  int shotsTaken_ = 0;
  int gamesFinished_ = 0;
  int turnFrames_ = 0;
  int extendFrames_ = 0;
  bool practice_ = false;
  GameOverForm overForm_ = GameOverForm::kPanel;  // the form shown now
  int overBar_ = 0;
  int overLook_ = 0;
  EndForm endForm_ = EndForm::kPanel;
  int overFrames_ = 0;  // frames since the game ended
  int readyPucks_ = 0;
  std::vector<EndRecord> ends_;
  std::optional<Point> lastRest_;
  int lastPoints_ = 0;
  int lastRestCell_ = -1;
  int playerShots_ = 0;
  std::vector<int> finishedScores_;
  std::vector<std::pair<PromptKind, int>> answers_;
  std::vector<PromptKind> prompts_;
  // Press that started on a button (position), answered on release inside it.
  int pressedPosition_ = -1;
  std::optional<PromptKind> pressedPrompt_;
  int pressedPromptPosition_ = -1;
};

}  // namespace corvane::standin
