// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The template cutter. For each screenshot:
// 1. The game origin and the screen: every layout anchor of the current pack
//    is looked for in the whole screenshot (or at its place beside the
//    origin the user gives) with a generous tolerance; the closest match
//    wins (the table's anchor over the game-over bar, which also shows on the
//    table). Without any, the screenshot is taken for a prompt window: each
//    window's buttons are matched at their places relative to its first
//    button, and the closest window wins.
//    With --screen only that screen counts; with --screen and --origin the
//    user's word is taken as it is, without matching anything (a game drawn
//    too differently for its anchors to match even loosely).
// 2. Pictures with a fixed place are cut there; pictures that show there only
//    in some states (markers, the bars, the hovered button) when they match
//    with the generous tolerance; of several at one place, the closest. When
//    the user names the ones shown (--shows), those and only those.
// 3. Walls, bumpers and pucks are matched over the table reader's areas; the
//    closest matches are taken first, and a match that overlaps a place
//    already taken by another wall picture (or by any instance of it) is
//    passed over, so a wall is never cut as a similar picture of another.
//    With --screen they are matched by their outlines instead (another game
//    draws the same outlines in other colours); --place cuts one where the
//    user points, for a picture whose outline differs too.
// 4. On the results panel, the score and tokens-won fields are cut into
//    glyphs as the digit recogniser cuts them. A field is labelled by the
//    number the user gives (--score, --tokens) or, without one, by the
//    current recogniser when it reads every glyph of the field.
#include "scan/CutTemplates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/ImageFiles.h"
#include "pixels/Outline.h"
#include "pixels/Templates.h"
#include "recog/RecogBitmaps.h"
#include "recog/TextRecog.h"
#include "screen/TemplatePlaces.h"
#include "standin/Font.h"

namespace corvane::tools {
namespace fs = std::filesystem;
namespace {

// Mean difference per colour channel that still counts as the same picture
// in another game's colours.
constexpr double kGenerous = 40.0;
// A place whose sample pixels differ by this much more than the tolerance is
// passed over without a full comparison.
constexpr double kSampleMargin = 16.0;
// Matches of a wall picture this close to its best are further instances.
constexpr double kInstanceMargin = 2.0;
// A pixel of a results field is ink when a channel lies this far below white.
constexpr int kInkDistance = 64;
constexpr ColorRef kReaderInk = MakeColorRef(39, 33, 33);
constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);
constexpr std::int32_t kDigitFont = 2001;
constexpr int kReaderInkTolerance = 25;
// The game-over screen's fixed colours as the screen reader tests them, and
// the reader's colour tolerance.
constexpr Pixel kGameOverDark = MakePixel(33, 33, 33);
constexpr Pixel kGameOverBlack = MakePixel(0, 0, 0);
constexpr Pixel kGameOverOrange = MakePixel(255, 150, 0);
constexpr int kReaderTolerance = 25;

constexpr Pixel kFixedInk = MakePixel(0, 220, 0);
constexpr Pixel kShownInk = MakePixel(0, 200, 255);
constexpr Pixel kFoundInk = MakePixel(255, 60, 200);
constexpr Pixel kDigitInk = MakePixel(255, 200, 0);
constexpr Pixel kTextOutline = MakePixel(0, 0, 0);

Rect Offset(const Rect& r, Point o) {
  return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}
int Width(const Rect& r) {
  return r.right - r.left + 1;
}
int Height(const Rect& r) {
  return r.bottom - r.top + 1;
}
bool Inside(const Bitmap& b, const Rect& r) {
  return r.left >= 0 && r.top >= 0 && r.right < b.Width() && r.bottom < b.Height() &&
         r.left <= r.right && r.top <= r.bottom;
}
int OverlapArea(const Rect& a, const Rect& b) {
  const int w = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
  const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
  return w > 0 && h > 0 ? w * h : 0;
}
// Overlap of at least a third of the smaller rectangle.
bool Overlaps(const Rect& a, const Rect& b) {
  const int smaller = std::min(Width(a) * Height(a), Width(b) * Height(b));
  return 3 * OverlapArea(a, b) >= smaller;
}

// Sum of the channel differences of `pattern` at (x, y) of `shot`; stops
// early once it passes `limit`.
std::int64_t SumDiff(const Bitmap& shot, int x, int y, const Bitmap& pattern, std::int64_t limit) {
  std::int64_t sum = 0;
  for (int j = 0; j < pattern.Height(); ++j) {
    const Pixel* s = shot.Row(y + j) + x;
    const Pixel* p = pattern.Row(j);
    for (int i = 0; i < pattern.Width(); ++i) {
      sum += std::abs(PixelRed(s[i]) - PixelRed(p[i])) +
             std::abs(PixelGreen(s[i]) - PixelGreen(p[i])) +
             std::abs(PixelBlue(s[i]) - PixelBlue(p[i]));
    }
    if (sum > limit) return sum;
  }
  return sum;
}

std::int64_t Channels(const Bitmap& pattern) {
  return static_cast<std::int64_t>(pattern.Width()) * pattern.Height() * 3;
}

// Mean channel difference of `pattern` at the top-left corner `at`; a place
// outside the shot scores above any tolerance.
double ScoreAt(const Bitmap& shot, const Bitmap& pattern, Point at) {
  const Rect r{at.x, at.y, at.x + pattern.Width() - 1, at.y + pattern.Height() - 1};
  if (!Inside(shot, r)) return 1000.0;
  const std::int64_t n = Channels(pattern);
  return static_cast<double>(SumDiff(shot, at.x, at.y, pattern, 255 * n)) / static_cast<double>(n);
}

struct Match {
  Point at{-1, -1};  // top-left corner
  double score = 1000.0;
};

// Channel difference above which two neighbouring pixels form an edge.
constexpr int kEdgeStep = 24;
// Share of the edges of two pictures that one of them lacks that still
// counts as the same shape, and the fewest edges a picture needs for its
// shape to count.
constexpr double kShapeTolerance = 0.2;
constexpr int kMinShapeEdges = 6;
// Mean channel difference allowed for a picture without edges.
constexpr double kPlainTolerance = 4.0;

bool IsEdge(Pixel a, Pixel b) {
  return std::abs(PixelRed(a) - PixelRed(b)) > kEdgeStep ||
         std::abs(PixelGreen(a) - PixelGreen(b)) > kEdgeStep ||
         std::abs(PixelBlue(a) - PixelBlue(b)) > kEdgeStep;
}

// The neighbour pairs of the picture that form an edge.
int EdgeCount(const Bitmap& pattern) {
  int edges = 0;
  for (int y = 0; y < pattern.Height(); ++y) {
    for (int x = 0; x < pattern.Width(); ++x) {
      if (x + 1 < pattern.Width() && IsEdge(pattern.At(x, y), pattern.At(x + 1, y))) ++edges;
      if (y + 1 < pattern.Height() && IsEdge(pattern.At(x, y), pattern.At(x, y + 1))) ++edges;
    }
  }
  return edges;
}

// How far the shape of `pattern` at the top-left corner `at` is from the
// shot's there: the share of the edges of either that the other lacks,
// against kShapeTolerance (0 the same, 1 the loosest that counts). nullopt
// for a picture with too few edges to have a shape.
std::optional<double> ShapeScore(const Bitmap& shot, const Bitmap& pattern, Point at) {
  const Rect r{at.x, at.y, at.x + pattern.Width() - 1, at.y + pattern.Height() - 1};
  if (!Inside(shot, r)) return 1000.0;
  int inPattern = 0;
  int inShot = 0;
  int inBoth = 0;
  const auto pair = [&](int x1, int y1, int x2, int y2) {
    const bool p = IsEdge(pattern.At(x1, y1), pattern.At(x2, y2));
    const bool s = IsEdge(shot.At(at.x + x1, at.y + y1), shot.At(at.x + x2, at.y + y2));
    inPattern += p ? 1 : 0;
    inShot += s ? 1 : 0;
    inBoth += p && s ? 1 : 0;
  };
  for (int y = 0; y < pattern.Height(); ++y) {
    for (int x = 0; x < pattern.Width(); ++x) {
      if (x + 1 < pattern.Width()) pair(x, y, x + 1, y);
      if (y + 1 < pattern.Height()) pair(x, y, x, y + 1);
    }
  }
  if (inPattern < kMinShapeEdges) return std::nullopt;
  const int all = inPattern + inShot - inBoth;
  return static_cast<double>(all - inBoth) / static_cast<double>(all) / kShapeTolerance;
}

// How much `pattern` at the top-left corner `at` looks like the shot there,
// from 0 (the same) to 1 (the loosest that still counts) and beyond: by its
// colours (mean channel difference against kGenerous), or by its shape,
// which another game's colours leave as they are.
double Likeness(const Bitmap& shot, const Bitmap& pattern, Point at) {
  const double colour = ScoreAt(shot, pattern, at) / kGenerous;
  const std::optional<double> shape = ShapeScore(shot, pattern, at);
  return shape ? std::min(colour, *shape) : colour;
}

// A loose colour match found by searching counts only when the shape agrees
// too (where the picture has one): colours alone, loosely, fit too many places.
double SearchedLikeness(const Bitmap& shot, const Bitmap& pattern, const Match& m,
                        double tolerance) {
  const double colour = m.score / tolerance;
  const std::optional<double> shape = ShapeScore(shot, pattern, m.at);
  return shape ? std::max(colour, *shape) : colour;
}

// Up to 5 × 5 pixels spread over the pattern: a quick first look at a place.
std::vector<Point> SamplePoints(const Bitmap& pattern) {
  std::vector<Point> points;
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) {
      const Point p{(pattern.Width() - 1) * i / 4, (pattern.Height() - 1) * j / 4};
      if (std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
    }
  }
  return points;
}

