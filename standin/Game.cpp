// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/Game.h"

#include <algorithm>
#include <cmath>

#include "standin/Paint.h"
#include "standin/Screens.h"

namespace corvane::standin {

namespace {

// A puck whose y lies below this line when Settle runs is removed from the table. With the table
// origin (100, 80), any puck with y greater than 385 is dropped, and so is the shot's scoring
// position.
constexpr int kFoulLine = 305;  // pucks resting below origin.y + this leave the table
// 30 seconds at 60 frames a second, so 1800 frames. Step settles the turn after this many physics
// frames even if a puck is still moving.
constexpr int kMaxMovingFrames = 30 * kFramesPerSecond;
// The waiting puck slides under the pointer along the launch line, at most
// this many pixels a frame, within [origin.x + kSlideLeft, origin.x + kSlideRight].
constexpr int kSlidePerFrame = 12;
// With the table origin x of 100, the waiting puck stays within x 162..428. Shoot clamps readyX_
// to the same range, so a puck set outside it by MakeReady still leaves from inside.
constexpr int kSlideLeft = 62;
constexpr int kSlideRight = 328;
// The bumper's drawn disc: the pixels with dx² + dy² <= 30 around its centre.
constexpr double kBumperRadius = 5.5;

// The pull that sends a puck `distance` pixels on an open table (the
// opponent aims by the table's own physics).
double PullFor(double distance, bool practice) {
  // Bisection over pulls 0..400. It relies on Reach growing with the pull. Fifty halvings shrink
  // the interval to 400/2^50. A distance beyond Reach(400) drives lo towards 400, so the answer
  // tops out near 400. The ternary picks which bound the assignment writes to.
  double lo = 0, hi = 400;
  for (int i = 0; i < 50; ++i) {
    const double mid = (lo + hi) / 2;
    (Game::Reach(mid, practice) < distance ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

}  // namespace

// Fixed number per screen for the screen reader. The trailing 0 is reached only by a value outside
// the enum's six members.
int LayoutKindOf(ScreenKind s) {
  switch (s) {
    case ScreenKind::kTitle:
      return 5;
    case ScreenKind::kLobby:
      return 1;
    case ScreenKind::kReady:
      return 6;
    case ScreenKind::kTable:
      return 3;
    case ScreenKind::kPractice:
      return 2;
    case ScreenKind::kGameOver:
      return 4;
  }
  return 0;
}

// The table and the practice table share one origin, so helpers that take the table origin also
// fit the practice screen. A value outside the enum gets a default Point.
Point OriginOf(ScreenKind s) {
  switch (s) {
    case ScreenKind::kTitle:
      return {200, 320};
    case ScreenKind::kLobby:
      return {40, 40};
    case ScreenKind::kReady:
      return {150, 250};
    case ScreenKind::kTable:
    case ScreenKind::kPractice:
      return {100, 80};
    case ScreenKind::kGameOver:
      return {260, 420};
  }
  return {};
}

// Only the click rectangles of positions marked 'X' are moved; unshown positions keep their
// default rect. The optional ready puck and overlay move only when present. Cell values, probes,
// scores and other non-coordinate fields are copied unchanged.
GroundTruth GroundTruth::Shifted(int dx, int dy) const {
  GroundTruth t = *this;
  t.origin = {origin.x + dx, origin.y + dy};
  for (int i = 0; i < 19; ++i)
    if (state[i] == 'X') t.clickRects[i] = clickRects[i].Shifted(dx, dy);
  for (BlockerTruth& b : t.blockers) {
    b.drawn = b.drawn.Shifted(dx, dy);
    b.reader = b.reader.Shifted(dx, dy);
  }
  for (Point& p : t.pucks)
    p = {p.x + dx, p.y + dy};
  if (t.readyPuck) t.readyPuck = Point{t.readyPuck->x + dx, t.readyPuck->y + dy};
  if (t.overlay) t.overlay = t.overlay->Shifted(dx, dy);
  for (TemplatePlacement& pl : t.placements)
    pl.rect = pl.rect.Shifted(dx, dy);
  return t;
}

// ---- Construction and scripting ---------------------------------------------------------

Game::Game(const Options& options) : options_(options), rng_(options.seed) {
  // Level 0 is built first so that level_ holds a usable table whatever the start screen.
  // GoTo(kTable) replaces it through NewGame, and kPractice replaces it with the practice level.
  level_ = MakeLevel(0, OriginOf(ScreenKind::kTable));
  GoTo(options.start);
}

// Both ends are inclusive. Each call draws from the one shared rng_, so the order of Random and
// Chance calls decides every later result for a given seed.
int Game::Random(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

bool Game::Chance(double p) {
  return std::uniform_real_distribution<double>(0, 1)(rng_) < p;
}

// Always the table's origin. This also serves the practice screen because OriginOf gives both the
// same point.
Rect Game::LaunchZone() {
  return LaunchZoneAt(OriginOf(ScreenKind::kTable));
}

// Middle row of the launch zone. Integer division rounds down for an odd height.
int Game::LaunchLineY() {
  const Rect z = LaunchZone();
  return z.y1 + (z.y2 - z.y1) / 2;
}

double Game::Reach(double pull, bool practice) {
  return physics::FreeTravel(physics::LaunchSpeed(pull, practice));
}

// Pieces use their own drawn rectangles. A bumper becomes a disc centred 5 pixels in from its
// drawn top-left corner, with radius 5.5 (5.5² = 30.25, so every pixel with dx² + dy² <= 30 lies
// inside). Every other piece becomes a box with wall bounce.
std::vector<physics::Obstacle> Game::Obstacles() const {
  using physics::Obstacle;
  std::vector<Obstacle> out;
  for (const Piece& piece : level_.pieces) {
    const PieceSpec* spec = FindPiece(piece.id);
    const Rect d = piece.Drawn();
    if (spec && spec->bumper) {
      out.push_back(Obstacle::Disc(d.x1 + 5, d.y1 + 5, kBumperRadius, physics::kBumperBounce));
    } else {
      out.push_back(Obstacle::Box(d, physics::kWallBounce));
    }
  }
  // Blocked cells follow the current screen's origin. Cell i lies in column i % kColumns and row i
  // / kColumns, and cells with Block::kNone add no obstacle.
  const Point o = OriginOf(screen_);
  for (int i = 0; i < 30; ++i) {
    const Block b = level_.blocks[i];
    if (b == Block::kNone) continue;
    out.push_back(Obstacle::Box(BlockRect(b, CellRect(o, i % kColumns, i / kColumns)),
                                physics::kBlockBounce, BlockCorner(b)));
  }
  return out;
}

void Game::GoTo(ScreenKind screen) {
  switch (screen) {
    case ScreenKind::kTable:
      NewGame();
      return;
    // Practice resets the pucks, shot count and score, then waits for GO. shotsLeft_, tokensWon_
    // and the game-over settings keep their values.
    case ScreenKind::kPractice:
      screen_ = screen;
      practice_ = true;
      level_ = PracticeLevel(OriginOf(screen));
      pucks_.clear();
      shotPuck_ = -1;
      shotsTaken_ = 0;
      score_ = 0;
      phase_ = TablePhase::kWaitGo;
      return;
    // Reaching the game-over screen this way sets no record. gamesFinished_, ends_ and
    // finishedScores_ change only in FinishGame.
    case ScreenKind::kGameOver:
      screen_ = screen;
      phase_ = TablePhase::kOver;
      endForm_ = EndForm::kScreen;
      overFrames_ = 0;
      return;
    // The title, lobby and ready screens change only screen_. The phase, level and pucks stay as
    // they were.
    default:
      screen_ = screen;
      return;
  }
}

void Game::NewGame() {
  screen_ = ScreenKind::kTable;
  practice_ = false;
  // Without a set level, index 0 is never drawn at random. It appears only through the
  // constructor, SetLevel or Options::level.
  const int levelIndex = options_.level >= 0 ? options_.level : Random(1, LevelCount() - 1);
  level_ = MakeLevel(levelIndex, OriginOf(ScreenKind::kTable));
  pucks_.clear();
  shotPuck_ = -1;
  score_ = 0;
  tokensWon_ = 0;
  shotsLeft_ = options_.shotsPerGame;
  shotsTaken_ = 0;
  // The random draws come in a fixed order: level, colour, game-over bar, button look, then the
  // waiting-player chance. Reordering them changes every later game for the same seed.
  playerRed_ = Chance(0.5);
  overForm_ = GameOverForm::kPanel;
  overBar_ = options_.gameOverBar >= 0 ? options_.gameOverBar : Random(0, 2);
  overLook_ = options_.gameOverLook >= 0 ? options_.gameOverLook : Random(0, 2);
  phase_ = TablePhase::kWaitGo;
  lastRest_.reset();
  lastPoints_ = 0;
  // Only these two prompts close on a new game. Any other open prompt window stays listed.
  ClosePrompt(PromptKind::kPlayAgain);
  ClosePrompt(PromptKind::kExtendTurnTime);
  if (options_.randomPrompts && Chance(0.3)) OpenPrompt(PromptKind::kWaitingForPlayer);
}

void Game::SetLevel(int level) {
  level_ = MakeLevel(level, OriginOf(ScreenKind::kTable));
}

void Game::SetLevel(const Level& level) {
  level_ = level;
}

// A kind already open is not added twice. Opening "Extend Turn Time" always restarts its
// countdown, even when it was already open.
void Game::OpenPrompt(PromptKind kind) {
  if (!PromptOpen(kind)) prompts_.push_back(kind);
  if (kind == PromptKind::kExtendTurnTime) extendFrames_ = 0;
}

void Game::ClosePrompt(PromptKind kind) {
  // Removes every copy of the kind. A pending press on that prompt is dropped so a later release
  // cannot answer a closed window.
  prompts_.erase(std::remove(prompts_.begin(), prompts_.end(), kind), prompts_.end());
  if (pressedPrompt_ == kind) pressedPrompt_.reset();
}

bool Game::PromptOpen(PromptKind kind) const {
  return std::find(prompts_.begin(), prompts_.end(), kind) != prompts_.end();
}

void Game::MakeReady(int x, bool red) {
  // From any non-table screen a full NewGame runs first, which also draws from rng_. The default x
  // is origin.x + 195, which is 295 on the table. The x given is not clamped here.
  if (screen_ != ScreenKind::kTable && screen_ != ScreenKind::kPractice) NewGame();
  playerRed_ = red;
  readyX_ = x >= 0 ? x : OriginOf(screen_).x + 195;
  ++readyPucks_;
  phase_ = TablePhase::kReady;
  turnFrames_ = 0;
}

void Game::AddPuck(Point c, bool red) {
  Puck p;
  p.x = c.x;
  p.y = c.y;
  p.red = red;
  pucks_.push_back(p);
}

void Game::ClearPucks() {
  pucks_.clear();
  shotPuck_ = -1;
}

// Only the bar is set here. overLook_ keeps the value chosen by NewGame.
void Game::EndGame(GameOverForm form, int bar) {
  overBar_ = bar;
  switch (form) {
    case GameOverForm::kPanel:
      FinishGame(EndForm::kPanel);
      break;
    case GameOverForm::kButton:
      FinishGame(EndForm::kButton);
      break;
    case GameOverForm::kScreen:
      FinishGame(EndForm::kScreen);
      break;
  }
}

void Game::EndGameAs(EndForm form) {
  FinishGame(form);
}

// Changes only the phase. The pucks, score and prompts stay, and pressing OK afterwards readies a
// new puck.
void Game::ShowOkButton() {
  phase_ = TablePhase::kWaitOk;
}

// ---- Time ------------------------------------------------------------------------------------

void Game::Step(int frames) {
  for (int f = 0; f < frames; ++f) {
    ++frame_;
    // The end keeps counting on every screen, before the table check, so a game that has moved to
    // the game-over screen still reaches its panelFrames step.
    if (phase_ == TablePhase::kOver) AdvanceEnd();
    const bool table = screen_ == ScreenKind::kTable || screen_ == ScreenKind::kPractice;
    if (!table) continue;
    // The player's shot and the opponent's shot share the same physics. The turn settles once no
    // puck moves or after kMaxMovingFrames.
    if (phase_ == TablePhase::kMoving || phase_ == TablePhase::kOpponent) {
      PhysicsFrame();
      ++turnFrames_;
      const bool moving =
          std::any_of(pucks_.begin(), pucks_.end(), [](const Puck& p) { return p.Moving(); });
      if (!moving || turnFrames_ > kMaxMovingFrames) Settle();
    } else if (phase_ == TablePhase::kReady) {
      SlideReadyPuck();
    }
    // The turn clock runs only while the puck waits outside practice; dragging pauses it. With the
    // defaults, 3600 waiting frames open "Extend Turn Time". While it is open, turnFrames_ stops
    // and extendFrames_ counts to 1200, after which the prompt is answered as position 5 (Don't
    // Extend).
    if (phase_ == TablePhase::kReady && !practice_) {
      if (PromptOpen(PromptKind::kExtendTurnTime)) {
        if (++extendFrames_ >= options_.promptFrames) AnswerPrompt(PromptKind::kExtendTurnTime, 5);
      } else if (++turnFrames_ >= options_.turnFrames) {
        OpenPrompt(PromptKind::kExtendTurnTime);
      }
    }
  }
}

void Game::SlideReadyPuck() {
  const Point o = OriginOf(screen_);
  // The puck slides only while the pointer is inside the launch zone. Example: readyX_ 200 and
  // pointer x 300 on the table give a target of 300, so the puck moves by +12 to 212 this frame.
  if (!LaunchZoneAt(o).Contains(cursor_)) return;
  const int to = std::clamp(cursor_.x, o.x + kSlideLeft, o.x + kSlideRight);
  readyX_ += std::clamp(to - readyX_, -kSlidePerFrame, kSlidePerFrame);
}

void Game::Launch(Puck& p, double dirX, double dirY, double speed) {
  const double len = std::hypot(dirX, dirY);
  // The direction is normalised so only speed sets the pace. A direction of near-zero length
  // leaves vx and vy as they were.
  if (len < 1e-9) return;
  p.vx = dirX / len * speed;
  p.vy = dirY / len * speed;
}

void Game::PhysicsFrame() {
  const Point o = OriginOf(screen_);
  // The pucks' field relative to the origin. On the table, (100, 80) gives x 153..440 and y
  // 24..467.
  const Rect field{o.x + 53, o.y - 56, o.x + 340, o.y + 387};
  physics::StepFrame(pucks_, Obstacles(), field);
}

void Game::Settle() {
  const Point o = OriginOf(screen_);
  for (Puck& p : pucks_)
    p.vx = p.vy = 0;
  const bool opponentTurn = phase_ == TablePhase::kOpponent;
  std::optional<Point> rest;
  // The shot puck's position is read before the foul-line filter, because removing pucks changes
  // the indices that shotPuck_ points into.
  if (shotPuck_ >= 0 && shotPuck_ < static_cast<int>(pucks_.size()))
    rest = pucks_[shotPuck_].Center();
  // Pucks short of the foul line leave the table.
  std::vector<Puck> kept;
  for (const Puck& p : pucks_)
    if (p.y <= o.y + kFoulLine) kept.push_back(p);
  pucks_ = std::move(kept);
  shotPuck_ = -1;
  // A shot puck that went past the foul line was removed above, so it has no resting place and
  // scores nothing.
  if (rest && rest->y > o.y + kFoulLine) rest.reset();
  int points = 0;
  int restCell = -1;
  if (rest) {
    // Every cell is checked. If more than one cell contains the point, the highest index wins. A
    // blocked cell still sets restCell but leaves the points at 0.
    for (int i = 0; i < 30; ++i) {
      if (!CellRect(o, i % kColumns, i / kColumns).Contains(*rest)) continue;
      restCell = i;
      if (level_.blocks[i] == Block::kNone) points = level_.values[i];
    }
  }
  // The opponent's shot never scores and never changes lastRest_. The OK button follows.
  if (opponentTurn) {
    phase_ = TablePhase::kWaitOk;
    if (options_.randomPrompts && Chance(0.15)) OpenPrompt(PromptKind::kMissingPlayer);
    return;
  }
  lastRest_ = rest;
  lastPoints_ = points;
  lastRestCell_ = restCell;
  if (!practice_) ++playerShots_;
  // Practice shots cost no shotsLeft_. Every fifth shot waits for OK, which clears the pucks in
  // practice; otherwise a new puck appears at once at x origin+120..270.
  if (practice_) {
    ++shotsTaken_;
    phase_ = shotsTaken_ % 5 == 0 ? TablePhase::kWaitOk : TablePhase::kReady;
    readyX_ = o.x + Random(120, 270);
    ++readyPucks_;
    turnFrames_ = 0;
    return;
  }
  score_ += points;
  NextTurn();
}

void Game::NextTurn() {
  // A valid Options::endForm (0..6) is used as is. Otherwise gameOverForm, or a draw of 0..2,
  // picks the form: 1 gives panel then button, 2 gives panel then screen, and any other value
  // gives the panel alone.
  if (shotsLeft_ <= 0) {
    EndForm form = EndForm::kPanel;
    if (options_.endForm >= 0 && options_.endForm < kEndFormCount) {
      form = static_cast<EndForm>(options_.endForm);
    } else {
      const int settles = options_.gameOverForm >= 0 ? options_.gameOverForm : Random(0, 2);
      form = settles == 1   ? EndForm::kPanelThenButton
             : settles == 2 ? EndForm::kPanelThenScreen
                            : EndForm::kPanel;
    }
    FinishGame(form);
    return;
  }
  // No opponent shot comes before the player's first shot. After that each turn has a 40% chance.
  // Opponent shots do not use shotsLeft_.
  if (options_.opponent && shotsTaken_ > 0 && Chance(0.4)) {
    OpponentShot();
    return;
  }
  phase_ = TablePhase::kReady;
  readyX_ = OriginOf(screen_).x + Random(120, 270);
  ++readyPucks_;
  turnFrames_ = 0;
  if (options_.randomPrompts && Chance(0.08)) OpenPrompt(PromptKind::kJoiningPlayer);
}

// Aims at the centre of a random unblocked cell with positive value, or at cell (2,2) if there is
// none. The shot starts at x origin+80..310 with ±12 jitter on each axis. The pull is found by
// bisection for the exact jittered distance, so on an open table the puck stops near the target.
void Game::OpponentShot() {
  const Point o = OriginOf(screen_);
  std::vector<Point> targets;
  for (int i = 0; i < 30; ++i)
    if (level_.values[i] > 0 && level_.blocks[i] == Block::kNone)
      targets.push_back(CellRect(o, i % kColumns, i / kColumns).Center());
  if (targets.empty()) targets.push_back(CellRect(o, 2, 2).Center());
  const Point t = targets[Random(0, static_cast<int>(targets.size()) - 1)];
  Puck p;
  p.x = o.x + Random(80, 310);
  p.y = LaunchLineY();
  p.red = !playerRed_;
  const double aimX = t.x + Random(-12, 12) - p.x;
  const double aimY = t.y + Random(-12, 12) - p.y;
  Launch(p, aimX, aimY, physics::LaunchSpeed(PullFor(std::hypot(aimX, aimY), false), false));
  pucks_.push_back(p);
  // With no shot puck, Settle records no rest and scores nothing for this shot.
  shotPuck_ = -1;
  phase_ = TablePhase::kOpponent;
  turnFrames_ = 0;
}

void Game::FinishGame(EndForm form) {
  phase_ = TablePhase::kOver;
  // Tokens are twice the score, so a score of 7 gives 14. The record is pushed before the form is
  // applied, so scripted and ordinary ends are both counted.
  tokensWon_ = score_ * 2;
  ++gamesFinished_;
  finishedScores_.push_back(score_);
  ends_.push_back({form, score_, tokensWon_});
  endForm_ = form;
  overFrames_ = 0;
  // Only kScreen and kScreenLeftThird switch to the game-over screen at once. The panel-then forms
  // wait for AdvanceEnd.
  switch (form) {
    case EndForm::kPanel:
    case EndForm::kPanelThenButton:
    case EndForm::kPanelThenScreen:
      overForm_ = GameOverForm::kPanel;
      break;
    case EndForm::kButton:
      overForm_ = GameOverForm::kButton;
      break;
    case EndForm::kScreen:
    case EndForm::kScreenLeftThird:
      overForm_ = GameOverForm::kScreen;
      screen_ = ScreenKind::kGameOver;
      break;
    case EndForm::kPlayAgainOnly:
      overForm_ = GameOverForm::kPanel;  // not drawn: the window is the only sign
      OpenPrompt(PromptKind::kPlayAgain);
      break;
  }
}

// The end after the results panel has shown long enough: the form it
// settles on, and perhaps a "Play Again?" window.
void Game::AdvanceEnd() {
  // Acts exactly once, on the frame overFrames_ reaches panelFrames (180 by default). overFrames_
  // starts at 0 and is incremented before the test, so a panelFrames of zero or less never
  // matches.
  if (++overFrames_ != options_.panelFrames) return;
  // These two scripted ends neither change form nor open "Play Again?" later.
  if (endForm_ == EndForm::kPlayAgainOnly || endForm_ == EndForm::kScreenLeftThird) return;
  if (endForm_ == EndForm::kPanelThenButton) overForm_ = GameOverForm::kButton;
  if (endForm_ == EndForm::kPanelThenScreen) {
    overForm_ = GameOverForm::kScreen;
    screen_ = ScreenKind::kGameOver;
  }
  // Reached for kPanel, both panel-then forms, kButton and kScreen, with a 50% chance of "Play
  // Again?" each time.
  if (options_.randomPrompts && Chance(0.5)) OpenPrompt(PromptKind::kPlayAgain);
}

Point Game::GameOverBar() const {
  if (screen_ == ScreenKind::kGameOver) {
    return endForm_ == EndForm::kScreenLeftThird ? GameOverLeftThirdBar()
                                                 : OriginOf(ScreenKind::kGameOver);
  }
  return TableGameOverBar();
}

void Game::Shoot(Point grab, Point release) {
  const Point o = OriginOf(screen_);
  // The pull is the drag's length, and the puck leaves from release towards grab. Example: grab
  // (300,400) and release (300,460) give a pull of 60 and a shot straight up. No phase is checked,
  // so scripts may shoot at any time.
  const double pull = std::hypot(grab.x - release.x, grab.y - release.y);
  Puck p;
  p.x = std::clamp(readyX_, o.x + kSlideLeft, o.x + kSlideRight);
  p.y = LaunchLineY();
  p.red = playerRed_;
  Launch(p, grab.x - release.x, grab.y - release.y, physics::LaunchSpeed(pull, practice_));
  pucks_.push_back(p);
  shotPuck_ = static_cast<int>(pucks_.size()) - 1;
  ++shotsTaken_;
  if (!practice_) --shotsLeft_;
  phase_ = TablePhase::kMoving;
  turnFrames_ = 0;
  // A shot answers nothing: the extend prompt simply closes, with no entry in answers_.
  ClosePrompt(PromptKind::kExtendTurnTime);
}

// ---- Input ----------------------------------------------------------------------------------

std::optional<Rect> Game::ButtonRect(int position) const {
  // Each position has a face only on its own screen and phase. Position 14 on the table is the
  // game-over button or the results panel's button, depending on the current form, and none when
  // the end is kPlayAgainOnly.
  const Point o = OriginOf(screen_);
  const bool table = screen_ == ScreenKind::kTable || screen_ == ScreenKind::kPractice;
  switch (position) {
    case 0:
      if (screen_ == ScreenKind::kTitle) return PlayButtonBody();
      break;
    case 1:
      if (screen_ == ScreenKind::kLobby) return LobbyJoinFace();
      break;
    case 13:
      if (screen_ == ScreenKind::kReady) return ReadyButtonFace();
      break;
    case 12:
      if (table && phase_ == TablePhase::kWaitGo) return GoButtonFace(o);
      break;
    case 9:
      if (table && phase_ == TablePhase::kWaitOk) return OkButtonFace(o);
      break;
    case 14:
      if (screen_ == ScreenKind::kGameOver) return GameOverButtonFace(GameOverBar());
      if (screen_ == ScreenKind::kTable && phase_ == TablePhase::kOver &&
          endForm_ != EndForm::kPlayAgainOnly) {
        if (overForm_ == GameOverForm::kButton) return GameOverButtonFace(TableGameOverBar());
        if (overForm_ == GameOverForm::kPanel) return ResultsButtonFace(TableResultsMarker());
      }
      break;
    case 100:  // the lobby's practice button
      if (screen_ == ScreenKind::kLobby) return LobbyPracticeFace();
      break;
    default:
      break;
  }
  return std::nullopt;
}

void Game::MouseMove(Point p) {
  cursor_ = p;
  if (phase_ == TablePhase::kDragging) dragPos_ = p;
}

void Game::MouseDown(Point p) {
  cursor_ = p;
  pressedPosition_ = -1;
  // Buttons are checked before the puck, in this order, and the first face holding the point takes
  // the press.
  for (int pos : {0, 1, 9, 12, 13, 14, 100}) {
    const std::optional<Rect> r = ButtonRect(pos);
    if (r && r->Contains(p)) {
      pressedPosition_ = pos;
      return;
    }
  }
  // The puck is taken only by a press on it; a press beside it does nothing.
  const bool table = screen_ == ScreenKind::kTable || screen_ == ScreenKind::kPractice;
  // A press grabs the puck only within kPuckRadius of its centre (readyX_, launch line).
  if (table && phase_ == TablePhase::kReady &&
      std::hypot(p.x - readyX_, p.y - LaunchLineY()) <= physics::kPuckRadius) {
    grab_ = p;
    dragPos_ = p;
    phase_ = TablePhase::kDragging;
  }
}

void Game::MouseUp(Point p) {
  cursor_ = p;
  if (phase_ == TablePhase::kDragging) {
    dragPos_ = p;
    // A drag shorter than 3 pixels puts the puck back to waiting without a shot.
    if (std::hypot(p.x - grab_.x, p.y - grab_.y) < 3) {
      phase_ = TablePhase::kReady;
      return;
    }
    Shoot(grab_, p);
    return;
  }
  const int pos = pressedPosition_;
  pressedPosition_ = -1;
  if (pos < 0) return;
  // A button acts when the press and the release both lie inside it.
  const std::optional<Rect> r = ButtonRect(pos);
  if (r && r->Contains(p)) PressButton(pos);
}

void Game::PressButton(int pos) {
  switch (pos) {
    case 0:
      GoTo(ScreenKind::kLobby);
      break;
    case 1:
      GoTo(ScreenKind::kReady);
      break;
    case 100:
      GoTo(ScreenKind::kPractice);
      break;
    case 13:
    case 14:
      // The ready screen's button and the game-over button both start a new table game.
      NewGame();
      break;
    case 12:
      ClosePrompt(PromptKind::kWaitingForPlayer);
      [[fallthrough]];
    case 9:
      // Only OK on the practice table clears the pucks. GO closes the waiting-player prompt and
      // falls through, and both then ready a puck at x origin+120..270.
      if (pos == 9 && practice_) ClearPucks();
      phase_ = TablePhase::kReady;
      readyX_ = OriginOf(screen_).x + Random(120, 270);
      ++readyPucks_;
      turnFrames_ = 0;
      break;
    default:
      break;
  }
}

void Game::PromptMouseDown(PromptKind kind, Point p) {
  // Any press clears a pending prompt press. If faces overlap, the last matching button in the
  // layout wins.
  pressedPrompt_.reset();
  if (!PromptOpen(kind)) return;
  for (const PromptButton& b : LayoutOf(kind).buttons)
    if (b.face.Contains(p)) {
      pressedPrompt_ = kind;
      pressedPromptPosition_ = b.position;
    }
}

void Game::PromptMouseUp(PromptKind kind, Point p) {
  // A release answers only when it comes on the same prompt kind and inside the same button that
  // was pressed.
  if (!pressedPrompt_ || *pressedPrompt_ != kind) return;
  pressedPrompt_.reset();
  for (const PromptButton& b : LayoutOf(kind).buttons)
    if (b.position == pressedPromptPosition_ && b.face.Contains(p)) AnswerPrompt(kind, b.position);
}

void Game::AnswerPrompt(PromptKind kind, int position) {
  ClosePrompt(kind);
  // The window closes and the answer is recorded before acting, even for positions that change
  // nothing.
  answers_.push_back({kind, position});
  switch (position) {
    case 11:  // Play Again
      NewGame();
      break;
    case 10:  // Start Game
      // Start Game acts only on the ordinary table while it waits for GO. On practice or in other
      // phases it is only recorded.
      if ((screen_ == ScreenKind::kTable) && phase_ == TablePhase::kWaitGo) {
        phase_ = TablePhase::kReady;
        readyX_ = OriginOf(screen_).x + Random(120, 270);
        ++readyPucks_;
        turnFrames_ = 0;
      }
      break;
    case 6:  // Extend
      turnFrames_ = 0;
      break;
    case 5:  // Don't Extend: the turn is lost
      // Declining costs the turn like a shot taken. With no shots left, NextTurn ends the game.
      // Step calls this too when the prompt times out.
      if (screen_ == ScreenKind::kTable && phase_ == TablePhase::kReady) {
        --shotsLeft_;
        ++shotsTaken_;
        NextTurn();
      }
      break;
    default:  // Yes, No, Resume, Use Computer, Wait for Player
      break;
  }
}

// ---- Pictures ---------------------------------------------------------------------------------

Bitmap Game::Render() const {
  Bitmap bmp(kGameWidth, kGameHeight, kGameBackground);
  RenderInto(bmp, nullptr);
  return bmp;
}

void Game::Render(Bitmap& out) const {
  // A picture of the right size is reused and not refilled with the background here.
  if (out.Width() != kGameWidth || out.Height() != kGameHeight)
    out = Bitmap(kGameWidth, kGameHeight, kGameBackground);
  RenderInto(out, nullptr);
}

Bitmap Game::RenderPrompt(PromptKind kind) const {
  // The pressed position is passed only when the pending press began in this same prompt;
  // otherwise it is -1.
  const int pressed = pressedPrompt_ && *pressedPrompt_ == kind ? pressedPromptPosition_ : -1;
  return RenderPromptWindow(kind, pressed, options_.look);
}

bool Game::HoverReadyButton() const {
  return ReadyButtonFace().Contains(cursor_);
}

GroundTruth Game::Truth() const {
  // Truth paints into a scratch picture so the truth comes from the same code that draws the
  // pixels.
  Bitmap scratch(kGameWidth, kGameHeight, kGameBackground);
  GroundTruth t;
  RenderInto(scratch, &t);
  return t;
}

void Game::RenderInto(Bitmap& bmp, GroundTruth* truth) const {
  Placements placements;
  GroundTruth local;
  GroundTruth& t = truth ? *truth : local;
  // The truth is reset each call. When no target is given, a local one absorbs the writes so the
  // drawing code stays the same.
  t = GroundTruth{};
  t.screen = screen_;
  t.layoutKind = LayoutKindOf(screen_);
  t.origin = OriginOf(screen_);
  t.score = score_;
  t.tokensWon = tokensWon_;
  t.shotsLeft = shotsLeft_;
  t.gamesFinished = gamesFinished_;
  t.finishedScores = finishedScores_;
  t.ends = ends_;
  t.playerShots = playerShots_;
  t.lastRestCell = lastRestCell_;
  t.answers = answers_;
  t.prompts = prompts_;
  auto show = [&](int pos, const Rect& r) {
    t.state[pos] = 'X';
    t.clickRects[pos] = r;
  };
  switch (screen_) {
    case ScreenKind::kTitle:
      PaintTitle(bmp, placements, options_.look);
      show(0, PlayButtonFace());
      break;
    case ScreenKind::kLobby:
      PaintLobby(bmp, placements, options_.look);
      show(1, LobbyJoinFace());
      break;
    case ScreenKind::kReady:
      PaintReady(bmp, HoverReadyButton(), placements, options_.look);
      show(13, ReadyButtonFace());
      break;
    case ScreenKind::kGameOver:
      // On the game-over screen the reported origin is the bar point, which lies in the left third
      // for kScreenLeftThird.
      t.origin = GameOverBar();
      PaintGameOverScreen(bmp, t.origin, overBar_, overLook_, score_, tokensWon_, placements,
                          options_.look);
      show(14, GameOverButtonFace(t.origin));
      break;
    case ScreenKind::kTable:
    case ScreenKind::kPractice:
      RenderTable(bmp, &t);
      // RenderTable writes its placements into t, and they are copied here so the final move below
      // keeps them.
      placements.insert(placements.end(), t.placements.begin(), t.placements.end());
      break;
  }
  t.placements = std::move(placements);
}

void Game::RenderTable(Bitmap& bmp, GroundTruth* t) const {
  // Expects a non-null truth. RenderInto always passes one.
  const Point o = OriginOf(screen_);
  Placements pl;
  const Look look = options_.look;
  PaintTableFrame(bmp, practice_, level_, o, score_, shotsLeft_, pl, look);
  PaintPieces(bmp, level_, pl, look);
  for (int i = 0; i < 30; ++i) {
    // A blocked cell reports value 0 and its block kind as its probe. Each blocked cell adds a
    // blocker whose drawn and reader rectangles are the same.
    t->cellValues[i] = level_.blocks[i] == Block::kNone ? level_.values[i] : 0;
    t->cellProbe[i] = static_cast<int>(level_.blocks[i]);
    if (level_.blocks[i] != Block::kNone) {
      const Rect r = BlockRect(level_.blocks[i], CellRect(o, i % kColumns, i / kColumns));
      t->blockers.push_back({0, static_cast<int>(level_.blocks[i]), r, r});
    }
  }
  for (const Piece& p : level_.pieces)
    t->blockers.push_back({p.id, 0, p.Drawn(), p.Reader()});
  for (const Puck& p : pucks_) {
    DrawPuck(bmp, p.Center().x, p.Center().y, p.red, look);
    t->pucks.push_back(p.Center());
    t->puckRed.push_back(p.red);
  }
  const int ly = LaunchLineY();
  auto show = [&](int pos, const Rect& r) {
    t->state[pos] = 'X';
    t->clickRects[pos] = r;
  };
  // Moving phases draw nothing beyond the pucks.
  switch (phase_) {
    case TablePhase::kWaitGo:
      PaintGoButton(bmp, o, pl, look);
      show(12, GoButtonFace(o));
      break;
    case TablePhase::kWaitOk:
      PaintOkButton(bmp, o, pl, look);
      show(9, OkButtonFace(o));
      break;
    case TablePhase::kReady: {
      DrawPuck(bmp, readyX_, ly, playerRed_, look);
      const Rect top = RectAt(readyX_ - 5, ly - 9, 10, 6);
      // A 10×6 strip above the puck's centre is reported with a template id chosen by the player's
      // colour.
      pl.push_back({playerRed_ ? 214 : 178, top});
      t->readyPuck = Point{readyX_, ly};
      t->readyPuckRed = playerRed_;
      show(16, LaunchZoneAt(o));
      break;
    }
    case TablePhase::kDragging: {
      // The puck follows the hand, held where it was taken.
      const Point held{readyX_ + dragPos_.x - grab_.x, ly + dragPos_.y - grab_.y};
      Line(bmp, readyX_, ly, held.x, held.y, PaletteOf(look).dragLine);
      DrawPuck(bmp, held.x, held.y, playerRed_, look);
      break;
    }
    case TablePhase::kOver:
      if (endForm_ == EndForm::kPlayAgainOnly) break;
      if (overForm_ == GameOverForm::kButton) {
        PaintGameOverWidget(bmp, TableGameOverBar(), overBar_, overLook_, pl, look);
        show(14, GameOverButtonFace(TableGameOverBar()));
        // The overlay runs from the bar point's x - 12 to x + 162 and from y - 22 to y + 25.
        t->overlay = Rect{TableGameOverBar().x - 12, TableGameOverBar().y - 22,
                          TableGameOverBar().x + 162, TableGameOverBar().y + 25};
      } else if (overForm_ == GameOverForm::kPanel) {
        // gamesFinished_ has already been incremented, so without the option the first game uses
        // size 1 (kSmall), then kMedium, kTall and kLarge in turn.
        const int digits =
            options_.panelDigits >= 0 ? options_.panelDigits : gamesFinished_ % kDigitSizeCount;
        PaintResultsPanel(bmp, TableResultsMarker(), score_, tokensWon_,
                          static_cast<DigitSize>(digits), pl, true, look);
        show(14, ResultsButtonFace(TableResultsMarker()));
        t->overlay = ResultsPanel(TableResultsMarker());
      }
      break;
    default:
      break;
  }
  t->placements = std::move(pl);
}

}  // namespace corvane::standin
