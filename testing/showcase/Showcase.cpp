// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "showcase/Showcase.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <fstream>

#include "app/gui/QtTimerHost.h"
#include "input/MoveExecution.h"
#include "model/TableModel.h"
#include "standin/Game.h"

namespace corvane::showcase {

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock milliseconds since `start`, as a fraction.
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

std::unique_ptr<Showcase> Showcase::Start(const ShowcaseOptions& options, std::string* error) {
  // Any failing step returns nullptr. Connect and StandinStage::Start fill in `error` themselves;
  // only the missing game window's message is set here.
  std::unique_ptr<Showcase> s(new Showcase());
  s->platform_ = X11Platform::Connect("", error);
  if (!s->platform_) return nullptr;
  s->installed_ = std::make_unique<PlatformScope>(*s->platform_);
  // The pump hook lets the platform's waits keep Qt's events flowing.
  s->platform_->SetPumpHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });

  s->stage_ = stage::StandinStage::Start({.serverPath = options.serverPath,
                                          .serverArgs = options.serverArgs,
                                          .browser = options.browser,
                                          .display = {},
                                          .windowPosition = "0,0",
                                          .windowSize = "760,700"},
                                         error);
  if (!s->stage_) return nullptr;
  s->gameWindow_ = s->stage_->WaitForGameWindow(*s->platform_, std::chrono::seconds(60));
  if (s->gameWindow_ == kNoWindow) {
    *error = "the browser never showed the game page";
    return nullptr;
  }

  // The dialog is placed at x 800, to the right of the browser window, which starts at x 0 and is
  // 760 wide.
  s->window_ = std::make_unique<CBaseTemplateDlg>();
  Showcase* self = s.get();
  // The handler keeps a raw pointer to the Showcase. The destructor clears it before the window
  // goes away.
  s->window_->Timers().SetHandler([self](int id) { self->OnTimer(id); });
  s->window_->OnInitDialog();
  s->window_->move(800, 40);
  s->window_->show();
  // The shots already in the truth at start become the baseline, so WatchShots does not count
  // them.
  s->playerShotsSeen_ = s->Truth().value("playerShots", 0);
  return s;
}

Showcase::~Showcase() {
  // The handler is removed, AutoPlay is switched off and the search is awaited before the window
  // is destroyed. Only then are the stage, the pump hook and the platform scope released.
  if (window_) {
    window_->Timers().SetHandler(nullptr);
    AutoPlayOn = false;
    window_->GetEngine().WaitForSearch();
    window_.reset();
  }
  stage_.reset();
  if (platform_) platform_->SetPumpHook(nullptr);
  installed_.reset();
}

void Showcase::OnTimer(int id) {
  const auto start = Clock::now();
  // If this tick changed ShotsPlayed, it played a shot.
  const std::uint32_t shotsBefore = ShotsPlayed;
  window_->Controller().OnTimer(id);
  timers_[id].Add(MsSince(start));
  const Engine& engine = window_->GetEngine();
  // Only the latest search's duration is added, even if more than one search finished since the
  // last tick.
  if (engine.SearchesFinished() != searchesSeen_) {
    searchesSeen_ = engine.SearchesFinished();
    searches_.Add(static_cast<double>(engine.LastSearchMicros()) / 1000.0);
  }
  if (ShotsPlayed != shotsBefore) {
    // Window coordinates to the game picture's through the located origin.
    const Point origin = window_->Screen().GameOrigin;
    const standin::Point table = standin::OriginOf(standin::ScreenKind::kTable);
    pendingAim_ =
        rig::TableCellAt({LastShotAim.x - origin.x + table.x, LastShotAim.y - origin.y + table.y});
    pendingOpen_ = rig::EngineJudgesPathOpen(HintPoints[0], LastShotAim);
  }
}