// Calls `visit(x, y)` for each place in `area` (clipped to the shot) whose
// sample pixels do not already differ from `pattern` by far more than
// `tolerance` allows, until `visit` answers false.
template <typename Visit>
void ForEachLikelyPlace(const Bitmap& shot, const Bitmap& pattern, Rect area, double tolerance,
                        Visit visit) {
  area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, shot.Width() - 1),
          std::min(area.bottom, shot.Height() - 1)};
  const std::vector<Point> samples = SamplePoints(pattern);
  const auto sampleLimit = static_cast<std::int64_t>((tolerance + kSampleMargin) * 3.0 *
                                                     static_cast<double>(samples.size()));
  for (int y = area.top; y + pattern.Height() - 1 <= area.bottom; ++y) {
    for (int x = area.left; x + pattern.Width() - 1 <= area.right; ++x) {
      std::int64_t quick = 0;
      for (const Point& q : samples) {
        const Pixel s = shot.At(x + q.x, y + q.y);
        const Pixel p = pattern.At(q.x, q.y);
        quick += std::abs(PixelRed(s) - PixelRed(p)) + std::abs(PixelGreen(s) - PixelGreen(p)) +
                 std::abs(PixelBlue(s) - PixelBlue(p));
      }
      if (quick <= sampleLimit && !visit(x, y)) return;
    }
  }
}

// The place in `area` (clipped to the shot) where `pattern` matches best,
// when its mean channel difference is at most `tolerance`.
std::optional<Match> BestMatch(const Bitmap& shot, const Bitmap& pattern, Rect area,
                               double tolerance) {
  const std::int64_t n = Channels(pattern);
  std::int64_t best = static_cast<std::int64_t>(tolerance * static_cast<double>(n));
  std::optional<Match> found;
  ForEachLikelyPlace(shot, pattern, area, tolerance, [&](int x, int y) {
    const std::int64_t sum = SumDiff(shot, x, y, pattern, best);
    if (sum <= best && (!found || sum < best)) {
      best = sum;
      found = Match{{x, y}, static_cast<double>(sum) / static_cast<double>(n)};
    }
    return !found || best != 0;  // an exact match cannot be beaten
  });
  return found;
}

