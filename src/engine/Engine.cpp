#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/ShotGeometry.h"

namespace corvane {

namespace {

// Prompt positions of the ScreenState that the engine answers.
constexpr int kPromptPositions = 15;
// Clearances of the blocking tests.
constexpr int kBlockerClearance = 15;
constexpr int kPuckClearance = 10;

// PathBlocked with the line through S and G already made.
bool PathBlockedOnLine(const ShotLine& line, Point g, Point s, const Rect& r, int h) {
  int stepX = (r.right - r.left) / 4;
  int stepY = (r.bottom - r.top) / 4;
  if (stepX == 0) stepX = 1;
  if (stepY == 0) stepY = 1;
  const float clearance = static_cast<float>(h);
  for (int y = r.top; y <= r.bottom;) {
    for (int x = r.left; x <= r.right;) {
      const bool skip = y < s.y - h || (g.x < s.x && x > s.x + h) || (g.x > s.x && x < s.x - h);
      if (!skip && AtMost(DistanceFromLine(line, Point{x, y}), clearance)) return true;
      if (x + stepX > r.right && x < r.right) x = r.right - stepX;
      x += stepX;
    }
    if (y + stepY > r.bottom && y < r.bottom) y = r.bottom - stepY;
    y += stepY;
  }
  return false;
}

// A rectangle that may block shots at one spot, with its clearance.
struct Obstacle {
  Rect rect;
  int clearance;
};

// The blocking test of one spot: which rectangles can block at all, for grab
// points left and right of the spot, and the test for one grab point.
class SpotObstacles {
 public:
  SpotObstacles(const ShotTable& table, Point s) : s_(s) {
    Add(table.blockers, kBlockerClearance);
    Add(table.pucks, kPuckClearance);
  }

  // Whether any blocker (clearance 15) or puck (clearance 10) blocks the
  // shot line through S and G: the same answer as PathBlocked over every
  // rectangle, skipping rectangles that lie farther from the line than their
  // clearance plus a pixel.
  bool Blocked(Point g, const ShotLine& line) const {
    const std::vector<Obstacle>& list = g.x < s_.x ? left_ : right_;
    const std::int64_t dx = g.x - s_.x;
    const std::int64_t dy = g.y - s_.y;
    const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    for (const Obstacle& o : list) {
      const double reach = (o.clearance + 1) * length;
      // Signed distance (times length) of the corners from the line.
      auto side = [&](int x, int y) {
        return static_cast<double>(dy * (x - s_.x) - dx * (y - s_.y));
      };
      const double c0 = side(o.rect.left, o.rect.top);
      const double c1 = side(o.rect.right, o.rect.top);
      const double c2 = side(o.rect.left, o.rect.bottom);
      const double c3 = side(o.rect.right, o.rect.bottom);
      if (std::min({c0, c1, c2, c3}) > reach || std::max({c0, c1, c2, c3}) < -reach) continue;
      if (PathBlockedOnLine(line, g, s_, o.rect, o.clearance)) return true;
    }
    return false;
  }

 private:
  void Add(std::span<const Rect> rects, int h) {
    for (const Rect& r : rects) {
      // No sample point at all.
      if (r.right < r.left || r.bottom < r.top) continue;
      // Every sample lies more than h above the spot.
      if (r.bottom < s_.y - h) continue;
      // Grab point left of the spot: samples right of Sx + h are skipped.
      if (!(r.left > s_.x + h)) left_.push_back({r, h});
      // Grab point right of the spot: samples left of Sx - h are skipped.
      if (!(r.right < s_.x - h)) right_.push_back({r, h});
    }
  }