void Showcase::WatchShots() {
  const nlohmann::json truth = Truth();
  const int shots = truth.value("playerShots", playerShotsSeen_);
  // When the count grows, only one record is added, however many shots came in between.
  // pendingAim_ is reset afterwards, so a shot with no pending aim records -1.
  if (shots > playerShotsSeen_) {
    ShotRecord shot;
    shot.aimedCell = pendingAim_;
    shot.openPath = pendingOpen_;
    shot.restCell = truth.value("lastRestCell", -1);
    shot.rested = true;
    shots_.push_back(shot);
    pendingAim_ = -1;
    playerShotsSeen_ = shots;
  }
}

std::vector<standin::EndRecord> EndsOf(const nlohmann::json& truth) {
  std::vector<standin::EndRecord> ends;
  // Ends whose form is outside the enum's range are skipped. A missing score or token count reads
  // as 0.
  for (const nlohmann::json& e : truth.value("ends", nlohmann::json::array())) {
    const int form = e.value("form", 0);
    if (form < 0 || form >= standin::kEndFormCount) continue;
    ends.push_back(
        {static_cast<standin::EndForm>(form), e.value("score", 0), e.value("tokens", 0)});
  }
  return ends;
}

nlohmann::json Showcase::Truth() const {
  const stage::Reply reply = stage_->Get("/truth");
  // A status other than 200 gives an empty object. With exceptions off, a body that fails to parse
  // comes back as a discarded value rather than throwing.
  if (reply.status != 200) return nlohmann::json::object();
  return nlohmann::json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
}

void Showcase::Click(const QWidget& widget) {
  Click(widget, widget.rect().center());
}

void Showcase::Click(const QWidget& widget, QPoint at) {
  const QPoint centre = widget.mapToGlobal(at);
  // With the buttons swapped, the primary button is the physical right button.
  const MouseButton primary =
      platform_->ButtonsSwapped() ? MouseButton::kRight : MouseButton::kLeft;
  platform_->MoveCursor({centre.x(), centre.y()});
  // Each pause goes through RunUntil, so Qt events and the shot watching keep running during the
  // click.
  RunFor(std::chrono::milliseconds(50));
  platform_->ButtonDown(primary);
  RunFor(std::chrono::milliseconds(50));
  platform_->ButtonUp(primary);
  RunFor(std::chrono::milliseconds(100));
}

bool Showcase::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  auto nextWatch = Clock::now();
  for (;;) {
    // `done` is checked first, so a condition that already holds returns at once. WatchShots runs
    // at most once every 150 ms, and the loop sleeps 5 ms per pass.
    if (done()) return true;
    if (Clock::now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (Clock::now() >= nextWatch) {
      WatchShots();
      nextWatch = Clock::now() + std::chrono::milliseconds(150);
    }
    platform_->Sleep(5);
  }
}

void Showcase::RunFor(std::chrono::milliseconds time) {
  RunUntil([] { return false; }, time);
}

void Showcase::RunProgramAlone(std::chrono::milliseconds time) {
  // A local event loop that quits on a single-shot timer. WatchShots never runs here.
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

Bitmap Showcase::ScreenshotOf(WindowId w) const {
  const std::optional<ScreenRect> r = platform_->WindowRect(w);
  // A window without a rect gives an empty bitmap.
  if (!r) return {};
  return platform_->CaptureScreen(r->left, r->top, r->Width(), r->Height());
}

Bitmap Showcase::ScreenshotOf(const QWidget& widget) const {
  const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
  return platform_->CaptureScreen(origin.x(), origin.y(), widget.width(), widget.height());
}

void Showcase::ResetFigures() {
  // playerShotsSeen_ and searchesSeen_ are kept, so shots and searches from before the reset are
  // not counted again.
  timers_.clear();
  searches_ = {};
  shots_.clear();
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  // The sum of user and system CPU time, each built from seconds plus microseconds divided by 1e6.
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // std::stod skips the spaces and stops before " kB", and dividing by 1024 turns kB into MiB.
    // For example, "VmRSS:   20480 kB" gives 20. Without such a line the result is 0.
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace corvane::showcase