// Every place in `area` where `pattern` scores at most `tolerance`, closest
// first.
std::vector<Match> AllMatches(const Bitmap& shot, const Bitmap& pattern, Rect area,
                              double tolerance) {
  const std::int64_t n = Channels(pattern);
  const auto limit = static_cast<std::int64_t>(tolerance * static_cast<double>(n));
  std::vector<Match> out;
  ForEachLikelyPlace(shot, pattern, area, tolerance, [&](int x, int y) {
    const std::int64_t sum = SumDiff(shot, x, y, pattern, limit);
    if (sum <= limit) out.push_back({{x, y}, static_cast<double>(sum) / static_cast<double>(n)});
    return true;
  });
  std::stable_sort(out.begin(), out.end(),
                   [](const Match& a, const Match& b) { return a.score < b.score; });
  return out;
}

// Channel difference above which two neighbouring pixels form an edge of a
// picture's outline: any colour change but the slightest. Another game draws
// the same outlines in other colours, where a change may be weaker or
// stronger than in ours.
constexpr int kOutlineStep = 4;

bool IsOutlineEdge(Pixel a, Pixel b) {
  return std::abs(PixelRed(a) - PixelRed(b)) > kOutlineStep ||
         std::abs(PixelGreen(a) - PixelGreen(b)) > kOutlineStep ||
         std::abs(PixelBlue(a) - PixelBlue(b)) > kOutlineStep;
}

// The outline edges of a picture: for each pixel whether it differs from its
// right and from its lower neighbour (IsOutlineEdge).
struct EdgeMap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> right, down;

  explicit EdgeMap(const Bitmap& b)
      : width(b.Width()),
        height(b.Height()),
        right(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
        down(right.size()) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t i = Index(x, y);
        right[i] = x + 1 < width && IsOutlineEdge(b.At(x, y), b.At(x + 1, y)) ? 1 : 0;
        down[i] = y + 1 < height && IsOutlineEdge(b.At(x, y), b.At(x, y + 1)) ? 1 : 0;
      }
    }
  }
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
  int Count() const {
    int n = 0;
    for (std::size_t i = 0; i < right.size(); ++i)
      n += right[i] + down[i];
    return n;
  }
};

// ShapeScore of `pattern` (its edge map `p`, `patternEdges` edges) at the
// top-left corner (ax, ay) of the shot's edge map `s`; above 1 (not
// computed to the end) once the edges that differ rule a match out.
double ShapeScoreFast(const EdgeMap& s, const EdgeMap& p, int patternEdges, int ax, int ay) {
  // all = inBoth + differing and inBoth <= patternEdges, so a match
  // (differing <= kShapeTolerance * all) needs differing <= patternEdges / 4.
  const int limit = static_cast<int>(patternEdges * kShapeTolerance / (1.0 - kShapeTolerance));
  int differing = 0;
  int both = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::size_t pi = p.Index(x, y);
      const std::size_t si = s.Index(ax + x, ay + y);
      const bool lastColumn = x + 1 == p.width;
      const bool lastRow = y + 1 == p.height;
      if (!lastColumn) {
        differing += p.right[pi] != s.right[si] ? 1 : 0;
        both += p.right[pi] & s.right[si];
      }
      if (!lastRow) {
        differing += p.down[pi] != s.down[si] ? 1 : 0;
        both += p.down[pi] & s.down[si];
      }
    }
    if (differing > limit) return 1000.0;
  }
  const int all = both + differing;
  return all > 0 ? static_cast<double>(differing) / all / kShapeTolerance : 1000.0;
}

// Every place in `area` where the outline of `pattern` matches (its share of
// differing edges, against kShapeTolerance, at most `tolerance`), closest
// first. The score is that share times kGenerous (the scale of the colour
// matches), plus a hundredth of the colour difference: of places with the
// same outline (the two puck faces) the closer colours win. Empty for a
// picture without an outline.
std::vector<Match> AllShapeMatches(const Bitmap& shot, const EdgeMap& shotEdges,
                                   const Bitmap& pattern, Rect area, double tolerance) {
  std::vector<Match> out;
  const EdgeMap p(pattern);
  const int edges = p.Count();
  if (edges < kMinShapeEdges) return out;
  area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, shotEdges.width - 1),
          std::min(area.bottom, shotEdges.height - 1)};
  for (int y = area.top; y + pattern.Height() - 1 <= area.bottom; ++y) {
    for (int x = area.left; x + pattern.Width() - 1 <= area.right; ++x) {
      const double score = ShapeScoreFast(shotEdges, p, edges, x, y);
      if (score <= tolerance) {
        out.push_back({{x, y}, score * kGenerous + ScoreAt(shot, pattern, {x, y}) / 100.0});
      }
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Match& a, const Match& b) { return a.score < b.score; });
  return out;
}

// ---- What one screenshot gave ----------------------------------------------

struct TemplateCut {
  int id = 0;
  Rect rect;  // in the screenshot
  PlaceKind kind = PlaceKind::kFixed;
};

struct DigitCut {
  char digit = '0';
  Rect rect;  // in the screenshot
  Bitmap picture;
};

struct ShotCuts {
  bool placed = false;
  TemplateScreen screen = TemplateScreen::kTable;
  Point origin{0, 0};
  double score = 0.0;  // how closely the anchor matched (Likeness)
  std::vector<TemplateCut> cuts;
  std::vector<DigitCut> digits;
  std::vector<std::string> notes;
};

// ---- Step 1: the origin and the screen --------------------------------------

struct ScreenGuess {
  TemplateScreen screen;
  Point origin;
  double score;
  Rect anchor;  // where the anchor matched
};

