// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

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

// The release points of one launch line: for a spot centre S and a grab
// point G, each release x from 140 left of the launch zone to 140 right of
// it whose release point passes the tests of ReleasePointFits, in increasing
// x. With small coordinates only the ranges of ReleaseRanges are tried.
class ReleasePoints {
 public:
  explicit ReleasePoints(const Rect& launchZone)
      : ly_(LaunchLineY(launchZone)),
        rxBegin_(launchZone.left - 140),
        rxEnd_(launchZone.right + 140),
        smallZone_(Small(ly_) && Small(rxBegin_) && Small(rxEnd_)) {}

  // Calls visit(R) for each release point R of the shot from S through G
  // with pull length `pull`; G lies on the launch line and `line` is the
  // line through S and G, not vertical.
  template <typename Visit>
  void ForEach(Point s, Point g, const ShotLine& line, int pull, Visit&& visit) {
    if (smallZone_ && Small(s.x) && Small(s.y) && pull < 4000) {
      ForEachInRanges(g, line, pull, visit);
    } else {
      ForEachTested(g, line, pull, visit);
    }
  }

 private:
  // Every release x, each through ReleasePointFits.
  template <typename Visit>
  void ForEachTested(Point g, const ShotLine& line, int pull, Visit& visit) const {
    for (int rx = rxBegin_; rx < rxEnd_; ++rx) {
      int ry = 0;
      if (ReleasePointFits(line, g, ly_, pull, rx, &ry)) visit(Point{rx, ry});
    }
  }

  // The release x of ReleaseRanges only, with the tests of ReleasePointFits:
  // the length test as an integer interval and before the line test.
  template <typename Visit>
  void ForEachInRanges(Point g, const ShotLine& line, int pull, Visit& visit) {
    const LengthBand band = bands_.For(pull);
    int from[2] = {0, 0};
    int to[2] = {0, 0};
    const int ranges = ReleaseRanges(line, g, band, from, to);
    for (int part = 0; part < ranges; ++part) {
      const int first = std::max(from[part], rxBegin_);
      const int last = std::min(to[part], rxEnd_);
      for (int rx = first; rx < last; ++rx) {
        int ry = static_cast<int>(LineHeight(line, rx));
        if (ry > ly_ + pull) ry = ly_ + pull;
        if (ry <= ly_) continue;
        const int dx = rx - g.x;
        const int dy = ry - ly_;
        const int d2 = dx * dx + dy * dy;
        if (d2 < band.lo || d2 > band.hi) continue;
        if (!AtMost(DistanceFromLine(line, Point{rx, ry}), 1.0f)) continue;
        visit(Point{rx, ry});
      }
    }
  }

  int ly_;
  int rxBegin_;
  int rxEnd_;       // exclusive
  bool smallZone_;  // the launch line and the release x range are Small
  LengthBands bands_;
};

// The list of admissible shots at the best value so far, and the pick among
// them.
class ShotKeeper {
 public:
  explicit ShotKeeper(std::vector<Shot>& shots) : shots_(shots) {}

  // Whether a spot of this value can still add shots. The best value rises
  // above 0 only once the list holds a shot, so a spot turned away here
  // leaves a list to pick from.
  bool Wants(int value) const { return value >= best_; }

  // Admits `shot`, aimed at a spot of `value`, unless the spot is less
  // valuable than the best or, once the list holds a shot, blocked() says
  // that its line is blocked: the first shot goes in untested. A more
  // valuable shot empties the list first; its value becomes the best only
  // when the list was not empty.
  template <typename Blocked>
  void Offer(int value, const Shot& shot, Blocked&& blocked) {
    if (value < best_) return;
    const std::size_t k = shots_.size();
    if (k > 0 && blocked()) return;
    if (value > best_) {
      if (k > 0) best_ = value;
      shots_.clear();
    }
    shots_.push_back(shot);
  }

  // One shot of the list: generator() modulo the list length; none while
  // the list is empty.
  std::optional<Shot> Pick(ShotRandom& random) const {
    if (shots_.empty()) return std::nullopt;
    const std::size_t idx = static_cast<std::size_t>(random() % shots_.size());
    return shots_[idx];
  }

 private:
  std::vector<Shot>& shots_;
  int best_ = 0;
};

// Offers the keeper every shot at one spot: each grab point on the launch
// line with each of its release points. The blocking test runs at most once
// per grab point, and only when the keeper asks.
void OfferSpotShots(const ShotTable& table, const mainType& spot, ReleasePoints& releases,
                    ShotKeeper& keeper) {
  const Rect& zone = table.launchZone;
  const int ly = LaunchLineY(zone);
  const Point s = RectCenter(spot.rect);
  std::optional<SpotObstacles> obstacles;

  for (int gx = zone.left + 15; gx < zone.right - 15; ++gx) {
    // A vertical line gives no release point, nor does a level one (its
    // height is the launch line everywhere).
    if (gx == s.x || s.y == ly) continue;
    const Point g{gx, ly};
    const int pull = PullLength(s, g, spot.value, table.layoutKind);
    const ShotLine line = LineThrough(s, g);

    int blocked = -1;  // unknown; the line does not depend on the release point
    auto lineBlocked = [&] {
      if (blocked < 0) {
        if (!obstacles) obstacles.emplace(table, s);
        blocked = obstacles->Blocked(g, line) ? 1 : 0;
      }
      return blocked != 0;
    };
    // Inlined into the release point loops, which run for every release x.
    auto offer = [&](Point r) __attribute__((always_inline)) {
      keeper.Offer(spot.value, Shot{g, r, s}, lineBlocked);
    };
    releases.ForEach(s, g, line, pull, offer);
  }
}

}  // namespace

ShotSearchResult SearchShots(const ShotTable& table, ShotRandom& random, const ShotPickFn& onPick) {
  ShotSearchResult result;
  if (table.spots.empty() || IsAbsent(table.readyPos)) return result;

  const bool kind2 = table.layoutKind == 2;
  std::size_t n = table.spots.size();
  if (kind2) n = std::min<std::size_t>(n, 5);

  ReleasePoints releases(table.launchZone);
  ShotKeeper keeper(result.shots);
  for (std::size_t i = 0; i < n; ++i) {
    const mainType& spot = table.spots[i];
    if (!(spot.value > 0 || kind2)) continue;
    if (keeper.Wants(spot.value)) OfferSpotShots(table, spot, releases, keeper);
    if (const std::optional<Shot> pick = keeper.Pick(random)) {
      result.pick = *pick;
      result.grab = pick->grab;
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
