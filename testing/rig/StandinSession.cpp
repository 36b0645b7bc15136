// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "rig/StandinSession.h"

#include <algorithm>
#include <array>

#include "app/Statistics.h"
#include "input/MoveExecution.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"
#include "standin/Table.h"

namespace corvane::rig {

using standin::PromptKind;
using standin::StandinBrowser;
using standin::TablePhase;

// Reads the process-wide settings at each call, so the answer follows any change a running
// scenario makes to them.
int ExpectedAnswer(PromptKind kind) {
  switch (kind) {
    case PromptKind::kPlayAgain:
      // With playing again off AutoPlay stops there without an answer.
      return AlwaysPlayAgain ? kPosPlayAgain : -1;
    case PromptKind::kJoiningPlayer:
      return JoiningPlayer ? kPosYes : kPosNo;
    case PromptKind::kWaitingForPlayer:
      // Resume and Start Game are both looked for; the lower position is
      // answered first.
      return MissingPlayer ? kPosResume : -1;
    case PromptKind::kExtendTurnTime:
      return outoftime ? kPosExtend : kPosDontExtend;
    case PromptKind::kMissingPlayer:
      return MissingPlayer ? kPosUseComputer : kPosWaitFor;
  }
  return -1;
}

// The stand-in's browser window, watched for the player's shots.
class StandinSession::ObservedBrowser : public StandinBrowser {
 public:
  ObservedBrowser(StandinSession& session, const standin::Options& options)
      : StandinBrowser(session.desktop_, options), session_(session) {}

  // The phase and the ready pucks are read before the event reaches the game, so the code can
  // compare the state before and after. Every event is forwarded, but only primary presses and
  // releases are looked at afterwards.
  void OnMouse(WindowId self, const VirtualMouseEvent& e) override {
    const TablePhase before = TheGame().Phase();
    std::optional<int> readyBefore;
    // The ready pucks are read only for a press in the ready phase. Otherwise readyBefore stays
    // empty, and it then differs from any lastLookPuck_ that holds a value.
    if (e.kind == VirtualMouseEvent::Kind::kDown && before == TablePhase::kReady)
      readyBefore = TheGame().ReadyPucks();
    StandinBrowser::OnMouse(self, e);
    if (!e.primary || e.kind == VirtualMouseEvent::Kind::kMove) return;
    const TablePhase after = TheGame().Phase();
    const bool promptOpen = !TheGame().OpenPrompts().empty();
    auto& shots = session_.shots_;
    if (e.kind == VirtualMouseEvent::Kind::kDown && before == TablePhase::kReady &&
        after == TablePhase::kDragging) {
      ShotRecord shot;
      shot.pressMs = session_.desktop_.ElapsedMs();
      shot.aimed = HintPoints[2];
      shot.openPath = EngineJudgesPathOpen(HintPoints[0], HintPoints[2]);
      shot.aimedCell = TableCellAt(
          {shot.aimed.x - StandinBrowser::kGameLeft, shot.aimed.y - StandinBrowser::kGameTop});
      shot.promptOpen = promptOpen;
      shot.promptSeen = session_.SeenPromptOpen();
      // The ready puck at the press against the one the program last looked at.
      shot.puckMoved = readyBefore != session_.lastLookPuck_;
      pressed_ = true;
      shots.push_back(shot);
    } else if (e.kind == VirtualMouseEvent::Kind::kUp && pressed_) {
      pressed_ = false;
      if (before != TablePhase::kDragging || after == TablePhase::kReady ||
          after == TablePhase::kDragging) {
        shots.pop_back();  // let go without a launch
        return;
      }
      shots.back().releaseMs = session_.desktop_.ElapsedMs();
      // ORed with the press-time flags, so a prompt that is open at either the press or the
      // release counts.
      shots.back().promptOpen = shots.back().promptOpen || promptOpen;
      shots.back().promptSeen = shots.back().promptSeen || session_.SeenPromptOpen();
      // This index stays valid because shots_ only ever loses its last entry, and only before this
      // line is reached.
      session_.movingShot_ = shots.size() - 1;
    }
  }

