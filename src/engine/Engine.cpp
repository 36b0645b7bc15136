#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "engine/ShotGeometry.h"
#include "model/ActionList.h"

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

// The squared distances from G (integers) that pass the length test for one
// pull form one interval [lo, hi]: the test is monotone in the squared
// distance. hi < lo when none does.
struct LengthBand {
  int lo = 1;
  int hi = 0;
  // Along the line, a release point that passes both the length and the
  // line test lies between alongMin and alongMax from G.
  double alongMin = 0.0;
  double alongMax = 0.0;
};

// How far across the line a release point can lie and pass the line test.
constexpr double kAcross = 1.02;

// LengthBand per pull length, made on first use.
class LengthBands {
 public:
  LengthBand For(int pull) {
    const std::size_t i = static_cast<std::size_t>(pull);
    if (i >= bands_.size()) bands_.resize(i + 1);
    if (!bands_[i]) bands_[i] = Make(pull);
    return *bands_[i];
  }

 private:
  static LengthBand Make(int pull) {
    // Start at (pull - 1)^2 and (pull + 1)^2 and move to the exact ends.
    int lo = pull > 1 ? (pull - 1) * (pull - 1) : 0;
    while (lo > 0 && LengthFits(lo - 1, pull))
      --lo;
    const int limit = (pull + 2) * (pull + 2);
    while (lo <= limit && !LengthFits(lo, pull))
      ++lo;
    LengthBand band;
    band.alongMax = pull + 1.01;
    const double inner = pull - 1.01;
    band.alongMin = inner > kAcross ? std::sqrt(inner * inner - kAcross * kAcross) : 0.0;
    if (lo > limit) return band;
    int hi = (pull + 1) * (pull + 1);
    while (LengthFits(hi + 1, pull))
      ++hi;
    while (hi >= lo && !LengthFits(hi, pull))
      --hi;
    band.lo = lo;
    band.hi = hi;
    return band;
  }

  std::vector<std::optional<LengthBand>> bands_;
};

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
  bool Blocked(Point g, const ShotLine& line) {
    std::vector<Obstacle>& list = g.x < s_.x ? left_ : right_;
    const std::int64_t dx = g.x - s_.x;
    const std::int64_t dy = g.y - s_.y;
    const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Obstacle& o = list[i];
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
      if (PathBlockedOnLine(line, g, s_, o.rect, o.clearance)) {
        // Neighbouring grab points are mostly blocked by the same rectangle:
        // test it first next time.
        if (i > 0) std::swap(list[0], list[i]);
        return true;
      }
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

// Coordinates for which the float error of the line's height stays far below
// a pixel (the release ranges below rely on that).
bool Small(int v) {
  return v > -4096 && v < 4096;
}

// Where the release points of one grab point G can lie: up to two ranges
// [from, to) of rx, in increasing order; returns their count.
//
// A release point R passes the line test only within 1.01 of the line
// through S and G, and the length test only when |G - R| is within 1.0 of
// the pull. Along the line R is therefore between about
// sqrt((pull - 1)^2 - 1.02^2) and pull + 1 from G (LengthBand), and across it
// at most 1.02, so |rx - gx| lies between lo and hi below, which keep a margin
// of more than a pixel for the float rounding (a thousandth of a pixel at
// these coordinates). R must also lie below the launch
// line, where the line lies only on the side of G away from S: for a slope of
// at least 0.01 (and small coordinates) that side alone is searched, from
// gx - 1 on.
int ReleaseRanges(const ShotLine& line, Point g, const LengthBand& band, int* from, int* to) {
  const float m = line.m;
  const double inv = 1.0 / static_cast<double>(line.norm);
  int lo = static_cast<int>(band.alongMin * inv - kAcross) - 2;
  if (lo < 0) lo = 0;
  const int hi = static_cast<int>(band.alongMax * inv + kAcross) + 2;

  if (std::fabs(m) >= 0.01f) {
    const int near = lo <= 1 ? -1 : lo;
    if (m > 0) {
      from[0] = g.x + near;
      to[0] = g.x + hi + 1;
    } else {
      from[0] = g.x - hi;
      to[0] = g.x - near + 1;
    }
    return 1;
  }
  if (lo == 0) {
    from[0] = g.x - hi;
    to[0] = g.x + hi + 1;
    return 1;
  }
  from[0] = g.x - hi;
  to[0] = g.x - lo + 1;
  from[1] = g.x + lo;
  to[1] = g.x + hi + 1;
  return 2;
}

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
  LengthBands bands;

  for (std::size_t i = 0; i < n; ++i) {
    const mainType& spot = table.spots[i];
    if (!(spot.value > 0 || kind2)) continue;

    // A spot less valuable than the best admissible shot adds nothing; the
    // list is not empty then, so the pick below still happens.
    if (spot.value >= best) {
      const Point s = RectCenter(spot.rect);
      const bool safe = Small(s.x) && Small(s.y) && Small(ly) && Small(rxBegin) && Small(rxEnd);
      std::optional<SpotObstacles> obstacles;

      for (int gx = zone.left + 15; gx < zone.right - 15; ++gx) {
        // A vertical line gives no release point, nor does a level one (its
        // height is the launch line everywhere).
        if (gx == s.x || s.y == ly) continue;
        const Point g{gx, ly};
        const int pull = PullLength(s, g, spot.value, table.layoutKind);
        const ShotLine line = LineThrough(s, g);

        int from[2] = {rxBegin, 0};
        int to[2] = {rxEnd, 0};
        int ranges = 1;
        LengthBand band;
        const bool fast = safe && pull < 4000;
        if (fast) {
          band = bands.For(pull);
          ranges = ReleaseRanges(line, g, band, from, to);
        }
        int blocked = -1;  // unknown; the line does not depend on rx
        for (int part = 0; part < ranges; ++part) {
          const int first = std::max(from[part], rxBegin);
          const int last = std::min(to[part], rxEnd);
          for (int rx = first; rx < last; ++rx) {
            int ry = 0;
            if (!fast) {
              if (!ReleasePointFits(line, g, ly, pull, rx, &ry)) continue;
            } else {
              // The tests of ReleasePointFits, the length test as an
              // integer interval and before the line test.
              ry = static_cast<int>(LineHeight(line, rx));
              if (ry > ly + pull) ry = ly + pull;
              if (ry <= ly) continue;
              const int dx = rx - gx;
              const int dy = ry - ly;
              const int d2 = dx * dx + dy * dy;
              if (d2 < band.lo || d2 > band.hi) continue;
              if (!AtMost(DistanceFromLine(line, Point{rx, ry}), 1.0f)) continue;
            }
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

  if (!EngineBusy.load(std::memory_order_acquire) && needSearch) {
    StartSearch();
    // The new search may already have published its move; the call that
    // starts a search answers with the empty list all the same.
    return ActionList{};
  }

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

  const auto started = std::chrono::steady_clock::now();
  const Point grab = engine->FindShot();
  engine->lastSearchMicros_.store(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - started)
                                      .count(),
                                  std::memory_order_relaxed);
  engine->searches_.fetch_add(1, std::memory_order_relaxed);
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