// The anchors of the game screens: the places of each layout kind's anchor
// pictures (the first one of a screen in the table is its anchor).
std::vector<TemplatePlace> AnchorPlaces() {
  static const std::set<int> kAnchorIds{994, 177, 157, 998, 997, 996, 171, 173, 174};
  std::vector<TemplatePlace> out;
  for (const TemplatePlace& p : TemplatePlaces()) {
    if (kAnchorIds.count(p.id) == 0 || p.kind == PlaceKind::kFound) continue;
    if (p.screen == TemplateScreen::kGameOverButton) continue;  // not an anchor there
    out.push_back(p);
  }
  return out;
}

// How closely the screen's other fixed pictures match beside an anchor at
// `origin` (their mean with the anchor's score); nullopt when one of them is
// not there.
std::optional<double> Corroborated(const Bitmap& shot, const TemplatePlace& anchor, Point origin,
                                   double anchorScore) {
  double sum = anchorScore;
  int count = 1;
  for (const TemplatePlace& p : TemplatePlaces()) {
    if (p.screen != anchor.screen || p.kind != PlaceKind::kFixed || p.id == anchor.id) continue;
    const Bitmap* t = LoadTemplate(p.id);
    if (t == nullptr) continue;
    const double score = Likeness(shot, *t, {origin.x + p.rect.left, origin.y + p.rect.top});
    if (score > 1.0) return std::nullopt;
    sum += score;
    ++count;
  }
  return sum / count;
}

// The game-over bar stands beside a button of one plain colour, with more of
// its own colour above or below it: the location's colour tests, with the
// colours taken from the shot instead of fixed ones. `a` is the bar's centre,
// `barRect` the bar.
bool GameOverBarShows(const Bitmap& shot, Point a, const Rect& barRect) {
  const auto count = [&shot](Pixel colour, Rect r, int tolerance) {
    int n = 0;
    for (int y = std::max(r.top, 0); y <= std::min(r.bottom, shot.Height() - 1); ++y) {
      for (int x = std::max(r.left, 0); x <= std::min(r.right, shot.Width() - 1); ++x) {
        const Pixel p = shot.At(x, y);
        if (std::abs(PixelRed(p) - PixelRed(colour)) <= tolerance &&
            std::abs(PixelGreen(p) - PixelGreen(colour)) <= tolerance &&
            std::abs(PixelBlue(p) - PixelBlue(colour)) <= tolerance) {
          ++n;
        }
      }
    }
    return n;
  };
  // The button the game-over detector clicks lies in the picture.
  if (!Inside(shot, {a.x + 30, a.y - 23, a.x + 152, a.y + 28})) return false;
  const auto commonest = [&shot](Rect r) -> std::optional<Pixel> {
    std::map<Pixel, int> colours;
    for (int y = std::max(r.top, 0); y <= std::min(r.bottom, shot.Height() - 1); ++y) {
      for (int x = std::max(r.left, 0); x <= std::min(r.right, shot.Width() - 1); ++x)
        ++colours[shot.At(x, y) & 0xFFFFFFu];
    }
    if (colours.empty()) return std::nullopt;
    return std::max_element(colours.begin(), colours.end(),
                            [](const auto& x, const auto& y) { return x.second < y.second; })
        ->first;
  };
  // The button: the commonest colour of the strip beside the bar.
  const Rect strip{a.x + 35, a.y - 8, a.x + 140, a.y + 10};
  const std::optional<Pixel> button = commonest(strip);
  if (!button || count(*button, strip, 5) < 50) return false;
  // The screen reader tells the game-over screen by fixed colours that every
  // game keeps (the button's dark or black face, the orange around it): a
  // bar without them, such as a prompt window's edge beside its button, is
  // no game-over screen Corvane could read.
  if (count(kGameOverDark, strip, 5) < 50 && count(kGameOverBlack, strip, 5) < 50) return false;
  if (count(kGameOverOrange, {a.x + 20, a.y + 12, a.x + 30, a.y + 28}, kReaderTolerance) < 10 &&
      count(kGameOverOrange, {a.x + 20, a.y - 23, a.x + 30, a.y - 7}, kReaderTolerance) < 10) {
    return false;
  }
  // More of one of the bar's own colours above or below it.
  std::set<Pixel> barColours;
  for (int y = std::max(barRect.top, 0); y <= std::min(barRect.bottom, shot.Height() - 1); ++y) {
    for (int x = std::max(barRect.left, 0); x <= std::min(barRect.right, shot.Width() - 1); ++x)
      barColours.insert(shot.At(x, y) & 0xFFFFFFu);
  }
  return std::any_of(barColours.begin(), barColours.end(), [&](Pixel bar) {
    return count(bar, {a.x + 20, a.y + 12, a.x + 30, a.y + 28}, 35) >= 10 ||
           count(bar, {a.x + 20, a.y - 23, a.x + 30, a.y - 7}, 35) >= 10;
  });
}

// Loose matches of an anchor looked at, closest first, to find one that the
// rest of its screen confirms.
constexpr std::size_t kAnchorCandidates = 64;

