#include "scan/ScanReport.h"

#include <algorithm>
#include <sstream>

#include "platform/virtual/VirtualDesktop.h"
#include "screen/GameScreen.h"
#include "screen/WindowFinder.h"

namespace corvane::tools {
namespace {

// A window must be larger than 450 × 400 to be taken for the game's browser.
constexpr int kMinWidth = 451;
constexpr int kMinHeight = 401;
// Six search phases cover the whole window once.
constexpr int kMaxScans = 6;

}  // namespace

ScanReport RunScan(const Bitmap& screenshot, std::optional<std::uint64_t> seed) {
  ScanReport report;
  report.width = screenshot.Width();
  report.height = screenshot.Height();
  const int w = std::max(screenshot.Width(), kMinWidth);
  const int h = std::max(screenshot.Height(), kMinHeight);
  report.padded = w != screenshot.Width() || h != screenshot.Height();

  VirtualDesktop desktop(w + 1, h + 1);
  PlatformScope scope(desktop);
  ResetScreenReading();
  ResetTableModel();
  ConfirmedGameWindow = kNoWindow;
  const WindowId window = desktop.AddWindow("corvane-scan - Chromium", "Chromium", {0, 0, w, h});
  desktop.Surface(window)->Fill(0);
  desktop.Surface(window)->Blit(screenshot, 0, 0);
  desktop.SetForegroundWindow(window);

  GameScreen screen;
  std::string state = kBlankScreenState;
  for (int i = 0; i < kMaxScans; ++i) {
    ++report.calls;
    state = screen.ScanScreen();
    if (screen.IsAreaLocated()) break;
  }
  report.located = screen.IsAreaLocated();
  report.layoutKind = LayoutKind;
  report.origin = screen.GameOrigin;
  report.anchor = LastAnchor;
  report.state = state;
  report.positionRects = screen.PositionRects;
  report.spots = TableSpots;
  report.blockers = BlockerRects;
  report.pucks = PuckRects;
  report.readyPuck = ReadyPuckPos;
  report.launchZone = LaunchZone;
  const Rect none{0, 0, 0, 0};
  if (state[kPosGameOver] == 'X' && !(StatRegions.score == none)) {
    report.score = screen.ReadScore();
    report.tokensWon = screen.ReadTokensWon();
  }

  Engine engine;
  engine.SetSeed(seed.value_or(1));
  // The call that starts a search answers with an empty list; once the
  // search has finished, the same state gets the move.
  report.actions = engine.Evaluate(state);
  if (report.actions.empty()) {
    engine.WaitForSearch();
    report.actions = engine.Evaluate(state);
  }
  report.hint = HintPoints.Get();
  report.shots = engine.AdmissibleShots();

  ResetScreenReading();
  ResetTableModel();
  ConfirmedGameWindow = kNoWindow;
  return report;
}

namespace {

std::string Json(Point p) {
  return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
}
std::string Json(const Rect& r) {
  return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "]";
}
template <typename T, typename F>
std::string JsonList(const T& items, F each, const char* indent) {
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += indent;
    out += "  " + each(items[i]);
    out += i + 1 < items.size() ? ",\n" : "\n";
  }
  return out + indent + "]";
}

}  // namespace

std::string ToJson(const ScanReport& r) {
  std::ostringstream o;
  o << "{\n";
  o << "  \"screenshot\": {\"width\": " << r.width << ", \"height\": " << r.height
    << ", \"padded\": " << (r.padded ? "true" : "false") << "},\n";
  o << "  \"scans\": " << r.calls << ",\n";
  o << "  \"located\": " << (r.located ? "true" : "false") << ",\n";
  o << "  \"layoutKind\": " << r.layoutKind << ",\n";
  o << "  \"gameOrigin\": " << Json(r.origin) << ",\n";
  o << "  \"anchor\": " << Json(r.anchor) << ",\n";
  o << "  \"screenState\": \"" << r.state << "\",\n";
  std::vector<Rect> rects(r.positionRects.begin(), r.positionRects.end());
  o << "  \"positionRects\": "
    << JsonList(
           rects, [](const Rect& x) { return Json(x); }, "  ")
    << ",\n";
  o << "  \"table\": {\n";
  o << "    \"spots\": "
    << JsonList(
           r.spots,
           [](const mainType& s) {
             return "{\"value\": " + std::to_string(s.value) + ", \"rect\": " + Json(s.rect) +
                    ", \"centre\": " + Json(s.center) + "}";
           },
           "    ")
    << ",\n";
  o << "    \"blockers\": "
    << JsonList(
           r.blockers, [](const Rect& x) { return Json(x); }, "    ")
    << ",\n";
  o << "    \"pucks\": "
    << JsonList(
           r.pucks, [](const Rect& x) { return Json(x); }, "    ")
    << ",\n";
  o << "    \"readyPuck\": " << Json(r.readyPuck) << ",\n";
  o << "    \"launchZone\": " << Json(r.launchZone) << "\n";
  o << "  },\n";
  if (r.score) o << "  \"score\": " << *r.score << ",\n";
  if (r.tokensWon) o << "  \"tokensWon\": " << *r.tokensWon << ",\n";
  o << "  \"engine\": {\n";
  o << "    \"actions\": [";
  for (std::size_t i = 0; i < r.actions.size(); ++i)
    o << (i ? ", " : "") << r.actions[i];
  o << "],\n";
  o << "    \"grab\": " << Json(r.hint[0]) << ",\n";
  o << "    \"release\": " << Json(r.hint[1]) << ",\n";
  o << "    \"aim\": " << Json(r.hint[2]) << ",\n";
  o << "    \"admissibleShots\": "
    << JsonList(
           r.shots,
           [](const Shot& s) {
             return "{\"grab\": " + Json(s.grab) + ", \"release\": " + Json(s.release) +
                    ", \"centre\": " + Json(s.centre) + "}";
           },
           "    ")
    << "\n";
  o << "  }\n";
  o << "}\n";
  return o.str();
}

}  // namespace corvane::tools
