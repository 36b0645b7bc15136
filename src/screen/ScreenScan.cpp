// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// One scan of the game: prompt windows, the in-game prompts and markers of
// the layout that shows, the table, and the pictures for the board display.
#include <array>

#include "pixels/Capture.h"
#include "pixels/TemplateSearch.h"
#include "screen/GameScreen.h"
#include "screen/TableReader.h"
#include "screen/TemplateIds.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane {

std::string ScreenState = kBlankScreenState;
bool PopupHandled = false;
StatRegionPair StatRegions;
std::array<Bitmap, kScreenStateLength> PromptPictures;
Bitmap BoardPicture;
Rect BoardPictureRect{0, 0, 0, 0};

namespace {

constexpr int kDetectorTolerance = 25;
constexpr int kGameOverTolerance = 35;

// What the detector of a ScreenState position looks for: its template (and a
// second look of it, or kNoTemplate), and on a find its click area relative
// to the match's centre.
struct PositionItem {
  int position;
  std::array<int, 2> templateIds;
  Rect clickArea;
};

// The items of positions 0 to 13, indexed by position. The game-over button
// and the ready puck have detectors of their own.
constexpr std::array<PositionItem, 14> kPositionItems{{
    {kPosPlay, {kPlayButtonTemplate, kNoTemplate}, {0, 0, 0, 0}},  // the rectangle is kept
    {kPosLobbyButton, {kLobbyButtonTemplate, kNoTemplate}, {-20, -13, 101, 12}},
    {kPosResume, {kResumeButtonTemplate, kNoTemplate}, {-19, -12, 38, 13}},
    {kPosUseComputer, {kUseComputerButtonTemplate, kNoTemplate}, {-21, -10, 62, 12}},
    {kPosWaitFor, {kWaitForButtonTemplate, kNoTemplate}, {-20, -12, 69, 15}},
    {kPosDontExtend, {kDontExtendButtonTemplate, kNoTemplate}, {-18, -9, 56, 13}},
    {kPosExtend, {kExtendButtonTemplate, kNoTemplate}, {-23, -14, 22, 12}},
    {kPosNo, {kNoButtonTemplate, kNoTemplate}, {-15, -12, 15, 12}},
    {kPosYes, {kYesButtonTemplate, kNoTemplate}, {-15, -12, 15, 12}},
    {kPosGreenMarker, {kGreenMarkerTemplate, kNoTemplate}, {-15, -26, 47, 6}},
    {kPosStartGame, {kStartGameButtonTemplate, kNoTemplate}, {-35, -12, 35, 12}},
    {kPosPlayAgain, {kPlayAgainButtonTemplate, kNoTemplate}, {-35, -15, 35, 12}},
    {kPosGreenMarker2, {kGreenMarker2Template, kNoTemplate}, {-15, -26, 85, 7}},
    {kPosYellowButton, {kYellowButtonTemplate, kYellowButtonHoverTemplate}, {-5, -9, 78, 11}},
}};

constexpr bool IndexedByPosition() {
  for (std::size_t i = 0; i < kPositionItems.size(); ++i) {
    if (kPositionItems[i].position != static_cast<int>(i)) return false;
  }
  return true;
}
static_assert(IndexedByPosition(), "kPositionItems[p] must be the item of position p");

}  // namespace

void ResetScreenReading() {
  ResetGameLocation();
  ScreenState = kBlankScreenState;
  PopupHandled = false;
  StatRegions = StatRegionPair{};
  for (Bitmap& picture : PromptPictures)
    picture = Bitmap();
  BoardPicture = Bitmap();
  BoardPictureRect = {0, 0, 0, 0};
}

// Searches the position's rectangle for its item (kPositionItems) and, on a
// find, narrows the rectangle to the item's click area.
char GameScreen::Detect(int position) {
  const PositionItem& item = kPositionItems[static_cast<std::size_t>(position)];
  ToleranceScope tolerance(kDetectorTolerance);
  Point f;
  if (!FindFirstTemplate(item.templateIds, PositionRects[position], f)) return '.';
  const Rect& c = item.clickArea;
  PositionRects[position] = {f.x + c.left, f.y + c.top, f.x + c.right, f.y + c.bottom};
  return 'X';
}

// The play-again button of the game-over screen, in one of two forms: the
// orange anchor bar beside a dark button, or the results marker with the score
// and tokens-won fields below it.
char GameScreen::DetectGameOver() {
  const int ox = GameOrigin.x;
  const int oy = GameOrigin.y;
  {
    ToleranceScope tolerance(kGameOverTolerance);
    Rect& area = PositionRects[kPosGameOver];
    area = {ox - 82, oy - 66, ox + 216, oy + 86};
    Point f;
    if (FindFirstTemplate(kGameOverBarTemplates, area, f) && KindFourColorTests(f)) {
      area = {f.x + 30, f.y - 12, f.x + 152, f.y + 15};
      return 'X';
    }
  }
  ToleranceScope tolerance(kDetectorTolerance);
  Rect& area = PositionRects[kPosGameOver];
  area = {ox + 43, oy - 5, ox + 300, oy + 151};
  Point f;
  if (!FindResourceTemplate(target_, kResultsMarkerTemplate, f, area.left, area.top, area.right,
                            area.bottom)) {
    return '.';
  }
  StatRegions.score = {f.x + 134, f.y + 91, f.x + 190, f.y + 110};
  StatRegions.tokensWon = {f.x + 145, f.y + 176, f.x + 200, f.y + 193};
  area = {f.x + 74, f.y + 219, f.x + 171, f.y + 251};
  return 'X';
}