std::optional<ScreenGuess> FindGameScreen(const Bitmap& shot, std::optional<Point> given) {
  std::optional<ScreenGuess> best;
  std::optional<ScreenGuess> table;
  const Rect whole{0, 0, shot.Width() - 1, shot.Height() - 1};
  for (const TemplatePlace& p : AnchorPlaces()) {
    const Bitmap* t = LoadTemplate(p.id);
    if (t == nullptr) continue;
    std::vector<Match> matches;
    if (given) {
      const Point at{given->x + p.rect.left, given->y + p.rect.top};
      matches.push_back({at, Likeness(shot, *t, at)});
    } else {
      // A picture without edges (a plain bar) is placed by its colours alone,
      // which loosely would fit any patch of a like colour: it is looked for
      // only in close colours.
      const double tolerance = EdgeCount(*t) >= kMinShapeEdges ? kGenerous : kPlainTolerance;
      matches = AllMatches(shot, *t, whole, tolerance);
      if (matches.size() > kAnchorCandidates) matches.resize(kAnchorCandidates);
      for (Match& m : matches)
        m.score = SearchedLikeness(shot, *t, m, tolerance);
    }
    for (const Match& m : matches) {
      if (m.score > 1.0) continue;
      const Point origin{m.at.x - p.rect.left, m.at.y - p.rect.top};
      if (p.screen == TemplateScreen::kGameOver &&
          !GameOverBarShows(shot, origin, Offset(p.rect, origin))) {
        continue;
      }
      const std::optional<double> score = Corroborated(shot, p, origin, m.score);
      if (!score) continue;
      const ScreenGuess g{p.screen, origin, *score, Offset(p.rect, origin)};
      if (p.screen == TemplateScreen::kTable && (!table || g.score < table->score)) table = g;
      if (!best || g.score < best->score) best = g;
      break;
    }
  }
  // The game-over bar over the table is part of the table's picture: a bar
  // found where the table shows its bar stands for the table.
  if (best && best->screen == TemplateScreen::kGameOver && table) {
    for (const TemplatePlace& p : TemplatePlaces()) {
      if (p.screen == TemplateScreen::kGameOverButton &&
          Overlaps(Offset(p.rect, table->origin), best->anchor)) {
        return table;
      }
    }
  }
  return best;
}

// Prompt windows: the origin is the top-left corner of the first button.
std::optional<ScreenGuess> FindPromptScreen(const Bitmap& shot, std::optional<Point> given) {
  std::map<TemplateScreen, std::vector<TemplatePlace>> windows;
  for (const TemplatePlace& p : TemplatePlaces()) {
    if (IsPromptScreen(p.screen)) windows[p.screen].push_back(p);
  }
  // Every button of the window at its place beside the first: their mean
  // score, or nullopt when one of them is not there.
  const auto buttons = [&shot](const std::vector<TemplatePlace>& places,
                               Point origin) -> std::optional<double> {
    double sum = 0.0;
    for (const TemplatePlace& p : places) {
      const Bitmap* t = LoadTemplate(p.id);
      if (t == nullptr) continue;
      const double score = Likeness(shot, *t, {origin.x + p.rect.left, origin.y + p.rect.top});
      if (score > 1.0) return std::nullopt;
      sum += score;
    }
    return sum / static_cast<double>(places.size());
  };
  const Rect whole{0, 0, shot.Width() - 1, shot.Height() - 1};
  std::optional<ScreenGuess> best;
  for (const auto& [screen, places] : windows) {
    const Bitmap* first = LoadTemplate(places.front().id);
    if (first == nullptr) continue;
    std::vector<Point> origins;
    if (given) {
      origins.push_back(*given);
    } else {
      std::vector<Match> matches = AllMatches(shot, *first, whole, kGenerous);
      if (matches.size() > kAnchorCandidates) matches.resize(kAnchorCandidates);
      for (const Match& m : matches)
        origins.push_back(m.at);
    }
    for (const Point& origin : origins) {
      const std::optional<double> score = buttons(places, origin);
      if (!score) continue;
      if (!best || *score < best->score) best = ScreenGuess{screen, origin, *score, {}};
      break;
    }
  }
  return best;
}

// ---- Steps 2 and 3: the pictures ----------------------------------------------

bool OnScreen(const TemplatePlace& p, TemplateScreen screen) {
  if (p.screen == screen) return true;
  return screen == TemplateScreen::kTable &&
         (p.screen == TemplateScreen::kResultsPanel || p.screen == TemplateScreen::kGameOverButton);
}

// The puck faces: the piece at the puck's centre, and the pieces one pixel
// off it that the table reader also looks for.
struct PuckFace {
  int centre;
  std::array<int, 4> pieces;
};
constexpr std::array<PuckFace, 2> kPuckFaces{{
    {179, {180, 181, 184, 185}},  // blue
    {192, {182, 183, 186, 193}},  // red
}};
constexpr std::array<int, 2> kReadyPucks{178, 214};

bool IsPuckPiece(int id) {
  for (const PuckFace& f : kPuckFaces) {
    if (std::find(f.pieces.begin(), f.pieces.end(), id) != f.pieces.end()) return true;
  }
  return false;
}
bool IsPuckCentre(int id) {
  return id == kPuckFaces[0].centre || id == kPuckFaces[1].centre;
}
bool IsReadyPuck(int id) {
  return std::find(kReadyPucks.begin(), kReadyPucks.end(), id) != kReadyPucks.end();
}

// Two found pictures that cannot lie at the same place: walls and bumpers
// with anything, the two faces' centres with each other, and the two looks of
// the waiting puck with each other. The waiting puck's top and the face
// pieces overlap on every waiting puck.
bool Exclusive(int a, int b) {
  const bool wallA = !IsPuckCentre(a) && !IsReadyPuck(a);
  const bool wallB = !IsPuckCentre(b) && !IsReadyPuck(b);
  if (wallA || wallB) return true;
  return IsPuckCentre(a) == IsPuckCentre(b);
}