  Point s_;
  std::vector<Obstacle> left_;
  std::vector<Obstacle> right_;
};

}  // namespace

ShotSearchResult SearchShots(const ShotTable& table, ShotRandom& random, const ShotPickFn& onPick) {
  ShotSearchResult result;
  if (table.spots.empty() || IsAbsent(table.readyPos)) return result;

  const bool kind2 = table.layoutKind == 2;
  std::size_t n = table.spots.size();
  if (kind2) n = std::min<std::size_t>(n, 5);

  const Rect& zone = table.launchZone;
  const int ly = LaunchLineY(zone);
  const int rxBegin = zone.left - 140;
  const int rxEnd = zone.right + 140;  // exclusive

  int best = 0;
  std::vector<Shot>& shots = result.shots;

  for (std::size_t i = 0; i < n; ++i) {
    const mainType& spot = table.spots[i];
    if (!(spot.value > 0 || kind2)) continue;

    // A spot less valuable than the best admissible shot adds nothing; the
    // list is not empty then, so the pick below still happens.
    if (spot.value >= best) {
      const Point s = RectCenter(spot.rect);
      std::optional<SpotObstacles> obstacles;

      for (int gx = zone.left + 15; gx < zone.right - 15; ++gx) {
        // A vertical line gives no release point.
        if (gx == s.x) continue;
        const Point g{gx, ly};
        const int pull = PullLength(s, g, spot.value, table.layoutKind);
        const ShotLine line = LineThrough(s, g);

        // A release point lies one pull length (within 1.0) from G, so
        // |rx - gx| <= pull + 1; outside that the length test always fails.
        int from = rxBegin;
        int to = rxEnd;
        if (pull < 4000) {
          from = std::max(from, gx - pull - 1);
          to = std::min(to, gx + pull + 2);
        }

        int blocked = -1;  // unknown; the line does not depend on rx
        for (int rx = from; rx < to; ++rx) {
          int ry = 0;
          if (!ReleasePointFits(line, g, ly, pull, rx, &ry)) continue;
          if (spot.value < best) continue;
          const std::size_t k = shots.size();
          if (k > 0) {
            if (blocked < 0) {
              if (!obstacles) obstacles.emplace(table, s);
              blocked = obstacles->Blocked(g, line) ? 1 : 0;
            }
            if (blocked) continue;
          }
          if (spot.value > best) {
            if (k > 0) best = spot.value;
            shots.clear();
          }
          shots.push_back(Shot{g, Point{rx, ry}, s});
        }
      }
    }

    if (!shots.empty()) {
      const std::size_t idx = static_cast<std::size_t>(random() % shots.size());
      result.pick = shots[idx];
      result.grab = result.pick.grab;
      if (onPick) onPick(result.pick);
    }
  }
  return result;
}

bool Engine::PathBlocked(Point g, Point s, const Rect& r, int h) {
  return PathBlockedOnLine(LineThrough(s, g), g, s, r, h);
}

Engine::Engine() {
  HintPoints.Reset();
}

Engine::~Engine() {
  WaitForSearch();
}

void Engine::WaitForSearch() {
  if (thread_.joinable()) thread_.join();
}

std::vector<Shot> Engine::AdmissibleShots() const {
  std::lock_guard lock(shotsMutex_);
  return shots_;
}

ActionList Engine::Evaluate(const std::string& screenState) {
  if (!EngineBusy.load(std::memory_order_acquire)) {
    EngineSpots = TableSpots;
    EngineState = screenState;
    EngineReadyPos = ReadyPuckPos;
    EnginePucks = PuckRects;
    EngineBlockers = BlockerRects;
  }

  bool changed = EngineState != LastState;
  if (ForceEvaluate) {
    changed = true;
    ForceEvaluate = false;
  }
  const bool needSearch = EngineReadyPos != LastReadyPos ? true : changed;

  const int prompts = std::min<int>(kPromptPositions, static_cast<int>(screenState.size()));
  for (int i = 0; i < prompts; ++i) {
    if (screenState[i] == 'X') {
      LastState.clear();
      HintPoints.Reset();
      return ActionList{i};
    }
  }

  if (!EngineBusy.load(std::memory_order_acquire) && needSearch) StartSearch();

  if (HintPoints.HasMove()) return ActionList{MoveCode};
  return ActionList{};
}

void Engine::StartSearch() {
  LastState = EngineState;
  LastReadyPos = EngineReadyPos;
  HintPoints.Reset();
  // The previous search has cleared EngineBusy as its last action; collect
  // its thread before starting the next.
  WaitForSearch();
  {
    std::lock_guard lock(shotsMutex_);
    shots_.clear();
  }
  // The window thread may rewrite these during a scan; the search works on
  // the values of the moment it started.
  searchZone_ = LaunchZone;
  searchLayoutKind_ = LayoutKind;

  EngineBusy.store(true, std::memory_order_release);
  try {
    thread_ = std::thread(&Engine::SearchThread, this);
  } catch (const std::system_error&) {
    EngineBusy.store(false, std::memory_order_release);
  }
}

void Engine::SearchThread(Engine* engine) {
  if (engine->startHook_) engine->startHook_();
  std::uint64_t seed = 0;
  if (engine->seed_) {
    seed = *engine->seed_;
  } else {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  }
  engine->random_.seed(seed);

  const Point grab = engine->FindShot();
  HintPoints.Set(0, grab);
  EngineBusy.store(false, std::memory_order_release);
}

Point Engine::FindShot() {
  const ShotTable table{EngineSpots,    EnginePucks, EngineBlockers,
                        EngineReadyPos, searchZone_, searchLayoutKind_};
  ShotSearchResult result = SearchShots(table, random_, [](const Shot& pick) {
    HintPoints.Set(1, pick.release);
    HintPoints.Set(2, pick.centre);
  });
  {
    std::lock_guard lock(shotsMutex_);
    shots_ = std::move(result.shots);
  }
  return result.grab;
}

}  // namespace corvane