char GameScreen::DetectReadyPuck() {
  ToleranceScope tolerance(kDetectorTolerance);
  Point f;
  if (FindFirstTemplate(kReadyPuckTemplates, PositionRects[kPosReadyPuck], f)) {
    ReadyPuckPos = f;
    return 'X';
  }
  ReadyPuckPos = kAbsentPoint;
  return '.';
}

void GameScreen::UsePromptWindow(WindowId prompt) {
  PopupHandled = true;
  target_ = prompt;
  GameOrigin = {1, 1};
  ResetPositionRects();
  SnapshotWindow(target_, WindowSnapshot);
}

// A prompt window's button is looked for in the whole window: a browser
// pop-up puts its page below the window manager's frame and its own location
// bar, so the button's offset from the window's corner depends on the
// browser. Each prompt window shows its labels once, so the first match is the
// button; the position's rectangle then narrows to it as usual.
char GameScreen::DetectInPrompt(int position) {
  PositionRects[position] = {0, 0, WindowSnapshot.Width() - 1, WindowSnapshot.Height() - 1};
  return Detect(position);
}

// At most one prompt window per scan, in a fixed order; for each, only the
// button the settings ask for is looked for.
void GameScreen::HandlePromptWindows() {
  std::string& s = ScreenState;
  auto prompt = [&](const char* title) -> WindowId {
    if (PopupHandled) return kNoWindow;
    return FindWindowByTitle(title, false, true, false);
  };

  if (WindowId w = prompt("Play Again?")) {
    UsePromptWindow(w);
    s[kPosPlayAgain] = DetectInPrompt(kPosPlayAgain);
  }
  if (WindowId w = prompt("Joining Player")) {
    UsePromptWindow(w);
    if (JoiningPlayer) {
      s[kPosYes] = DetectInPrompt(kPosYes);
    } else {
      s[kPosNo] = DetectInPrompt(kPosNo);
    }
  }
  if (MissingPlayer) {
    if (WindowId w = prompt("Waiting for Player")) {
      UsePromptWindow(w);
      s[kPosStartGame] = DetectInPrompt(kPosStartGame);
      s[kPosResume] = DetectInPrompt(kPosResume);
    }
  }
  if (WindowId w = prompt("Extend Turn Time")) {
    UsePromptWindow(w);
    if (outoftime) {
      s[kPosExtend] = DetectInPrompt(kPosExtend);
    } else {
      s[kPosDontExtend] = DetectInPrompt(kPosDontExtend);
    }
  }
  if (WindowId w = prompt("Missing Player")) {
    UsePromptWindow(w);
    if (MissingPlayer) {
      s[kPosUseComputer] = DetectInPrompt(kPosUseComputer);
    } else {
      s[kPosWaitFor] = DetectInPrompt(kPosWaitFor);
    }
  }
}

// The two green turn markers of the table.
void GameScreen::DetectGreenMarkers() {
  ScreenState[kPosGreenMarker2] = Detect(kPosGreenMarker2);
  ScreenState[kPosGreenMarker] = Detect(kPosGreenMarker);
}

// The in-game items of the screen that shows. After a handled prompt window
// they search that window's snapshot relative to (1, 1).
void GameScreen::ReadLayout() {
  std::string& s = ScreenState;
  const int ox = GameOrigin.x;
  const int oy = GameOrigin.y;
  if (LayoutKind == 3) {
    s[kPosReadyPuck] = DetectReadyPuck();
    s[kPosGameOver] = DetectGameOver();
    if (s[kPosGameOver] == '.') DetectGreenMarkers();
    BlockerPass(target_, GameOrigin);
    CellPass(target_, GameOrigin);
    PuckPass(target_, GameOrigin);
    CaptureBoardPicture(ox + 53, oy - 56, ox + 340, oy + 331);
    return;
  }

  ReadyPuckPos = kAbsentPoint;
  TableSpots.clear();
  switch (LayoutKind) {
    case 1:
      s[kPosLobbyButton] = Detect(kPosLobbyButton);
      break;
    case 2:
      s[kPosReadyPuck] = DetectReadyPuck();
      DetectGreenMarkers();
      // Only the cell pass runs here, and it appends the blocked cells it
      // sees: start from an empty list so that they do not pile up scan
      // after scan (the blocker pass empties it in kind 3).
      BlockerRects.clear();
      CellPass(target_, GameOrigin);
      CaptureBoardPicture(ox + 53, oy - 56, ox + 340, oy + 331);
      break;
    case 4:
      s[kPosGameOver] = DetectGameOver();
      break;
    case 6:
      s[kPosYellowButton] = Detect(kPosYellowButton);
      break;
    case 5: {
      // The PLAY button's rectangle stays as it is after a find.
      const Rect keep = PositionRects[kPosPlay];
      s[kPosPlay] = Detect(kPosPlay);
      PositionRects[kPosPlay] = keep;
      break;
    }
    default:
      break;
  }
}

void GameScreen::CapturePromptPictures() {
  for (int i = 0; i < kScreenStateLength; ++i) {
    if (ScreenState[i] != 'X' || !PromptPictures[i].IsNull()) continue;
    const Rect& r = PositionRects[i];
    GrabRect(target_, r.left, r.top, r.right, r.bottom, PromptPictures[i]);
  }
}

void GameScreen::CaptureBoardPicture(int x1, int y1, int x2, int y2) {
  BoardPictureRect = {x1, y1, x2, y2};
  GrabRect(target_, x1, y1, x2, y2, BoardPicture);
}

std::string GameScreen::ScanScreen() {
  if (!LocateGame()) return kBlankScreenState;
  // While a button is held (a drag in progress) the last result stands.
  if (MouseButtonHeld(false)) return ScreenState;

  ScreenState = kBlankScreenState;
  PopupHandled = false;
  HandlePromptWindows();
  ReadLayout();
  CapturePromptPictures();
  return ScreenState;
}

}  // namespace corvane