void CutFixedAndShown(const Bitmap& shot, const std::vector<int>& shows, ShotCuts& result) {
  struct Candidate {
    TemplatePlace place;
    Rect rect;
    double score;
  };
  std::vector<Candidate> shown;
  for (const TemplatePlace& p : TemplatePlaces()) {
    if (!OnScreen(p, result.screen) || p.kind == PlaceKind::kFound) continue;
    const Rect r = Offset(p.rect, result.origin);
    if (!Inside(shot, r)) {
      result.notes.push_back(std::to_string(p.id) + " lies outside the screenshot");
      continue;
    }
    if (p.kind == PlaceKind::kFixed) {
      result.cuts.push_back({p.id, r, p.kind});
      continue;
    }
    // A picture the user says shows goes before any that only matches; when
    // the user names what shows, nothing else is taken for shown.
    if (std::find(shows.begin(), shows.end(), p.id) != shows.end()) {
      shown.push_back({p, r, -1.0});
      continue;
    }
    if (!shows.empty()) continue;
    const Bitmap* t = LoadTemplate(p.id);
    if (t == nullptr) continue;
    const double score = Likeness(shot, *t, {r.left, r.top});
    if (score <= 1.0) shown.push_back({p, r, score});
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
  std::vector<Rect> taken;
  for (const Candidate& c : shown) {
    if (std::any_of(taken.begin(), taken.end(), [&](const Rect& t) { return Overlaps(t, c.rect); }))
      continue;
    taken.push_back(c.rect);
    result.cuts.push_back({c.place.id, c.rect, c.place.kind});
  }
}

// Walls, bumpers and pucks, closest matches first. A puck's face is found by
// its centre piece; the pieces beside it are then matched right around it.
// With `byShape` (the user said which screen the shot shows), pictures are
// looked for by their outlines instead, of like outlines the closest in
// colour: another game draws its walls and pucks with the same outlines in
// other colours, where a loose colour match alone lands on any dark patch.
// A picture without an outline is still matched by its colours.
//
// A picture the user says shows (`shows`: the waiting puck's look) goes
// before every other, so a like picture cannot take its place.
void CutFound(const Bitmap& shot, bool byShape, const std::vector<int>& shows, ShotCuts& result) {
  struct Candidate {
    int id;
    Rect area;
    Rect rect;
    double score;
    bool shape;
  };
  std::optional<EdgeMap> edges;
  if (byShape) edges.emplace(shot);
  // The closest match of `t` in `area`: by its outline (byShape, when it
  // has one), else by its colours.
  const auto find = [&](const Bitmap& t,
                        const Rect& area) -> std::pair<std::optional<Match>, bool> {
    if (edges && EdgeMap(t).Count() >= kMinShapeEdges) {
      const std::vector<Match> all = AllShapeMatches(shot, *edges, t, area, 1.0);
      if (all.empty()) return {std::nullopt, true};
      return {all.front(), true};
    }
    return {BestMatch(shot, t, area, kGenerous), false};
  };
  std::vector<Candidate> candidates;
  for (const TemplatePlace& p : TemplatePlaces()) {
    if (p.screen != result.screen || p.kind != PlaceKind::kFound || IsPuckPiece(p.id)) continue;
    const Bitmap* t = LoadTemplate(p.id);
    if (t == nullptr) continue;
    const Rect area = Offset(p.rect, result.origin);
    const auto [m, shape] = find(*t, area);
    if (!m) continue;
    const bool said = std::find(shows.begin(), shows.end(), p.id) != shows.end();
    candidates.push_back(
        {p.id, area, Rect{m->at.x, m->at.y, m->at.x + t->Width() - 1, m->at.y + t->Height() - 1},
         said ? -1.0 : m->score, shape});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
  // A place taken by a picture, and how closely it matched there: a picture
  // that matches the place at least as closely still takes it.
  struct Taken {
    int id;
    Rect rect;
    double score;
  };
  std::vector<Taken> taken;
  for (const Candidate& c : candidates) {
    const bool blocked = std::any_of(taken.begin(), taken.end(), [&](const Taken& t) {
      return Exclusive(t.id, c.id) && Overlaps(t.rect, c.rect) && c.score >= t.score;
    });
    if (blocked) continue;
    result.cuts.push_back({c.id, c.rect, PlaceKind::kFound});
    taken.push_back({c.id, c.rect, c.score});
    if (IsReadyPuck(c.id)) continue;
    if (IsPuckCentre(c.id)) {
      const PuckFace& face = c.id == kPuckFaces[0].centre ? kPuckFaces[0] : kPuckFaces[1];
      const Rect near{c.rect.left - 2, c.rect.top - 2, c.rect.right + 2, c.rect.bottom + 2};
      for (int piece : face.pieces) {
        const Bitmap* t = LoadTemplate(piece);
        if (t == nullptr) continue;
        if (const auto m = find(*t, near).first) {
          result.cuts.push_back(
              {piece,
               {m->at.x, m->at.y, m->at.x + t->Width() - 1, m->at.y + t->Height() - 1},
               PlaceKind::kFound});
        }
      }
      continue;
    }
    // Every other instance of this wall is taken too.
    const Bitmap& wall = *LoadTemplate(c.id);
    const std::vector<Match> instances =
        c.shape
            ? AllShapeMatches(shot, *edges, wall, c.area, (c.score + kInstanceMargin) / kGenerous)
            : AllMatches(shot, wall, c.area, c.score + kInstanceMargin);
    for (const Match& m : instances) {
      taken.push_back(
          {c.id, {m.at.x, m.at.y, m.at.x + wall.Width() - 1, m.at.y + wall.Height() - 1}, m.score});
    }
  }
}

// Walls, bumpers and pucks where the user points (their centres): cut there;
// a found picture that cannot share the place with it, or another cut of
// the same id, gives way.
void CutPlaced(const Bitmap& shot, const std::vector<std::pair<int, Point>>& places,
               ShotCuts& result) {
  for (const std::pair<int, Point>& place : places) {
    const int id = place.first;
    const Point centre = place.second;
    const Bitmap* t = LoadTemplate(id);
    if (t == nullptr) {
      result.notes.push_back(std::to_string(id) + " has no picture: not cut");
      continue;
    }
    const Rect r{centre.x - t->Width() / 2, centre.y - t->Height() / 2,
                 centre.x - t->Width() / 2 + t->Width() - 1,
                 centre.y - t->Height() / 2 + t->Height() - 1};
    if (!Inside(shot, r)) {
      result.notes.push_back(std::to_string(id) +
                             " at the place given lies outside the screenshot");
      continue;
    }
    std::erase_if(result.cuts, [&](const TemplateCut& c) {
      return c.kind == PlaceKind::kFound &&
             (c.id == id || (Exclusive(c.id, id) && Overlaps(c.rect, r)));
    });
    result.cuts.push_back({id, r, PlaceKind::kFound});
  }
}

// ---- Step 4: digits -----------------------------------------------------------

bool IsInk(Pixel p) {
  return 255 - PixelRed(p) > kInkDistance || 255 - PixelGreen(p) > kInkDistance ||
         255 - PixelBlue(p) > kInkDistance;
}

// The glyphs of a field as the recogniser cuts them: inked columns between
// empty ones (a glyph touching the field's left or right edge is not read),
// trimmed to their inked rows, with one empty column on each side.
std::vector<Rect> CutGlyphs(const Bitmap& shot, const Rect& field) {
  std::vector<Rect> glyphs;
  if (!Inside(shot, field)) return glyphs;
  const auto inkColumn = [&](int x) {
    for (int y = field.top; y <= field.bottom; ++y)
      if (IsInk(shot.At(x, y))) return true;
    return false;
  };
  int x = field.left;
  while (x <= field.right && inkColumn(x))
    ++x;  // a glyph cut by the left edge
  while (x <= field.right) {
    while (x <= field.right && !inkColumn(x))
      ++x;
    if (x > field.right) break;
    const int start = x - 1;
    while (x <= field.right && inkColumn(x))
      ++x;
    if (x > field.right) break;  // cut by the right edge
    const int end = x;
    int top = field.bottom;
    int bottom = field.top;
    for (int y = field.top; y <= field.bottom; ++y) {
      for (int c = start; c <= end; ++c) {
        if (IsInk(shot.At(c, y))) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    glyphs.push_back({start, top, end, bottom});
  }
  return glyphs;
}

// The glyph as a pack sample: ink in its own colours, the rest pure white.
Bitmap GlyphPicture(const Bitmap& shot, const Rect& r) {
  Bitmap out(Width(r), Height(r), MakePixel(255, 255, 255));
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      Pixel p = shot.At(x, y) & 0xFFFFFFu;
      if (!IsInk(p)) continue;
      if (p == MakePixel(255, 255, 255)) p = MakePixel(254, 254, 254);
      out.Set(x - r.left, y - r.top, p);
    }
  }
  return out;
}

void CutDigits(const Bitmap& shot, const char* name, const Rect& field, std::optional<int> given,
               ShotCuts& result) {
  const std::vector<Rect> glyphs = CutGlyphs(shot, field);
  if (glyphs.empty()) {
    result.notes.push_back(std::string("no digits found in the ") + name + " field");
    return;
  }
  std::string text;
  if (given) {
    text = std::to_string(*given);
    if (text.size() != glyphs.size()) {
      result.notes.push_back(std::string("the ") + name + " field shows " +
                             std::to_string(glyphs.size()) + " glyphs but the number given has " +
                             std::to_string(text.size()) + " digits: its digits are not cut");
      return;
    }
  } else {
    TextRecog recog;
    recog.Init(kNoWindow, kDigitFont);
    for (const Rect& g : glyphs) {
      const Bitmap glyph = shot.Copy(g.left, g.top, Width(g), Height(g));
      text += recog.RecognizeGlyph(glyph, kReaderInk, kWhite, kReaderInkTolerance);
    }
    if (text.find('.') != std::string::npos) {
      result.notes.push_back(std::string("the ") + name + " field reads \"" + text +
                             "\" with the current digit samples: give the number it shows (--" +
                             name + ") to cut its digits");
      return;
    }
  }
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    result.digits.push_back({text[i], glyphs[i], GlyphPicture(shot, glyphs[i])});
}

ShotCuts CutShot(const Bitmap& shot, const CutOptions& options) {
  ShotCuts result;
  std::optional<ScreenGuess> guess;
  if (options.screen && options.origin) {
    // The user says what the shot shows and where: nothing to find.
    guess = ScreenGuess{*options.screen, *options.origin, 0.0, {}};
  } else {
    guess = FindGameScreen(shot, options.origin);
    const std::optional<ScreenGuess> prompt = FindPromptScreen(shot, options.origin);
    if (!guess || (prompt && prompt->score < guess->score)) guess = prompt;
    // A screen other than the one the user names is no answer.
    if (guess && options.screen && guess->screen != *options.screen) {
      const bool overTable =
          guess->screen == TemplateScreen::kTable && LayoutKindOf(*options.screen) == 3;
      if (overTable) {
        guess->screen = *options.screen;
      } else {
        guess.reset();
      }
    }
  }
  if (!guess) return result;
  result.placed = true;
  result.screen = guess->screen;
  result.origin = guess->origin;
  result.score = guess->score;
  CutFixedAndShown(shot, options.shows, result);
  const bool panel = std::any_of(result.cuts.begin(), result.cuts.end(),
                                 [](const TemplateCut& c) { return c.id == 211; });
  if (!panel) {
    CutFound(shot, options.screen.has_value(), options.shows, result);
    CutPlaced(shot, options.places, result);
  } else {
    // The panel covers most of the table: its walls and pucks are taken
    // from screenshots without it.
    result.notes.push_back("the results panel covers the table: no walls or pucks cut");
    CutDigits(shot, "score", Offset(ResultsScoreRegion(), result.origin), options.score, result);
    CutDigits(shot, "tokens", Offset(ResultsTokensRegion(), result.origin), options.tokens, result);
  }
  return result;
}

// ---- Writing ------------------------------------------------------------------

Rect Grown(const Rect& r) {
  return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

Bitmap AnnotateCuts(const Bitmap& shot, const ShotCuts& cuts) {
  Bitmap out = shot;
  const auto box = [&out](const Rect& r, Pixel ink) {
    const Rect g = Grown(r);
    DrawOutline(out, g.left, g.top, g.right, g.bottom, ToColorRef(ink));
  };
  for (const TemplateCut& c : cuts.cuts) {
    const Pixel ink = c.kind == PlaceKind::kFixed       ? kFixedInk
                      : c.kind == PlaceKind::kWhenShown ? kShownInk
                                                        : kFoundInk;
    box(c.rect, ink);
    standin::DrawOutlinedText(out, c.rect.left, c.rect.bottom + 3, std::to_string(c.id), ink,
                              kTextOutline);
  }
  for (const DigitCut& d : cuts.digits) {
    box(d.rect, kDigitInk);
    standin::DrawOutlinedText(out, d.rect.left + 1, d.rect.bottom + 3, std::string(1, d.digit),
                              kDigitInk, kTextOutline);
  }
  return out;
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

// Writes a digit sample unless the pack holds the same picture for that
// digit already; the name of the file written (or found), empty on failure.
std::string WriteDigitSample(const fs::path& dir, const DigitCut& d) {
  const std::string prefix = std::string("digit-") + d.digit + "-";
  int highest = 0;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".bmp")) continue;
    const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const bool plain =
        !number.empty() && number.size() <= 9 &&
        std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!plain) continue;
    highest = std::max(highest, std::stoi(number));
    Bitmap old;
    std::string error;
    if (ReadBmpFile(e.path().string(), old, error) && SamePixels(old, d.picture)) return name;
  }
  const std::string name = prefix + std::to_string(highest + 1) + ".bmp";
  return SaveBitmapFile(d.picture, (dir / name).string()) ? name : std::string();
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// The screens an id comes from, for the missing list.
std::string SourcesOf(int id) {
  std::vector<std::string> names;
  for (const TemplatePlace& p : PlacesOf(id)) {
    std::string name(ScreenName(p.screen));
    if (p.kind == PlaceKind::kWhenShown) name += ", when it shows";
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return Joined(names, "; ");
}

bool WritableDirectory(const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    error = dir.string() + ": cannot create the folder";
    return false;
  }
  const fs::path probe = dir / ".corvane-cut-probe";
  {
    std::ofstream f(probe);
    if (!f) {
      error = dir.string() + ": the folder is not writable";
      return false;
    }
  }
  fs::remove(probe, ec);
  return true;
}

}  // namespace