 private:
  StandinSession& session_;
  bool pressed_ = false;
};

// scope_ is declared before browser_, and browser_ before corvane_, so the platform scope exists
// before either window is made. The browser also exists before the program's window.
StandinSession::StandinSession(const SessionOptions& options)
    : scope_(desktop_),
      browser_(std::make_unique<ObservedBrowser>(*this, options.game)),
      corvane_(desktop_, options.corvane) {
  desktop_.SetForegroundWindow(browser_->Window());
  desktop_.MoveCursor({1100, 600});
  desktop_.SetLocalTime({2026, 12, 12, 22, 0, 0, 0});
  // Added after the browser's hook, so it sees each frame after the game stepped.
  clockHook_ = desktop_.AddClockHook([this](std::uint32_t) {
    Observe();
    if (frameHook_) frameHook_();
  });

  corvane_.host.SetHandler([this](int id) { OnTimer(id); });
  corvane_.host.SetBeforeFire([this] { BeforeFire(); });
  // Stored in an atomic because BeforeFire reads it to time the search from its start.
  corvane_.engine.SetSearchStartHook([this] {
    searchStartNs_ =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
  });
}

StandinSession::~StandinSession() {
  // Waiting for the search first keeps the engine's hook from running against a session that is
  // being torn down.
  corvane_.engine.WaitForSearch();
  desktop_.RemoveClockHook(clockHook_);
}

bool StandinSession::Start(std::uint64_t ms) {
  corvane_.controller.Start();
  return RunUntil([this] { return corvane_.screen.IsAreaLocated(); }, ms);
}

bool StandinSession::PressAutoPlay() {
  corvane_.controller.OnAutoPlay();
  return AutoPlayOn;
}

bool StandinSession::RunUntilStopped(std::uint64_t ms) {
  return RunUntil([] { return !AutoPlayOn; }, ms);
}

standin::StandinBrowser& StandinSession::Browser() {
  return *browser_;
}

standin::Game& StandinSession::TheGame() {
  return browser_->TheGame();
}

// For example, number 3 means that 2 games are finished, the table is showing and its phase is not
// over.
bool StandinSession::PlayingGame(int number) {
  const standin::Game& game = browser_->TheGame();
  return game.GamesFinished() == number - 1 && game.Screen() == standin::ScreenKind::kTable &&
         game.Phase() != TablePhase::kOver;
}

bool StandinSession::PlayGamesAndStop(int games, std::uint64_t ms) {
  const standin::Game& game = browser_->TheGame();
  // The first wait ends early if AutoPlay stops or the count is already past `games`; then
  // PlayingGame must hold. The second wait uses `ms` again, so the whole call can take up to twice
  // `ms`.
  if (!RunUntil([&] { return !AutoPlayOn || PlayingGame(games) || game.GamesFinished() >= games; },
                ms) ||
      !PlayingGame(games)) {
    return false;
  }
  AlwaysPlayAgain = false;
  return RunUntilStopped(ms) && game.GamesFinished() == games;
}

const std::string& StandinSession::SlotText(int slot) const {
  // at() throws std::out_of_range for a slot outside the stored texts.
  return corvane_.window.slotTexts.at(static_cast<std::size_t>(slot));
}

Bitmap StandinSession::CaptureBrowser() {
  // A window with no rect gives an empty rect, so the capture has zero size.
  const ScreenRect r = desktop_.WindowRect(browser_->Window()).value_or(ScreenRect{});
  return desktop_.CaptureScreen(r.left, r.top, r.Width(), r.Height());
}

Bitmap StandinSession::CaptureDesktop() {
  return desktop_.CaptureScreen(0, 0, desktop_.ScreenWidth(), desktop_.ScreenHeight());
}

// ---- Timers -------------------------------------------------------------------------------

void StandinSession::OnTimer(int id) {
  // The count is taken before dispatch. Any OnTimer nested inside controller.OnTimer raises
  // handlerCalls_, which excludes this tick from ticks_.
  const int callsBefore = ++handlerCalls_;
  const std::size_t eventsBefore = desktop_.Events().size();
  ++depth_;
  const auto start = Clock::now();
  // The autoplay step and its finish look at the screen before they act.
  if (id == kTimerAutoPlayStep || id == kTimerStepFinish) {
    // Recorded before the controller acts, so it stands for what the program could have seen for
    // this step.
    lastLookMs_ = desktop_.ElapsedMs();
    lastLookPuck_ = browser_->TheGame().Phase() == TablePhase::kReady
                        ? std::optional<int>(browser_->TheGame().ReadyPucks())
                        : std::nullopt;
  }
  corvane_.controller.OnTimer(id);
  const auto end = Clock::now();
  --depth_;
  // A tick that only looked: no input sent, no other timer dispatched inside.
  if (id == kTimerAutoPlayStep && depth_ == 0 && handlerCalls_ == callsBefore &&
      desktop_.Events().size() == eventsBefore) {
    ticks_.Add(std::chrono::duration<double, std::milli>(end - start).count());
  }
  Observe();
  // The log is cleared only at the outermost level. A nested call must keep the events, because
  // the outer call compares the log's size. eventsSeen_ is reset with it so ObservePresses starts
  // again from the first event.
  if (depth_ == 0) {
    desktop_.ClearEvents();
    eventsSeen_ = 0;
  }
}

void StandinSession::BeforeFire() {
  Observe();
  // When no search is running, nothing is timed.
  if (!EngineBusy.load()) return;
  // The search ends within this timer's period of virtual time; its wall
  // time runs from the search thread's start to the moment it is done.
  corvane_.engine.WaitForSearch();
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  // The difference in nanoseconds divided by 1e6 gives milliseconds.
  searches_.Add(static_cast<double>(now - searchStartNs_.load()) / 1e6);
}

// ---- Observation --------------------------------------------------------------------------

void StandinSession::Observe() {
  ObservePresses();
  ObservePrompts();
  ObserveShots();
  ObserveGames();
}

void StandinSession::ObservePresses() {
  const auto& events = desktop_.Events();
  // eventsSeen_ is a cursor into the event log that carries over between calls until OnTimer
  // clears the log.
  for (; eventsSeen_ < events.size(); ++eventsSeen_) {
    const DesktopEvent& e = events[eventsSeen_];
    if (e.kind != DesktopEvent::Kind::kButtonDown) continue;
    // A press counts only for the open prompt whose window it hit. The point is taken relative to
    // the rect captured when the prompt opened. If no button face contains it, pressed keeps its
    // old value; if several do, the last one wins.
    for (const OpenPrompt& p : open_) {
      if (p.window != e.window) continue;
      PromptRecord& record = prompts_[p.record];
      ++record.presses;
      const standin::Point at{e.cursor.x - p.rect.left, e.cursor.y - p.rect.top};
      for (const standin::PromptButton& b : standin::LayoutOf(record.kind).buttons)
        if (b.face.Contains(at)) record.pressed = b.position;
      record.expected = ExpectedAnswer(record.kind);
    }
  }
}

void StandinSession::ObservePrompts() {
  const std::uint64_t now = desktop_.ElapsedMs();
  // Closed windows. While AutoPlay runs, an unanswered one expects what the
  // settings say now (the play time limit may switch playing again off while
  // it waits); once AutoPlay is off nothing answers it, so the expectation of
  // its last running moment stays.
  for (auto it = open_.begin(); it != open_.end();) {
    PromptRecord& record = prompts_[it->record];
    // The expectation is refreshed only until the first press, and only while AutoPlay runs.
    if (record.presses == 0 && AutoPlayOn) record.expected = ExpectedAnswer(record.kind);
    // The prompt counts as open while the browser still reports the same window for its kind. A
    // new window for the same kind closes this record and starts a new one.
    if (browser_->PromptWindow(record.kind) == it->window) {
      ++it;
      continue;
    }
    record.closedMs = now;
    it = open_.erase(it);
  }
  // New ones.
  for (PromptKind kind : standin::kAllPrompts) {
    const WindowId w = browser_->PromptWindow(kind);
    if (w == kNoWindow) continue;
    // Any prompt window not yet tracked gets a new record, and its rect is captured at this
    // moment.
    if (std::any_of(open_.begin(), open_.end(), [w](const OpenPrompt& p) { return p.window == w; }))
      continue;
    PromptRecord record;
    record.kind = kind;
    record.openedMs = now;
    // A window that opens while AutoPlay is off is nobody's to answer.
    record.expected = AutoPlayOn ? ExpectedAnswer(kind) : -1;
    prompts_.push_back(record);
    // prompts_ is only ever appended to, so this index keeps pointing at the same record.
    open_.push_back({w, desktop_.WindowRect(w).value_or(ScreenRect{}), prompts_.size() - 1});
  }
}

void StandinSession::ObserveShots() {
  // A released shot is completed at the first observation whose phase is no longer moving. Its
  // rest cell is -1 when the game has no last rest.
  if (!movingShot_) return;
  const standin::Game& game = browser_->TheGame();
  if (game.Phase() == TablePhase::kMoving) return;
  ShotRecord& shot = shots_[*movingShot_];
  shot.rested = true;
  shot.restMs = desktop_.ElapsedMs();
  shot.points = game.LastPoints();
  shot.restCell = game.LastRest() ? TableCellAt(*game.LastRest()) : -1;
  movingShot_.reset();
}

void StandinSession::ObserveGames() {
  const standin::Game& game = browser_->TheGame();
  const std::vector<standin::EndRecord>& ends = game.Ends();
  // gamesSeen_ counts the ends already copied. atMs is the time of this observation, not the exact
  // moment the game ended.
  for (; gamesSeen_ < static_cast<int>(ends.size()); ++gamesSeen_)
    games_.push_back({desktop_.ElapsedMs(), ends[static_cast<std::size_t>(gamesSeen_)]});
}

bool StandinSession::SeenPromptOpen() const {
  // For example, with the last look at 1000 ms, a prompt opened at 1000 counts as seen and one
  // opened at 1001 does not.
  return std::any_of(open_.begin(), open_.end(), [this](const OpenPrompt& p) {
    return prompts_[p.record].openedMs <= lastLookMs_;
  });
}

// ---- Figures ------------------------------------------------------------------------------

std::vector<standin::EndRecord> StandinSession::Ends() const {
  std::vector<standin::EndRecord> ends;
  ends.reserve(games_.size());
  for (const FinishedGame& g : games_)
    ends.push_back(g.end);
  return ends;
}

double StandinSession::MeanDragMs() const {
  Durations drags;
  for (const ShotRecord& s : shots_)
    if (s.releaseMs >= s.pressMs) drags.Add(static_cast<double>(s.releaseMs - s.pressMs));
  return drags.MeanMs();
}

int StandinSession::ShotsWhilePromptOpen() const {
  return static_cast<int>(std::count_if(shots_.begin(), shots_.end(),
                                        [](const ShotRecord& s) { return s.promptOpen; }));
}

int StandinSession::ShotsWhileSeenPromptOpen() const {
  return static_cast<int>(std::count_if(shots_.begin(), shots_.end(),
                                        [](const ShotRecord& s) { return s.promptSeen; }));
}

int StandinSession::ShotsAfterPuckMoved() const {
  return static_cast<int>(
      std::count_if(shots_.begin(), shots_.end(), [](const ShotRecord& s) { return s.puckMoved; }));
}

}  // namespace corvane::rig