int RunCutTemplates(const CutOptions& options, std::FILE* out, std::FILE* err) {
  const fs::path dir(options.outDir);
  std::string error;
  if (!WritableDirectory(dir, error)) {
    std::fprintf(err, "corvane-scan: %s\n", error.c_str());
    return 2;
  }
  int exitCode = 0;
  std::set<int> cutNow;
  for (const std::string& path : options.shots) {
    Bitmap shot;
    if (!ReadImageFile(path, shot, error)) {
      std::fprintf(err, "corvane-scan: %s\n", error.c_str());
      exitCode = 1;
      continue;
    }
    const ShotCuts cuts = CutShot(shot, options);
    if (!cuts.placed) {
      // (With both --screen and --origin every shot is placed.)
      const std::string problem =
          options.screen ? "no " + std::string(ScreenName(*options.screen)) +
                               " found; give its origin with --origin X,Y"
          : options.origin
              ? "no game screen or prompt window at the given origin; say what it shows with "
                "--screen NAME"
              : "no game origin found (no anchor of the current pack matches, even loosely); "
                "give it with --origin X,Y and say what it shows with --screen NAME";
      std::fprintf(err, "corvane-scan: %s: %s\n", path.c_str(), problem.c_str());
      exitCode = 1;
      continue;
    }
    std::vector<std::string> written;
    for (const TemplateCut& c : cuts.cuts) {
      const Bitmap picture = shot.Copy(c.rect.left, c.rect.top, Width(c.rect), Height(c.rect));
      const std::string name = std::to_string(c.id) + ".bmp";
      if (!SaveBitmapFile(picture, (dir / name).string())) {
        std::fprintf(err, "corvane-scan: %s: cannot write\n", (dir / name).string().c_str());
        exitCode = 1;
        continue;
      }
      cutNow.insert(c.id);
      written.push_back(std::to_string(c.id));
    }
    for (const DigitCut& d : cuts.digits) {
      const std::string name = WriteDigitSample(dir, d);
      if (name.empty()) {
        std::fprintf(err, "corvane-scan: %s: cannot write a digit sample\n", dir.string().c_str());
        exitCode = 1;
        continue;
      }
      written.push_back(name);
    }
    const std::string stem = fs::path(path).stem().string();
    const std::string annotated = (dir / (stem + ".cuts.png")).string();
    if (!WritePngFile(annotated, AnnotateCuts(shot, cuts), error)) {
      std::fprintf(err, "corvane-scan: %s: %s\n", annotated.c_str(), error.c_str());
      exitCode = 1;
    }
    std::fprintf(
        out, "%s: %s, origin %d,%d (likeness %.2f: 0 the same, 1 the loosest taken)\n  cut: %s\n",
        path.c_str(), std::string(ScreenName(cuts.screen)).c_str(), cuts.origin.x, cuts.origin.y,
        cuts.score, written.empty() ? "nothing" : Joined(written, " ").c_str());
    for (const std::string& note : cuts.notes)
      std::fprintf(out, "  note: %s\n", note.c_str());
  }

  // What the pack still lacks, this run's cuts and earlier ones together.
  std::string missing;
  int missingCount = 0;
  for (int id : PlacedTemplateIds()) {
    std::error_code ec;
    if (fs::exists(dir / (std::to_string(id) + ".bmp"), ec)) continue;
    missing += std::to_string(id) + "\t" + SourcesOf(id) + "\n";
    ++missingCount;
  }
  std::ofstream list(dir / "missing.txt", std::ios::trunc);
  list << missing;
  if (!list) {
    std::fprintf(err, "corvane-scan: %s: cannot write\n", (dir / "missing.txt").string().c_str());
    exitCode = 1;
  }
  std::vector<std::string> ids;
  for (int id : cutNow)
    ids.push_back(std::to_string(id));
  std::fprintf(out, "cut %zu pictures: %s\n", ids.size(),
               ids.empty() ? "none" : Joined(ids, " ").c_str());
  std::fprintf(out, "not in the pack yet (%d):\n%s", missingCount, missing.c_str());
  return exitCode;
}

}  // namespace corvane::tools
